#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# package.sh names what it builds and never leaves half a build/dist:
#   package-refusals-test.sh CLONE CERTIFICATE_FOLDER
# CLONE is a committed clone whose build/dist a run of package.sh wrote,
# CERTIFICATE_FOLDER holds the throwaway certificate of test-certificate.sh.
#  - BUILD-INFO.txt names the clone's commit, a clean tree, and the product
#    codes that the installers carry;
#  - with a file that is not committed, package.sh is refused with a
#    message saying so, and build/dist stays as it was;
#  - with CORVANTA_ALLOW_DIRTY=1 and the signing key, it builds, the names
#    end in -dirty, BUILD-INFO.txt says so, the product codes are other
#    ones, and nothing is signed;
#  - a run that fails half-way (a signing key that is no key) leaves
#    build/dist as it was, and no folder of its own beside it.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/deploy_lib.sh"
[ $# -eq 2 ] || { echo "usage: $0 CLONE CERTIFICATE_FOLDER" >&2; exit 2; }
clone=$(cd "$1" && pwd) certificates=$(cd "$2" && pwd)
dist=$clone/build/dist
work=$(mktemp -d)
trap 'rm -rf "$work"; rm -f "$clone/uncommitted.txt"' EXIT
version=$PRODUCT_VERSION

# msi_property MSI NAME: a property of the package's Property table.
msi_property() { msiinfo export "$1" Property | no_crlf | awk -F'\t' -v name="$2" '$1 == name { print $2 }'; }
# unchanged WHAT: build/dist is still the copy in $work/before.
unchanged() { check "$1: build/dist is as it was" diff -r "$work/before" "$dist"; }
no_partial_folder() {
  check "$1: no folder of the run is left beside build/dist" \
    [ -z "$(find "$clone/build" -maxdepth 1 -name 'dist.*' -print -quit)" ]
}

commit=$(git -C "$clone" rev-parse HEAD)
check "BUILD-INFO.txt names the commit $commit" [ "$(build_info "$dist" commit)" = "$commit" ]
check "BUILD-INFO.txt names a clean tree" [ "$(build_info "$dist" tree)" = clean ]
for arch in x86 x64; do
  check "the $arch installer's ProductCode is the one BUILD-INFO.txt names" \
    [ "$(msi_property "$dist/CorvantaMD5-$version-$arch.msi" ProductCode)" = "$(build_info "$dist" "product code $arch")" ]
done
clean_code=$(build_info "$dist" "product code x86")
cp -a "$dist" "$work/before"

echo "change" >"$clone/uncommitted.txt"
output=$(bash "$clone/scripts/package.sh" 2>&1)
status=$?
check "package.sh refuses the tree with a file that is not committed (exit $status)" [ "$status" -ne 0 ]
check "the refusal says that the tree is not committed and names CORVANTA_ALLOW_DIRTY" \
  grep -q "changes that are not committed.*CORVANTA_ALLOW_DIRTY=1" <<<"$output"
check "the refusal names the file" grep -qF "uncommitted.txt" <<<"$output"
unchanged "refused"
no_partial_folder "refused"

output=$(CORVANTA_ALLOW_DIRTY=1 CORVANTA_SIGNING_CERT=$certificates/certificate.pem CORVANTA_SIGNING_KEY=$certificates/key.pem \
  bash "$clone/scripts/package.sh" 2>&1)
status=$?
check "with CORVANTA_ALLOW_DIRTY=1 package.sh builds (exit $status)" [ "$status" -eq 0 ]
check "it says that nothing is signed" grep -qF "nothing is signed" <<<"$output"
for arch in x86 x64; do
  check "the $arch installer is named CorvantaMD5-$version-dirty-$arch.msi" [ -f "$dist/CorvantaMD5-$version-dirty-$arch.msi" ]
  check "no installer is named as the release's ($arch)" [ ! -e "$dist/CorvantaMD5-$version-$arch.msi" ]
  check "the dirty $arch installer is not signed" \
    bash -c '! osslsigncode verify -CAfile "$1" -in "$2" >/dev/null 2>&1' _ "$certificates/certificate.pem" \
    "$dist/CorvantaMD5-$version-dirty-$arch.msi"
done
check "the dirty module is not signed" \
  bash -c '! osslsigncode verify -CAfile "$1" -in "$2" >/dev/null 2>&1' _ "$certificates/certificate.pem" "$dist/x86/CorvantaMD5.dll"
check "no SHA256SUMS.p7s" [ ! -e "$dist/SHA256SUMS.p7s" ]
check "BUILD-INFO.txt names a dirty tree" [ "$(build_info "$dist" tree)" = dirty ]
check "BUILD-INFO.txt's source is the commit, -dirty and the changes' digest" \
  grep -qE "^source: $commit-dirty-[0-9a-f]{16}$" "$dist/BUILD-INFO.txt"
check "the dirty build is another product" [ "$(build_info "$dist" "product code x86")" != "$clean_code" ]
check "the SBOM and provenance are named -dirty" \
  [ -f "$dist/CorvantaMD5-$version-dirty.cdx.json" ] && [ -f "$dist/CorvantaMD5-$version-dirty.provenance.json" ]
rm -f "$clone/uncommitted.txt"

# Back to the clean build, then a run that fails after the modules are built.
bash "$clone/scripts/package.sh" >"$work/package.log" 2>&1 || { tail -n 20 "$work/package.log"; fail "package.sh of the clean tree"; }
rm -rf "$work/before"
cp -a "$dist" "$work/before"
output=$(CORVANTA_SIGNING_CERT=$clone/LICENSE CORVANTA_SIGNING_KEY=$clone/LICENSE bash "$clone/scripts/package.sh" 2>&1)
status=$?
check "a run whose signing key is no key fails (exit $status)" [ "$status" -ne 0 ]
unchanged "failed half-way"
no_partial_folder "failed half-way"

trap - EXIT
rm -rf "$work"
finish
