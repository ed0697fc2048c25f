#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every signature of a signed release verifies against its certificate:
#   signature-test.sh DIST CERTIFICATE.pem
# The bare modules, the installers, and the module inside each installer
# (as msiextract takes it out) each carry one SHA-256 signature that
# osslsigncode verifies with CERTIFICATE.pem as the only trusted root;
# build/dist/SHA256SUMS matches every file; and SHA256SUMS.p7s verifies
# for it with the command that docs/releasing.md gives, which fails for a
# list with one byte changed.
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: $0 DIST CERTIFICATE.pem" >&2; exit 2; }
dist=$(cd "$1" && pwd)
certificate=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok   $*"; }

# verified FILE NAME: FILE's signature verifies, SHA-256, against the certificate.
verified() {
  local output status
  output=$(osslsigncode verify -CAfile "$certificate" -in "$1" 2>&1)
  status=$?
  if [ "$status" -eq 0 ] && grep -qx 'Succeeded' <<<"$output" && grep -q 'Message digest algorithm *: SHA256' <<<"$output" &&
    grep -qx 'Number of verified signatures: 1' <<<"$output"; then
    pass "$2: signed with SHA-256, verified"
  else
    fail "$2: signature not verified (osslsigncode exits with $status)"
    tail -n 15 <<<"$output" | sed 's/^/  /'
  fi
}

shopt -s nullglob
packages=("$dist"/CorvantaMD5-*.msi)
[ "${#packages[@]}" -eq 2 ] && pass "two installers" || fail "two installers (found ${#packages[@]})"
for module in "$dist"/x86/CorvantaMD5.dll "$dist"/x64/CorvantaMD5.dll; do
  verified "$module" "${module#"$dist"/}"
done
for msi in "${packages[@]}"; do
  verified "$msi" "$(basename "$msi")"
  rm -rf "$work/extracted"
  mkdir -p "$work/extracted"
  (cd "$work/extracted" && msiextract "$msi" >/dev/null)
  modules=0
  while IFS= read -r -d '' module; do
    modules=$((modules + 1))
    verified "$module" "$(basename "$msi"): ${module#"$work/extracted"/}"
  done < <(find "$work/extracted" -name CorvantaMD5.dll -print0)
  expected=1
  [[ $msi == *-x64.msi ]] && expected=2
  [ "$modules" -eq "$expected" ] && pass "$(basename "$msi") holds $expected module(s)" ||
    fail "$(basename "$msi") holds $modules module(s), not $expected"
done
# The same module without its signature, and with a changed byte, fails.
osslsigncode remove-signature -in "$dist/x86/CorvantaMD5.dll" -out "$work/unsigned.dll" >/dev/null 2>&1
! osslsigncode verify -CAfile "$certificate" -in "$work/unsigned.dll" >/dev/null 2>&1 &&
  pass "the module without its signature fails verification" ||
  fail "the module without its signature fails verification"
cp "$dist/x86/CorvantaMD5.dll" "$work/changed.dll"
printf 'X' | dd of="$work/changed.dll" bs=1 seek=4096 conv=notrunc status=none
! osslsigncode verify -CAfile "$certificate" -in "$work/changed.dll" >/dev/null 2>&1 &&
  pass "the module with a changed byte fails verification" || fail "the module with a changed byte fails verification"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) && pass "SHA256SUMS matches" || fail "SHA256SUMS matches"
listed=$(cut -c67- "$dist/SHA256SUMS" | sort)
present=$(cd "$dist" && find . -type f ! -name SHA256SUMS ! -name SHA256SUMS.p7s | sed 's|^\./||' | sort)
[ "$listed" = "$present" ] && pass "SHA256SUMS lists every file" || fail "SHA256SUMS lists every file"

# The guide's command, with the test's certificate as the publisher's.
command=$(grep -m1 -E '^ +openssl cms -verify ' "$(dirname "$0")/../../docs/releasing.md" | sed -E 's/^ +//')
[ -n "$command" ] && pass "docs/releasing.md gives the command that verifies SHA256SUMS.p7s" ||
  fail "docs/releasing.md gives the command that verifies SHA256SUMS.p7s"
# Quoted for the shell that runs it: the folder may hold spaces.
command=${command//corvanta-signing.pem/$(printf '%q' "$certificate")}
[ -n "$command" ] && (cd "$dist" && bash -c "$command") >/dev/null 2>&1 && pass "SHA256SUMS.p7s verifies for SHA256SUMS: $command" ||
  fail "SHA256SUMS.p7s verifies for SHA256SUMS: $command"
cp "$dist/SHA256SUMS" "$dist/SHA256SUMS.p7s" "$work/"
printf '0' | dd of="$work/SHA256SUMS" bs=1 seek=0 conv=notrunc status=none
cmp -s "$work/SHA256SUMS" "$dist/SHA256SUMS" && printf '1' | dd of="$work/SHA256SUMS" bs=1 seek=0 conv=notrunc status=none
[ -n "$command" ] && ! (cd "$work" && bash -c "$command") >/dev/null 2>&1 && pass "SHA256SUMS.p7s fails for a list with a changed byte" ||
  fail "SHA256SUMS.p7s fails for a list with a changed byte"

if [ "$failures" -eq 0 ]; then echo "PASS: $(basename "$0")"; else echo "FAILED: $(basename "$0"): $failures check(s)"; fi
[ "$failures" -eq 0 ]
