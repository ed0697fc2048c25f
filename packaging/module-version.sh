#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the file version and the language of a module's version record,
# as an installer's File table takes them:
#   module-version.sh MODULE.dll     # e.g. "1.0.0.0 1033"
# The version is the fixed part's file version (after the signature
# 0xFEEF04BD), the language the first of its Translation value.
set -euo pipefail
export LC_ALL=C
[ $# -eq 1 ] || { echo "usage: $0 MODULE.dll" >&2; exit 2; }

hex=$(od -An -v -t x1 "$1" | tr -d ' \n')
# offset_of HEX_NEEDLE ALIGNMENT: the first offset (in hex digits) of the
# needle at a multiple of ALIGNMENT bytes.
offset_of() { grep -bo "$1" <<<"$hex" | cut -d: -f1 | awk -v a=$(($2 * 2)) '$1 % a == 0 { print; exit }'; }
# word OFFSET, dword OFFSET: little-endian reads at an offset in hex digits.
word() { echo $((0x${hex:$1+2:2}${hex:$1:2})); }
dword() { echo $(((0x${hex:$1+6:2}${hex:$1+4:2} << 16) | 0x${hex:$1+2:2}${hex:$1:2})); }

fixed=$(offset_of bd04effe 4)
[ -n "$fixed" ] || { echo "$0: $1 has no version record" >&2; exit 1; }
most=$(dword $((fixed + 16)))
least=$(dword $((fixed + 24)))

# "Translation" in UTF-16 with its terminating zero, then the value at the
# next 4-byte boundary.
key=$(printf 'Translation' | od -An -v -t x1 | tr -d ' \n' | sed 's/../&00/g')0000
at=$(offset_of "$key" 2)
[ -n "$at" ] || { echo "$0: $1 has no Translation value" >&2; exit 1; }
value=$(((at + ${#key} + 7) / 8 * 8))

echo "$((most >> 16)).$((most & 0xFFFF)).$((least >> 16)).$((least & 0xFFFF)) $(word "$value")"
