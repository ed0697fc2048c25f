#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Signatures carry an RFC 3161 timestamp when package.sh is given a
# timestamp authority, and a rebuild with such a release's signatures is
# still the release:
#   timestamp-test.sh CLONE CERTIFICATE_FOLDER
# A throwaway authority of timestamp-authority.sh answers on the loopback
# address (and stops by itself); CLONE, a committed clone, is packaged
# signed with the throwaway certificate of CERTIFICATE_FOLDER and
# CORVANTA_TIMESTAMP_URL naming the authority. Every signed file then
# verifies with osslsigncode, which shows the timestamp and verifies the
# authority's signature against its root. CLONE rebuilt with those
# signatures put on it gives the same files, byte for byte.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 2 ] || { echo "usage: $0 CLONE CERTIFICATE_FOLDER" >&2; exit 2; }
clone=$(cd "$1" && pwd) certificates=$(cd "$2" && pwd)
work=$(mktemp -d)
authority=$work/authority
trap '[ -f "$authority/pid" ] && kill "$(cat "$authority/pid")" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok   $*"; }

url=$(bash "$here/timestamp-authority.sh" "$authority" 240) || { echo "no timestamp authority" >&2; exit 1; }
echo "timestamp authority at $url"
if CORVANTA_SIGNING_CERT=$certificates/certificate.pem CORVANTA_SIGNING_KEY=$certificates/key.pem CORVANTA_TIMESTAMP_URL=$url \
  bash "$clone/scripts/package.sh" >"$work/package.log" 2>&1; then
  pass "package.sh signs with timestamps from $url"
else
  fail "package.sh signs with timestamps from $url"
  tail -n 30 "$work/package.log"
fi
dist=$clone/build/dist

shopt -s nullglob
signed=("$dist"/x86/CorvantaMD5.dll "$dist"/x64/CorvantaMD5.dll "$dist"/CorvantaMD5-*.msi)
[ "${#signed[@]}" -eq 4 ] && pass "two modules and two installers" || fail "two modules and two installers (found ${#signed[@]})"
for file in "${signed[@]}"; do
  name=${file#"$dist"/}
  output=$(osslsigncode verify -CAfile "$certificates/certificate.pem" -TSA-CAfile "$authority/ca.pem" -in "$file" 2>&1)
  status=$?
  if [ "$status" -eq 0 ] && grep -qx 'Succeeded' <<<"$output" && grep -q 'Timestamp time: ' <<<"$output" &&
    grep -qx 'Timestamp Server Signature verification: ok' <<<"$output" &&
    grep -q 'Subject: /CN=Corvanta MD5 test timestamp authority (throwaway)' <<<"$output"; then
    pass "$name: the signature carries a timestamp of the authority, verified ($(grep -m1 -o 'Timestamp time: .*' <<<"$output"))"
  else
    fail "$name: the signature carries a timestamp of the authority, verified (osslsigncode exits with $status)"
    tail -n 25 <<<"$output" | sed 's/^/  /'
  fi
done

rm -rf "$work/timestamped"
cp -a "$dist" "$work/timestamped"
if CORVANTA_RELEASE_SIGNATURES=$work/timestamped CORVANTA_SIGNATURES_CAFILE=$certificates/certificate.pem \
  CORVANTA_TIMESTAMP_CAFILE=$authority/ca.pem bash "$clone/scripts/package.sh" >"$work/package.log" 2>&1 &&
  differences=$(diff -r "$work/timestamped" "$dist" 2>&1); then
  pass "the rebuild with the timestamped signatures is the release: $(find "$dist" -type f | wc -l) files identical"
else
  fail "the rebuild with the timestamped signatures is the release"
  tail -n 20 "$work/package.log"
  sed 's/^/  /' <<<"${differences:-}" | head -n 20
fi

if [ "$failures" -eq 0 ]; then echo "PASS: $(basename "$0")"; else echo "FAILED: $(basename "$0"): $failures check(s)"; fi
[ "$failures" -eq 0 ]
