#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the built module's file: it is a PE32 file for i386 or a PE32+
# file for x86-64, imports only the system's libraries (kernel32, advapi32,
# ole32, oleaut32, msvcrt), exports exactly the four entry points under
# their plain names in an export table named CorvantaMD5.dll, and carries
# relocations so that it loads at any address.
#   check-module.sh OBJDUMP i386|x86-64 MODULE.dll
set -uo pipefail

[ $# -eq 3 ] || { echo "usage: $0 OBJDUMP i386|x86-64 MODULE.dll" >&2; exit 2; }
objdump=$1
machine=$2
module=$3
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

headers=$("$objdump" -p "$module") || { echo "FAIL: $objdump cannot read $module"; exit 1; }

case $machine in
  i386) format=pei-i386 magic="010b (PE32)" ;;
  x86-64) format=pei-x86-64 magic="020b (PE32+)" ;;
  *) echo "unknown machine $machine" >&2; exit 2 ;;
esac
grep -q "file format $format\$" <<<"$headers" || fail "not of the file format $format: $(grep -m1 'file format' <<<"$headers")"
got_magic=$(sed -n 's/^Magic[[:space:]]*//p' <<<"$headers" | tr -s ' \t' ' ')
[ "$got_magic" = "$magic" ] || fail "the optional header's magic is \"$got_magic\", not \"$magic\""
echo "file: $format, $magic"

imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
allowed="advapi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll "
for dll in $imports; do
  grep -qw "$dll" <<<"$allowed" || fail "imports $dll"
done
echo "imports: $imports"

# The export table's lines "[Ordinal/Name Pointer] Table" list each name.
exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" | sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
[ "$exports" = "DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer " ] ||
  fail "exports are \"$exports\""
echo "exports: $exports"
grep -q "^Name[[:space:]].*CorvantaMD5.dll" <<<"$headers" || fail "the export table does not name CorvantaMD5.dll"

grep -q "DYNAMIC_BASE" <<<"$headers" || fail "not marked as loadable at any address (DYNAMIC_BASE)"
"$objdump" -h "$module" | grep -q '[[:space:]]\.reloc[[:space:]]' || fail "no .reloc section"
grep -q "^Characteristics.*RELOCS_STRIPPED" <<<"$headers" && fail "relocations stripped"

[ $failures -eq 0 ] && echo "module file: ok"
[ $failures -eq 0 ]
