#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release's SBOM and provenance are valid, and say what the release is:
#   release-documents-test.sh DIST
# The validators of tests/deploy/validators/package.json are installed
# from npm's registry into build/validators when missing. Then:
#  - the SBOM passes CycloneDX 1.5's strict schema, the provenance the
#    schema of an in-toto statement v1 with SLSA provenance v1;
#  - both name the commit of BUILD-INFO.txt, and the provenance the build
#    command and the builder;
#  - the SBOM lists every other file of DIST but SHA256SUMS and its
#    signature, each with its SHA-256 and the licence MIT, and the Debian
#    packages of the compilers, widl, wixl, msitools and osslsigncode with
#    their installed versions;
#  - the provenance's subjects are every other file of DIST but those two,
#    and every subject's digest is its file's;
#  - a changed digest fails the check, and an SBOM that is not CycloneDX
#    fails the validator.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 DIST" >&2; exit 2; }
dist=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok   $*"; }

# npm comes with some builds of the nodejs package and is a package of its
# own in Debian's: it is installed only where the command is missing.
if ! command -v npm >/dev/null; then
  source "$root/scripts/packages.sh"
  install_missing_packages <(echo npm) || exit 1
fi
validators=$root/build/validators
if ! cmp -s "$here/validators/package.json" "$validators/package.json" || [ ! -d "$validators/node_modules" ]; then
  rm -rf "$validators"
  mkdir -p "$validators"
  cp "$here/validators/package.json" "$validators/"
  (cd "$validators" && npm install --no-audit --no-fund --no-package-lock >install.log 2>&1) ||
    { cat "$validators/install.log"; rm -rf "$validators"; echo "cannot install the validators" >&2; exit 1; }
fi
validate() { NODE_PATH=$validators/node_modules node "$here/validators/validate.js" "$1" "$2" "$here/validators/slsa-provenance-v1.schema.json"; }

shopt -s nullglob
sboms=("$dist"/*.cdx.json) provenances=("$dist"/*.provenance.json)
[ "${#sboms[@]}" -eq 1 ] && [ "${#provenances[@]}" -eq 1 ] || { fail "one SBOM and one provenance in $dist"; exit 1; }
sbom=${sboms[0]} provenance=${provenances[0]}
commit=$(sed -n 's/^commit: //p' "$dist/BUILD-INFO.txt")

output=$(validate "$sbom" "$provenance" 2>&1) && pass "the validators accept both: $(tr '\n' ' ' <<<"$output")" ||
  { fail "the validators accept both"; sed 's/^/  /' <<<"$output" | head -n 40; }

check_equal() { [ "$2" = "$3" ] && pass "$1" || { fail "$1"; diff <(echo "$2") <(echo "$3") | head -n 10 | sed 's/^/  /'; }; }

# The files, each "SHA256  NAME", as the documents should name them.
expected=$(cd "$dist" && find . -type f ! -name SHA256SUMS ! -name SHA256SUMS.p7s | sed 's|^\./||' | sort |
  while IFS= read -r name; do echo "$(sha256sum <"$name" | cut -c1-64)  $name"; done)
sbom_name=$(basename "$sbom") provenance_name=$(basename "$provenance")
check_equal "the SBOM lists every other file with its SHA-256" \
  "$(grep -vF -e "  $sbom_name" -e "  $provenance_name" <<<"$expected")" \
  "$(jq -r '.components[] | select(.type == "file") | "\(.hashes[] | select(.alg == "SHA-256") | .content)  \(.name)"' "$sbom" | sort -k2)"
check_equal "every file of the SBOM has the licence MIT" "" \
  "$(jq -r '.components[] | select(.type == "file") | select([.licenses[].license.id] != ["MIT"]) | .name' "$sbom")"
check_equal "the SBOM names the source commit" "$commit" \
  "$(jq -r '.metadata.component.pedigree.commits[0].uid' "$sbom")"
for package in g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 mingw-w64-tools wixl msitools osslsigncode; do
  check_equal "the SBOM names the tool $package at its installed version" "$(dpkg-query -W -f='${Version}' "$package")" \
    "$(jq -r --arg name "$package" '.metadata.tools.components[] | select(.name == $name) | .version' "$sbom")"
done

check_equal "the provenance's subjects are every other file with its SHA-256" \
  "$(grep -vF "  $provenance_name" <<<"$expected")" \
  "$(jq -r '.subject[] | "\(.digest.sha256)  \(.name)"' "$provenance" | sort -k2)"
(cd "$dist" && jq -r '.subject[] | "\(.digest.sha256)  \(.name)"' "$provenance" | sha256sum --quiet -c) &&
  pass "every subject's digest matches its file (sha256sum -c)" || fail "every subject's digest matches its file (sha256sum -c)"
check_equal "the provenance names the source commit" "$commit" \
  "$(jq -r '.predicate.buildDefinition.externalParameters.source.digest.gitCommit' "$provenance")"
check_equal "the provenance names the build command" "bash scripts/package.sh" \
  "$(jq -r '.predicate.buildDefinition.externalParameters.command' "$provenance")"
check_equal "the provenance names the builder" "https://corvanta.example/md5/builders/package-sh" \
  "$(jq -r '.predicate.runDetails.builder.id' "$provenance")"

# The checks can fail.
jq '.subject[0].digest.sha256 = ("0" * 64)' "$provenance" >"$work/changed.json"
(cd "$dist" && jq -r '.subject[] | "\(.digest.sha256)  \(.name)"' "$work/changed.json" | sha256sum --quiet -c >/dev/null 2>&1) &&
  fail "a changed subject digest fails the check" || pass "a changed subject digest fails the check"
jq '.bomFormat = "SPDX" | .components[0].hashes[0].alg = "SHA-999"' "$sbom" >"$work/changed.cdx.json"
validate "$work/changed.cdx.json" "$provenance" >/dev/null 2>&1 && fail "a broken SBOM fails the validator" ||
  pass "a broken SBOM fails the validator"
jq 'del(.predicate.buildDefinition.buildType)' "$provenance" >"$work/changed.json"
validate "$sbom" "$work/changed.json" >/dev/null 2>&1 && fail "a provenance without its build type fails the validator" ||
  pass "a provenance without its build type fails the validator"

if [ "$failures" -eq 0 ]; then echo "PASS: $(basename "$0")"; else echo "FAILED: $(basename "$0"): $failures check(s)"; fi
[ "$failures" -eq 0 ]
