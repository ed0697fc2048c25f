#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A clone builds from any folder, or is refused at once with a message
# naming the character that it cannot take:
#   source-path-test.sh WORK
# For each character that cmake/source_path.cmake refuses, a clone of the
# commit in WORK/a<character>b is refused by the configure step of the
# preset windows within 30 seconds, and the message names the character.
# A [ or ] without its pair is refused the same way. A clone whose path
# holds a space, non-ASCII letters and paired brackets builds the module
# (the resource compiler's step is the one that broke on such paths).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 WORK" >&2; exit 2; }
work=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok   $*"; }
commit=$(git -C "$root" rev-parse HEAD)
rm -rf "$work"
mkdir -p "$work"

# clone FOLDER: the commit, checked out in FOLDER.
clone() {
  git clone --quiet --no-checkout "$root" "$1" && git -C "$1" checkout --quiet --detach "$commit"
}

for character in "'" '"' '`' '$' '&' '(' ')' ';' '|' '<' '>' '*' '?' '[' ']'; do
  folder=$work/a${character}b
  clone "$folder" || { fail "clone into $folder"; continue; }
  output=$(cd "$folder" && timeout 30 cmake --preset windows 2>&1)
  status=$?
  case $character in
    '[' | ']') expected="holds the character $character without its pair" ;;
    *) expected="holds the character $character, which the build cannot take" ;;
  esac
  if [ "$status" -ne 0 ] && [ "$status" -ne 124 ] &&
    grep -qF "$expected" <<<"$(tr -s ' \n' ' ' <<<"$output")"; then
    pass "a path holding $character is refused at once, the message naming it"
  else
    fail "a path holding $character is refused at once, the message naming it (exit $status)"
    tail -n 8 <<<"$output" | sed 's/^/  /'
  fi
  rm -rf "$folder"
done

folder="$work/dossier partagé Ωmega [copie]"
if clone "$folder" && (cd "$folder" && cmake --preset windows >"$work/build.log" 2>&1 &&
  cmake --build --preset windows -j "$(nproc)" --target CorvantaMD5 >>"$work/build.log" 2>&1) &&
  [ -f "$folder/build/windows/CorvantaMD5.dll" ]; then
  pass "a path holding a space, non-ASCII letters and paired brackets builds the module"
else
  fail "a path holding a space, non-ASCII letters and paired brackets builds the module"
  tail -n 20 "$work/build.log" | sed 's/^/  /'
fi
rm -rf "$work"

if [ "$failures" -eq 0 ]; then echo "PASS: $(basename "$0")"; else echo "FAILED: $(basename "$0"): $failures check(s)"; fi
[ "$failures" -eq 0 ]
