#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes an installer's summary the same for the same contents:
#   fix-msi-summary.sh PACKAGE.msi SECONDS
# wixl writes the time it ran as the summary's created and saved dates and
# a random package code. This sets both dates to SECONDS (a Unix time) and
# the package code to a GUID derived from the package's contents, which
# Windows Installer takes as the identity of this very file.
set -euo pipefail
export LC_ALL=C
source "$(dirname "$0")/identifiers.sh"
[ $# -eq 2 ] || { echo "usage: $0 PACKAGE.msi SECONDS" >&2; exit 2; }
msi=$1 seconds=$2

summary() { msiinfo suminfo "$msi" | tr -d '\r' | sed -n "s/^$1: //p"; }
subject=$(summary Subject)
author=$(summary Author)
template=$(summary Template)

# The dates are FILETIMEs (100 ns since 1601) in the summary's property
# set, each a 4-byte type VT_FILETIME (0x40) and the 8-byte value at a
# 4-byte boundary. Those that fall within the few seconds after the
# created date that wixl wrote are set to SECONDS in place.
to_filetime() { echo $((($1 + 11644473600) * 10000000)); }
written=$(date -d "$(summary Created)" +%s)
low=$(to_filetime "$written")
high=$(to_filetime $((written + 3)))
target=$(printf '%016x' "$(to_filetime "$seconds")" | sed -E 's/(..)(..)(..)(..)(..)(..)(..)(..)/\\x\8\\x\7\\x\6\\x\5\\x\4\\x\3\\x\2\\x\1/')
hex=$(od -An -v -t x1 "$msi" | tr -d ' \n')
dates=0
while IFS=: read -r at match; do
  ((at % 8 == 0)) || continue
  value=${match:8}
  value=$((0x${value:14:2}${value:12:2}${value:10:2}${value:8:2}${value:6:2}${value:4:2}${value:2:2}${value:0:2}))
  ((value >= low && value < high)) || continue
  printf "$target" | dd of="$msi" bs=1 seek=$((at / 2 + 4)) conv=notrunc status=none
  dates=$((dates + 1))
done < <(grep -obE '40000000[0-9a-f]{16}' <<<"$hex")
[ "$dates" -ge 2 ] || { echo "$0: found $dates of the summary's two dates in $msi" >&2; exit 1; }

# The package code: first a fixed one, then the one named by what the
# package holds with it.
msibuild "$msi" -s "$subject" "$author" "$template" "{00000000-0000-0000-0000-000000000000}"
code=$(name_guid "package $(sha256sum <"$msi" | cut -c1-64)")
msibuild "$msi" -s "$subject" "$author" "$template" "$code"
echo "$(basename "$msi"): dated $(date -u -d "@$seconds" '+%Y-%m-%d %H:%M:%S UTC'), package code $code"
