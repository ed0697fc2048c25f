#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installers' components follow Windows Installer's component rules: a
# component that keeps its GUID from one release to the next holds the
# same things (its folder, its files and its registry rows):
#   component-rules-test.sh DIST TABLES
# TABLES holds the Component, File, Registry and Directory tables of the
# installers of earlier releases, as msiinfo exported them from the
# packages that shipped (TABLES/1.0.0/x86/Component.idt and so on: 1.0.0
# from e127108, 1.1.0 from b532bb3); DIST's installers are this build's.
#  - Every GUID that two of all these installers share names the same
#    contents in both.
#  - The check finds what broke the rule from 1.0.0 to 1.1.0, and only
#    that: Module32 of the x86 installer, Module32 and Module64 of the x64
#    one kept their GUIDs while their registry rows grew.
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: $0 DIST TABLES" >&2; exit 2; }
dist=$(cd "$1" && pwd) tables=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok   $*"; }

# contents FOLDER: one line per component of the installer whose tables
# FOLDER holds: "GUID<TAB>NAME<TAB>CONTENTS", CONTENTS being its folder and
# attributes, then its files' names and its registry rows, sorted.
contents() {
  awk -F'\t' '
    { sub(/\r$/, "") }
    FNR <= 3 { next }
    FILENAME ~ /Component\.idt$/ { guid[$1] = $2; print $2 "\t" $1 "\t0 folder " $3 " attributes " $4; next }
    FILENAME ~ /File\.idt$/ { print guid[$2] "\t" $2 "\t1 file " $3; next }
    FILENAME ~ /Registry\.idt$/ { print guid[$6] "\t" $6 "\t2 registry " $2 "|" $3 "|" $4 "|" $5 }
  ' "$1/Component.idt" "$1/File.idt" "$1/Registry.idt" | sort -u |
    awk -F'\t' '
      $1 != last { if (last != "") print last "\t" name "\t" text; last = $1; name = $2; text = "" }
      { text = text "; " $3 }
      END { if (last != "") print last "\t" name "\t" text }'
}

# broken FIRST SECOND: the components (as "ARCH NAME") whose GUID the two
# sets of installers (folders of x86/ and x64/ tables) share while their
# contents differ.
broken() {
  local arch
  for arch in x86 x64; do
    join -t $'\t' <(contents "$1/$arch" | sort) <(contents "$2/$arch" | sort) |
      awk -F'\t' -v arch="$arch" '$3 != $5 { print arch " " $2 }'
  done
  # Across the two architectures, too.
  join -t $'\t' <(contents "$1/x86" | sort) <(contents "$2/x64" | sort) | awk -F'\t' '$3 != $5 { print "x86/x64 " $2 }'
  join -t $'\t' <(contents "$1/x64" | sort) <(contents "$2/x86" | sort) | awk -F'\t' '$3 != $5 { print "x64/x86 " $2 }'
}

# This build's tables, exported from its installers.
for arch in x86 x64; do
  mkdir -p "$work/this/$arch"
  for table in Component File Registry Directory; do
    msiinfo export "$dist"/CorvantaMD5-*-"$arch".msi "$table" >"$work/this/$arch/$table.idt"
  done
done
version=$(sed -n 's/^version: //p' "$dist/BUILD-INFO.txt")

found=$(broken "$tables/1.0.0" "$tables/1.1.0" | sort | tr '\n' ',')
[ "$found" = "x64 Module32,x64 Module64,x86 Module32," ] &&
  pass "1.0.0 to 1.1.0 breaks the rule in x86 Module32, x64 Module32 and x64 Module64, as found" ||
  fail "1.0.0 to 1.1.0 breaks the rule in x86 Module32, x64 Module32 and x64 Module64 (found: ${found:-none})"
for earlier in 1.0.0 1.1.0; do
  found=$(broken "$tables/$earlier" "$work/this" | tr '\n' ',')
  [ -z "$found" ] && pass "no component of $version keeps a GUID of $earlier with other contents" ||
    fail "components of $version keep a GUID of $earlier with other contents: $found"
done
found=$(broken "$work/this" "$work/this" | tr '\n' ',')
[ -z "$found" ] && pass "the two installers of $version share no GUID with other contents" ||
  fail "the two installers of $version share GUIDs with other contents: $found"
# And the derivation holds: the same contents, the same GUID, from the
# x86 installer's 32-bit licence to the x64 one's.
licence32_x86=$(contents "$work/this/x86" | awk -F'\t' '$2 == "License32" { print $1 }')
licence32_x64=$(contents "$work/this/x64" | awk -F'\t' '$2 == "License32" { print $1 }')
[ -n "$licence32_x86" ] && [ "$licence32_x86" = "$licence32_x64" ] &&
  pass "the licence beside the 32-bit module has one GUID in both installers ($licence32_x86)" ||
  fail "the licence beside the 32-bit module has one GUID in both installers ($licence32_x86, $licence32_x64)"

if [ "$failures" -eq 0 ]; then echo "PASS: $(basename "$0")"; else echo "FAILED: $(basename "$0"): $failures check(s)"; fi
[ "$failures" -eq 0 ]
