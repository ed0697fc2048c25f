#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a build into a fresh prefix and checks what is there:
#   install_test.sh CMAKE BUILD_DIR MODULE_DIR PROGRAM...
# Each PROGRAM is in bin/ and runs from there with the module of
# MODULE_DIR (relative to the prefix), and has its manual page in
# share/man/man1; the module is not executable; nothing else is
# installed. The prefix's path holds a space, and the build tree's own
# module is out of reach, so a program that found the module by any
# other path than its own folder fails.
set -u
cmake=$1 build=$2 module_dir=$3
shift 3
programs=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/a prefix"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok   $*"; }

"$cmake" --install "$build" --prefix "$prefix" --strip >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAILED: cmake --install"; exit 1; }

expected=("$module_dir/CorvantaMD5.so")
for program in "${programs[@]}"; do
  expected+=("bin/$program" "share/man/man1/$program.1")
done
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
[ "$installed" = "$wanted" ] && pass "installed files: ${expected[*]}" ||
  fail "installed files differ: $(diff <(echo "$wanted") <(echo "$installed") | grep '^[<>]' | tr '\n' ' ')"

for program in "${programs[@]}"; do
  [ -x "$prefix/bin/$program" ] && pass "bin/$program is executable" || fail "bin/$program is not executable"
  page=$prefix/share/man/man1/$program.1
  if [ -f "$page" ] && command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] && grep -q "^\.TH ${program^^} 1 " "$page" && pass "$program.1 formats without warnings" ||
      fail "$program.1: ${warnings:-no .TH line for ${program^^}}"
  fi
done
mode=$(stat -c %a "$prefix/$module_dir/CorvantaMD5.so" 2>/dev/null)
[ "$mode" = 644 ] && pass "the module's mode is 644" || fail "the module's mode is ${mode:-missing}, expected 644"

# run NAME WANTED COMMAND...: the command's standard output is WANTED.
run() {
  local name=$1 want=$2 output
  shift 2
  if output=$("$@" 2>&1) && [ "$output" = "$want" ]; then pass "$name"; else fail "$name: got '$output', expected '$want'"; fi
}
printf abc >"$work/abc"
run "installed corvanta-md5 abc" D6963F7D90015098 "$prefix/bin/corvanta-md5" abc
run "installed corvanta-md5 --standard -f" "900150983cd24fb0d6963f7d28e17f72  $work/abc" \
  "$prefix/bin/corvanta-md5" --standard -f "$work/abc"
if [[ " ${programs[*]} " == *" corvanta-md5sum "* ]]; then
  run "installed corvanta-md5sum -j 2" "$(md5sum "$work/abc" "$work/abc")" \
    "$prefix/bin/corvanta-md5sum" -j 2 "$work/abc" "$work/abc"
fi
# Without the installed module the program finds none, and says where it looked.
mv "$prefix/$module_dir/CorvantaMD5.so" "$work/moved.so"
output=$("$prefix/bin/corvanta-md5" abc 2>&1)
status=$?
[ "$status" -ne 0 ] && [[ $output == *"$prefix/bin/../$module_dir/CorvantaMD5.so"* ]] &&
  pass "without its module the installed program fails, naming the installed module's path" ||
  fail "without its module: status $status, '$output'"

if [ "$failures" -eq 0 ]; then echo "PASS: $(basename "$0")"; else echo "FAILED: $(basename "$0"): $failures check(s)"; fi
[ "$failures" -eq 0 ]
