#!/usr/bin/env bash
# Builds the Windows modules and writes what ships into build/dist/, the
# version V being the one line of VERSION:
#   CorvantaMD5-V-x86.msi   the 32-bit module, for 32-bit Windows or 32-bit hosts
#   CorvantaMD5-V-x64.msi   both modules, each registered in its own registry view
#   x86/, x64/              each module bare, with its assembly manifest
#   include/                CorvantaMD5.h and CorvantaMD5_i.c (MD5), CorvantaMD5Digest.h and
#                           CorvantaMD5Digest_i.c (Digest) for C and C++ clients
#   SHA256SUMS              the SHA-256 of every other file, as sha256sum -c reads it
#
# Two runs on the same commit write the same bytes, wherever the tree is:
# every time written is SOURCE_DATE_EPOCH when it is set, otherwise the
# commit's time.
#
# With CORVANTA_SIGNING_CERT and CORVANTA_SIGNING_KEY naming a PEM
# certificate (with its chain) and its key, the modules are signed first,
# the installers are built around the signed modules, and then signed
# themselves, all with SHA-256 and the same time; CORVANTA_SIGNING_PASSWORD_FILE
# names a file that holds the key's password. Without them nothing is signed.
#
# With CORVANTA_RELEASE_SIGNATURES naming the folder of a published release
# instead, the rebuild takes that release's signatures in the same order:
# each signature is taken off the release's file and put on the rebuilt
# one, which osslsigncode accepts only when the signature verifies for the
# rebuilt bytes (against CORVANTA_SIGNATURES_CAFILE, by default the
# system's certificate authorities). The rebuild is then the release, byte
# for byte, when the release was built from the same commit.
#
# Installs the Debian packages that are missing when run as root.
set -euo pipefail
# The signing files as named from where the script was started.
for variable in CORVANTA_SIGNING_CERT CORVANTA_SIGNING_KEY CORVANTA_SIGNING_PASSWORD_FILE CORVANTA_RELEASE_SIGNATURES \
  CORVANTA_SIGNATURES_CAFILE; do
  [ -z "${!variable:-}" ] || export "$variable=$(realpath -m "${!variable}")"
done
cd "$(dirname "$0")/.."
source scripts/lib.sh

install_missing_packages scripts/packages/windows.txt scripts/packages/deploy.txt

source packaging/identifiers.sh

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    { echo "package.sh: not a git checkout: set SOURCE_DATE_EPOCH to the release's time" >&2; exit 2; }
fi
export SOURCE_DATE_EPOCH

signing=
if [ -n "${CORVANTA_SIGNING_CERT:-}${CORVANTA_SIGNING_KEY:-}" ]; then
  [ -f "${CORVANTA_SIGNING_CERT:-}" ] && [ -f "${CORVANTA_SIGNING_KEY:-}" ] ||
    { echo "package.sh: CORVANTA_SIGNING_CERT and CORVANTA_SIGNING_KEY must both name files" >&2; exit 2; }
  signing=yes
fi
if [ -n "${CORVANTA_RELEASE_SIGNATURES:-}" ]; then
  [ -z "$signing" ] || { echo "package.sh: sign or take a release's signatures, not both" >&2; exit 2; }
  [ -d "$CORVANTA_RELEASE_SIGNATURES" ] ||
    { echo "package.sh: CORVANTA_RELEASE_SIGNATURES names no folder: $CORVANTA_RELEASE_SIGNATURES" >&2; exit 2; }
  signing=attach
fi

dist=$PWD/build/dist
rm -rf "$dist"
mkdir -p "$dist/include"

# sign FILE: signs FILE in place (SHA-256, the build's time as the signing
# time, the product's name and help link in the signature), or puts on it
# the signature of the release's file of the same name.
sign() {
  local file=$1 name=${1#"$dist"/}
  if [ "$signing" = attach ]; then
    osslsigncode extract-signature -in "$CORVANTA_RELEASE_SIGNATURES/$name" -out "$file.signature" >/dev/null ||
      { echo "package.sh: no signature on the release's $name" >&2; return 1; }
    osslsigncode attach-signature -sigin "$file.signature" -CAfile "${CORVANTA_SIGNATURES_CAFILE:-/etc/ssl/certs/ca-certificates.crt}" \
      -in "$file" -out "$file.signed" >"$file.attach.log" 2>&1 ||
      { tail -n 20 "$file.attach.log" >&2; echo "package.sh: the release's signature of $name does not verify for the rebuilt file" >&2; return 1; }
    rm -f "$file.signature" "$file.attach.log"
    echo "put the release's signature on $name"
  else
    local options=(-h sha256 -certs "$CORVANTA_SIGNING_CERT" -key "$CORVANTA_SIGNING_KEY" -time "$SOURCE_DATE_EPOCH"
      -n "$PRODUCT_NAME" -i "$PRODUCT_HELP_LINK")
    [ -z "${CORVANTA_SIGNING_PASSWORD_FILE:-}" ] || options+=(-readpass "$CORVANTA_SIGNING_PASSWORD_FILE")
    osslsigncode sign "${options[@]}" -in "$file" -out "$file.signed" >/dev/null
    echo "signed $name"
  fi
  mv "$file.signed" "$file"
}

# build_module PRESET DIST_FOLDER: the module of one preset and the files
# that ship beside it, signed when signing.
build_module() {
  local preset=$1 folder=$dist/$2 build=$PWD/build/$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(jobs_count)" --target CorvantaMD5 CorvantaMD5_shipped_files
  mkdir -p "$folder"
  cp "$build/CorvantaMD5.dll" "$build/CorvantaMD5.manifest" "$folder/"
  cp "$build/include/CorvantaMD5.h" "$build/include/CorvantaMD5_i.c" "$build/include/CorvantaMD5Digest.h" \
    "$build/include/CorvantaMD5Digest_i.c" "$dist/include/"
  [ -z "$signing" ] || sign "$folder/CorvantaMD5.dll"
}

# installer ARCH MODULE...: the MSI of one architecture, from modules named
# relative to build/dist (wixl takes no absolute source paths). wixl dates
# the cabinet's files by their modification times and leaves the File
# table without the module's version and language; both are set here.
installer() {
  local arch=$1 msi=CorvantaMD5-$PRODUCT_VERSION-$1.msi wxs=CorvantaMD5-$PRODUCT_VERSION-$1.wxs version language
  shift
  read -r version language < <(bash packaging/module-version.sh "$dist/$1")
  bash packaging/installer-wxs.sh "$arch" "$@" >"$dist/$wxs"
  (cd "$dist" && wixl -a "$arch" -o "$msi" "$wxs")
  rm -f "$dist/$wxs"
  msibuild "$dist/$msi" -q "UPDATE File SET Version = '$version', Language = '$language'"
  bash packaging/fix-msi-summary.sh "$dist/$msi" "$SOURCE_DATE_EPOCH"
  [ -z "$signing" ] || sign "$dist/$msi"
}

build_module windows x86
build_module windows64 x64
find "$dist" -type f -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
installer x86 x86/CorvantaMD5.dll
installer x64 x86/CorvantaMD5.dll x64/CorvantaMD5.dll
bash packaging/debian-package.sh "$dist" # corvanta-md5_V_amd64.deb: the Linux programs and module
(cd "$dist" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort | xargs -d '\n' sha256sum >SHA256SUMS)
find "$dist" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
echo "written ($(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC')${signing:+, signed}):"
(cd "$dist" && cat SHA256SUMS)
