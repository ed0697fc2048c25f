#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Gives a compiled type library a fixed creation time.
#   fix-library-time.sh IN.tlb OUT.tlb
# widl writes the time it ran into every library twice: as the text
# "Created by WIDL version V at <ctime>" and as a 32-bit time value beside
# it, both in the library's custom data. This sets both to the Unix epoch
# (the text "Thu Jan  1 00:00:00 1970", the value 0), so that a library
# compiled from the same IDL is the same file whenever it is compiled.
set -euo pipefail
export LC_ALL=C
[ $# -eq 2 ] || { echo "usage: $0 IN.tlb OUT.tlb" >&2; exit 2; }

hex=$(od -An -v -t x1 "$1" | tr -d ' \n')
ascii_hex() { printf '%s' "$1" | od -An -v -t x1 | tr -d ' \n'; }

# The creation text, as widl writes it (ctime's 24 characters, local time).
created=$(strings -a "$1" | sed -nE 's/^Created by WIDL version [0-9.]+ at (.{24})$/\1/p' | head -n 1)
[ -n "$created" ] || { echo "$0: $1 has no creation text" >&2; exit 1; }
seconds=$(date -d "$created" +%s)
fixed_text="Thu Jan  1 00:00:00 1970"

# count HEX_NEEDLE: how often it stands at a byte boundary of the file.
count() { grep -o "$1" <<<"$hex" | wc -l; }
created_hex=$(ascii_hex "$created")
[ "$(count "$created_hex")" -eq 1 ] || { echo "$0: the creation text is not once in $1" >&2; exit 1; }
hex=${hex/"$created_hex"/$(ascii_hex "$fixed_text")}

# The time value, little-endian, at a byte boundary.
value=$(printf '%08x' "$seconds" | sed -E 's/(..)(..)(..)(..)/\4\3\2\1/')
at=$(grep -bo "$value" <<<"$hex" | cut -d: -f1 | awk '$1 % 2 == 0' || true)
[ "$(wc -w <<<"$at")" -eq 1 ] || { echo "$0: the time value $seconds is not once in $1" >&2; exit 1; }
hex=${hex:0:at}00000000${hex:at+8}

printf '%b' "$(sed 's/../\\x&/g' <<<"$hex")" >"$2"
echo "set the creation time of $(basename "$2") to the epoch (was $created)"
