#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the names off the result parameters of a compiled type library.
#   unname-results.sh IN.tlb OUT.tlb
# A member's result is its last parameter, [out, retval] and unnamed in
# CorvantaMD5.idl; widl writes a name of its own for it ("a"), which then
# shows in ITypeInfo::GetNames. In the library's compiled form each
# parameter record is {type, name offset, flags}; a name offset of -1 is no
# name. This rewrites it for every parameter flagged retval, and nothing
# else.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 IN.tlb OUT.tlb" >&2; exit 2; }

hex=$(od -An -v -t x1 "$1" | tr -d ' \n')
size=$((${#hex} / 2))

# int32 OFFSET, int16 OFFSET: little-endian reads.
int32() { local o=$(($1 * 2)); echo $((0x${hex:o+6:2}${hex:o+4:2}${hex:o+2:2}${hex:o:2})); }
int16() { local o=$(($1 * 2)); echo $((0x${hex:o+2:2}${hex:o:2})); }
check_inside() { [ "$1" -ge 0 ] && [ $(($1 + $2)) -le "$size" ] || { echo "$0: $3 outside the file" >&2; exit 1; }; }

[ "${hex:0:8}" = 4d534654 ] || { echo "$0: $1 is not a compiled type library" >&2; exit 1; }
typeinfos=$(int32 0x20)
varflags=$(int32 0x14)
# A help DLL adds one field to the header; the type description offsets follow it.
header=$((0x54 + ((varflags & 0x100) ? 4 : 0)))
segments=$((header + 4 * typeinfos))
table=$(int32 "$segments")
check_inside "$table" $((typeinfos * 0x64)) "the type description table"

unnamed=0
for ((t = 0; t < typeinfos; t++)); do
  base=$((table + t * 0x64))
  records=$(int32 $((base + 4)))
  functions=$(($(int32 $((base + 0x18))) & 0xFFFF))
  [ "$functions" -gt 0 ] && [ "$records" -ge 0 ] || continue
  record=$((records + 4))
  for ((f = 0; f < functions; f++)); do
    length=$(($(int32 "$record") & 0xFFFF))
    arguments=$(int16 $((record + 20)))
    check_inside "$record" "$length" "function record $f of type description $t"
    for ((p = 0; p < arguments; p++)); do
      parameter=$((record + length - (arguments - p) * 12))
      if (($(int32 $((parameter + 8))) & 0x8)); then
        o=$(((parameter + 4) * 2))
        hex=${hex:0:o}ffffffff${hex:o+8}
        unnamed=$((unnamed + 1))
      fi
    done
    record=$((record + length))
  done
done

printf '%b' "$(sed 's/../\\x&/g' <<<"$hex")" >"$2"
echo "unnamed $unnamed result parameters"
