#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two builds of one commit in two folders write the same bytes:
#   reproducible-test.sh CLONE CERTIFICATE_FOLDER
# The repository's own tree is the first folder, and must be committed
# (package.sh refuses it otherwise); CLONE (which should hold a space) is
# made as a clone of the same commit.
# Each runs scripts/package.sh unsigned, then signed with the throwaway
# certificate that test-certificate.sh makes in CERTIFICATE_FOLDER; each
# time build/dist of the two must be identical, file for file and byte for
# byte (the second build runs later, so any time written but the commit's
# shows). Then CLONE rebuilds as a user checks a release: unsigned, with
# the signatures of the tree's signed files put on it, which must give the
# same files again. The SBOM, the provenance and SHA256SUMS.p7s are among
# the files compared. The tree's build/dist is then the signed release, and
# CLONE holds a tree that builds it too, for the upgrade tests.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ $# -eq 2 ] || { echo "usage: $0 CLONE CERTIFICATE_FOLDER" >&2; exit 2; }
clone=$1 certificates=$2
work=$(dirname "$clone")/compare
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok   $*"; }

# same WHAT FIRST SECOND: the two folders hold the same files, byte for byte.
same() {
  local differences
  if differences=$(diff -r "$2" "$3" 2>&1); then
    pass "$1: $(find "$2" -type f | wc -l) files identical"
  else
    fail "$1: the builds differ"
    sed 's/^/  /' <<<"$differences" | head -n 20
  fi
}

# package FOLDER [signed|attached]: scripts/package.sh of the tree in
# FOLDER, unsigned, signed, or with the signatures of the first signed build.
package() {
  if [ "${2:-}" = signed ]; then
    CORVANTA_SIGNING_CERT=$certificates/certificate.pem CORVANTA_SIGNING_KEY=$certificates/key.pem \
      bash "$1/scripts/package.sh" >"$work/package.log" 2>&1
  elif [ "${2:-}" = attached ]; then
    CORVANTA_RELEASE_SIGNATURES=$work/signed-first CORVANTA_SIGNATURES_CAFILE=$certificates/certificate.pem \
      bash "$1/scripts/package.sh" >"$work/package.log" 2>&1
  else
    env -u CORVANTA_SIGNING_CERT -u CORVANTA_SIGNING_KEY bash "$1/scripts/package.sh" >"$work/package.log" 2>&1
  fi || { fail "package.sh ${2:-unsigned} in $1"; tail -n 30 "$work/package.log"; return 1; }
}

[ -z "$(git -C "$root" status --porcelain --untracked-files=normal)" ] ||
  { echo "$0: the tree has changes that are not committed: commit them first" >&2; exit 2; }
rm -rf "$clone" "$work"
mkdir -p "$work"
bash "$here/test-certificate.sh" "$certificates" || exit 1
commit=$(git -C "$root" rev-parse HEAD)
git clone --quiet --no-checkout "$root" "$clone" && git -C "$clone" fetch --quiet "$root" "$commit" &&
  git -C "$clone" checkout --quiet --detach "$commit" || { echo "cannot clone $root" >&2; exit 1; }
echo "commit $commit, built in $root and in $clone"

package "$root" && cp -a "$root/build/dist" "$work/unsigned-first"
package "$clone" && same "unsigned" "$work/unsigned-first" "$clone/build/dist"
package "$root" signed && cp -a "$root/build/dist" "$work/signed-first"
package "$clone" signed && same "signed" "$work/signed-first" "$clone/build/dist"
# A user's check of a release: the rebuild with the release's signatures
# put on it is the release.
package "$clone" attached && same "rebuilt with the release's signatures" "$work/signed-first" "$clone/build/dist"
[ -d "$work/signed-first" ] && ! cmp -s "$work/unsigned-first/x86/CorvantaMD5.dll" "$work/signed-first/x86/CorvantaMD5.dll" &&
  pass "signing changes the files" || fail "signing changes the files"

if [ "$failures" -eq 0 ]; then echo "PASS: $(basename "$0")"; else echo "FAILED: $(basename "$0"): $failures check(s)"; fi
[ "$failures" -eq 0 ]
