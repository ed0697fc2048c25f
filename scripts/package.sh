#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Windows modules and writes what ships into build/dist/, the
# version V being the one line of VERSION:
#   CorvantaMD5-V-x86.msi   the 32-bit module, for 32-bit Windows or 32-bit hosts
#   CorvantaMD5-V-x64.msi   both modules, each registered in its own registry view
#   x86/, x64/              each module bare, with its assembly manifest
#   include/                CorvantaMD5.h and CorvantaMD5_i.c (MD5), CorvantaMD5Digest.h and
#                           CorvantaMD5Digest_i.c (Digest) for C and C++ clients
#   LICENSE                 the licence, which each installer puts beside the module
#   BUILD-INFO.txt          the version, the source commit, and whether the tree was clean
#   CorvantaMD5-V.cdx.json  the SBOM (CycloneDX): each file with its SHA-256 and licence,
#                           the source commit, the Debian packages of the tools
#   CorvantaMD5-V.provenance.json
#                           in-toto statement, SLSA provenance v1: every file above with
#                           its digest, the source commit, the command and the builder
#   SHA256SUMS              the SHA-256 of every other file, as sha256sum -c reads it
#   SHA256SUMS.p7s          when signing: SHA256SUMS' detached CMS signature (DER)
# The SBOM, the provenance and SHA256SUMS cover whatever else is placed in
# the folder, file by file.
#
# build/dist is written whole or not at all: the run builds into a folder
# beside it and puts it in place at the end.
#
# A tree with changes that are not committed is refused, unless
# CORVANTA_ALLOW_DIRTY=1: the names then end in -dirty (CorvantaMD5-V-dirty-x86.msi),
# BUILD-INFO.txt says so, and nothing is signed.
#
# Two runs on the same commit write the same bytes, wherever the tree is:
# every time written is SOURCE_DATE_EPOCH when it is set, otherwise the
# commit's time.
#
# With CORVANTA_SIGNING_CERT and CORVANTA_SIGNING_KEY naming a PEM
# certificate (with its chain) and its key, the modules are signed first,
# the installers are built around the signed modules, and then signed
# themselves, all with SHA-256 and the same time; CORVANTA_SIGNING_PASSWORD_FILE
# names a file that holds the key's password. With CORVANTA_TIMESTAMP_URL
# naming an RFC 3161 timestamp authority as well, every signature carries
# its timestamp, and stays valid once the certificate has expired. The same
# key signs SHA256SUMS. Without them nothing is signed.
#
# With CORVANTA_RELEASE_SIGNATURES naming the folder of a published release
# instead, the rebuild takes that release's signatures in the same order:
# each signature is taken off the release's file and put on the rebuilt
# one, which osslsigncode accepts only when the signature verifies for the
# rebuilt bytes (against CORVANTA_SIGNATURES_CAFILE, by default the
# system's certificate authorities, and the timestamps against
# CORVANTA_TIMESTAMP_CAFILE, by default the same), and SHA256SUMS.p7s is
# taken when it verifies for the rebuilt SHA256SUMS. The rebuild is then the
# release, byte for byte, when the release was built from the same commit.
#
# Installs the Debian packages that are missing when run as root.
set -euo pipefail
# The signing files as named from where the script was started.
for variable in CORVANTA_SIGNING_CERT CORVANTA_SIGNING_KEY CORVANTA_SIGNING_PASSWORD_FILE CORVANTA_RELEASE_SIGNATURES \
  CORVANTA_SIGNATURES_CAFILE CORVANTA_TIMESTAMP_CAFILE; do
  [ -z "${!variable:-}" ] || export "$variable=$(realpath -m "${!variable}")"
done
cd "$(dirname "$0")/.."
source scripts/lib.sh

install_missing_packages scripts/packages/windows.txt scripts/packages/deploy.txt

source packaging/identifiers.sh

# The source: the commit, and whether the tree holds more.
commit=$(git rev-parse --verify HEAD 2>/dev/null) ||
  { echo "package.sh: not a git checkout with a commit: a release is built from its commit" >&2; exit 2; }
build_source=$commit tree=clean name_suffix=
if [ -n "$(git status --porcelain --untracked-files=normal)" ]; then
  if [ "${CORVANTA_ALLOW_DIRTY:-}" != 1 ]; then
    git status --short >&2
    echo "package.sh: the tree has changes that are not committed (above): commit them, or set CORVANTA_ALLOW_DIRTY=1 for an unsigned build named -dirty" >&2
    exit 2
  fi
  # What the tree changes, so that two dirty builds of one commit with
  # different changes are two products.
  changes=$({ git diff --binary HEAD; git ls-files --others --exclude-standard -z | xargs -0 -r sha256sum; } | sha256sum | cut -c1-16)
  build_source=$commit-dirty-$changes tree=dirty name_suffix=-dirty
fi

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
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
if [ -n "$signing" ] && [ "$tree" = dirty ]; then
  echo "package.sh: the tree is not committed: nothing is signed" >&2
  signing=
fi
[ -n "${CORVANTA_TIMESTAMP_URL:-}" ] && [ "$signing" != yes ] &&
  echo "package.sh: CORVANTA_TIMESTAMP_URL is used only when signing" >&2

# The run's folder beside build/dist, removed unless it took its place.
mkdir -p build
dist=$(mktemp -d "$PWD/build/dist.partial.XXXXXX")
trap 'rm -rf "$dist" "$dist.sbom" "$dist.provenance" "$dist.tables" "$dist.chain"' EXIT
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
      -TSA-CAfile "${CORVANTA_TIMESTAMP_CAFILE:-${CORVANTA_SIGNATURES_CAFILE:-/etc/ssl/certs/ca-certificates.crt}}" \
      -in "$file" -out "$file.signed" >"$file.attach.log" 2>&1 ||
      { tail -n 20 "$file.attach.log" >&2; echo "package.sh: the release's signature of $name does not verify for the rebuilt file" >&2; return 1; }
    rm -f "$file.signature" "$file.attach.log"
    echo "put the release's signature on $name"
  else
    local options=(-h sha256 -certs "$CORVANTA_SIGNING_CERT" -key "$CORVANTA_SIGNING_KEY" -time "$SOURCE_DATE_EPOCH"
      -n "$PRODUCT_NAME" -i "$PRODUCT_HELP_LINK")
    [ -z "${CORVANTA_SIGNING_PASSWORD_FILE:-}" ] || options+=(-readpass "$CORVANTA_SIGNING_PASSWORD_FILE")
    [ -z "${CORVANTA_TIMESTAMP_URL:-}" ] || options+=(-ts "$CORVANTA_TIMESTAMP_URL")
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
# The upgrade row that finds older releases is made to find other builds
# of the same version as well (its VersionMax inclusive, 0x200), which
# wixl cannot say: such a build then replaces the module, instead of
# installing beside it. A build never finds itself: Windows Installer
# skips the product being installed.
installer() {
  local arch=$1 msi=CorvantaMD5-$PRODUCT_VERSION$name_suffix-$1.msi wxs=CorvantaMD5-$1.wxs version language
  shift
  read -r version language < <(bash packaging/module-version.sh "$dist/$1")
  bash packaging/installer-wxs.sh "$arch" "$build_source" LICENSE "$@" >"$dist/$wxs"
  (cd "$dist" && wixl -a "$arch" -o "$msi" "$wxs")
  rm -f "$dist/$wxs"
  msibuild "$dist/$msi" -q "UPDATE File SET Version = '$version', Language = '$language' WHERE FileName = '$MODULE_FILE'"
  # Attributes is part of the Upgrade table's key, which SQL cannot update:
  # the table is exported, changed and imported again.
  mkdir -p "$dist.tables"
  msiinfo export "$dist/$msi" Upgrade | awk -F'\t' 'BEGIN { OFS = "\t" } NR > 3 && $7 ~ /^WIX_UPGRADE_DETECTED\r?$/ { $5 = 513 } { print }' \
    >"$dist.tables/Upgrade.idt"
  grep -q '	513		WIX_UPGRADE_DETECTED' "$dist.tables/Upgrade.idt" || { echo "package.sh: $msi has no upgrade row to change" >&2; return 1; }
  msibuild "$dist/$msi" -i "$dist.tables/Upgrade.idt"
  rm -rf "$dist.tables"
  bash packaging/fix-msi-summary.sh "$dist/$msi" "$SOURCE_DATE_EPOCH"
  [ -z "$signing" ] || sign "$dist/$msi"
}

# sign_checksums: SHA256SUMS.p7s, the detached CMS signature of SHA256SUMS
# (SHA-256, no signed attributes, so no time: the same list signs to the
# same bytes), or the release's when it verifies for the rebuilt list.
sign_checksums() {
  if [ "$signing" = attach ]; then
    openssl cms -verify -binary -inform DER -in "$CORVANTA_RELEASE_SIGNATURES/SHA256SUMS.p7s" -content "$dist/SHA256SUMS" \
      -purpose any -CAfile "${CORVANTA_SIGNATURES_CAFILE:-/etc/ssl/certs/ca-certificates.crt}" -out /dev/null 2>"$dist/cms.log" ||
      { cat "$dist/cms.log" >&2; echo "package.sh: the release's SHA256SUMS.p7s does not verify for the rebuilt SHA256SUMS" >&2; return 1; }
    rm -f "$dist/cms.log"
    cp "$CORVANTA_RELEASE_SIGNATURES/SHA256SUMS.p7s" "$dist/SHA256SUMS.p7s"
    echo "put the release's signature on SHA256SUMS"
  else
    local options=(-sign -binary -noattr -md sha256 -signer "$CORVANTA_SIGNING_CERT" -inkey "$CORVANTA_SIGNING_KEY"
      -outform DER)
    [ -z "${CORVANTA_SIGNING_PASSWORD_FILE:-}" ] || options+=(-passin "file:$CORVANTA_SIGNING_PASSWORD_FILE")
    # The chain after the signer's own certificate (its first) goes with it.
    awk '/-----BEGIN CERTIFICATE-----/ { n++ } n > 1' "$CORVANTA_SIGNING_CERT" >"$dist.chain"
    [ ! -s "$dist.chain" ] || options+=(-certfile "$dist.chain")
    openssl cms "${options[@]}" -in "$dist/SHA256SUMS" -out "$dist/SHA256SUMS.p7s"
    rm -f "$dist.chain"
    echo "signed SHA256SUMS"
  fi
}

build_module windows x86
build_module windows64 x64
cp LICENSE "$dist/LICENSE"
find "$dist" -type f -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
installer x86 x86/CorvantaMD5.dll
installer x64 x86/CorvantaMD5.dll x64/CorvantaMD5.dll
# Every further package is written into "$dist" here, before the documents
# below that list every file.
bash packaging/debian-package.sh "$dist" # corvanta-md5_V_amd64.deb: the Linux programs and module
{
  echo "product: $PRODUCT_NAME"
  echo "version: $PRODUCT_VERSION"
  echo "commit: $commit"
  echo "tree: $tree"
  echo "source: $build_source"
  echo "time: $(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%dT%H:%M:%SZ)"
  echo "product code x86: $(product_code x86 "$build_source")"
  echo "product code x64: $(product_code x64 "$build_source")"
} >"$dist/BUILD-INFO.txt"
# The SBOM lists every file so far, the provenance those and the SBOM,
# SHA256SUMS all of them. Each is written beside the folder, then moved in.
release_name=CorvantaMD5-$PRODUCT_VERSION$name_suffix
bash packaging/sbom.sh "$dist" "$commit" "$tree" >"$dist.sbom"
mv "$dist.sbom" "$dist/$release_name.cdx.json"
bash packaging/provenance.sh "$dist" "$commit" "$tree" "${signing:+signed}" >"$dist.provenance"
mv "$dist.provenance" "$dist/$release_name.provenance.json"
(cd "$dist" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort | xargs -d '\n' sha256sum >SHA256SUMS)
[ -z "$signing" ] || sign_checksums
find "$dist" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
chmod 755 "$dist"

# In place: the previous build/dist goes only once this one is whole.
rm -rf build/dist.previous
[ ! -e build/dist ] || mv build/dist build/dist.previous
mv "$dist" build/dist
trap - EXIT
rm -rf build/dist.previous
dist=$PWD/build/dist
echo "written ($(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC'), $build_source${signing:+, signed}):"
(cd "$dist" && cat SHA256SUMS)
