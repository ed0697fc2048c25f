#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The command-line client under valgrind's memcheck, with the component's
# module that it loads: texts, files and standard input, through the vtable
# and through IDispatch, the failures included. Each run must be free of memory
# errors and leaks, exit as expected and print the expected digests.
source "$(dirname "$0")/../lib.sh"

# CORVANTA_MEMCHECK_CLIENT names a client built elsewhere; by default it is
# the one of the native build.
client=${CORVANTA_MEMCHECK_CLIENT:-}
if [ -z "$client" ]; then
  cmake --preset native >/dev/null || { record_stage_failure "configure native for memcheck"; exit 1; }
  cmake --build --preset native --target corvanta-md5 -j "$(jobs_count)" >/dev/null ||
    { record_stage_failure "build corvanta-md5 for memcheck"; exit 1; }
  client=$PWD/build/native/corvanta-md5
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'abc' >"$work/abc"
: >"$work/empty"
head -c 32767 /dev/zero | tr '\0' a >"$work/a32767"
head -c 32768 /dev/zero | tr '\0' a >"$work/a32768"
# Every byte value, and a file that spans many read chunks.
for value in $(seq 0 255); do printf "\\$(printf '%03o' "$value")"; done >"$work/one-of-each"
for _ in $(seq 1200); do cat "$work/one-of-each"; done >"$work/bytes"
longest_text=$(cat "$work/a32767")
too_long_text=$(cat "$work/a32768")

passed=0
failed=0
# check NAME EXPECTED_STATUS EXPECTED_OUTPUT STDIN -- ARGUMENTS...
check() {
  local name=$1 status=$2 expected=$3 input=$4
  shift 5
  local out=$work/out log=$work/valgrind.log actual
  valgrind --quiet --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect,possible \
    --errors-for-leak-kinds=definite,indirect,possible --log-file="$log" \
    "$client" "$@" <"$input" >"$out" 2>"$work/err"
  actual=$?
  if [ "$actual" -eq "$status" ] && [ "$(cat "$out")" = "$expected" ] && [ ! -s "$log" ]; then
    passed=$((passed + 1))
    echo "memcheck $name: clean"
  else
    failed=$((failed + 1))
    echo "memcheck $name: FAILED (exit $actual, expected $status)" >&2
    echo "--- output:" >&2; cat "$out" "$work/err" >&2
    echo "--- expected:" >&2; echo "$expected" >&2
    echo "--- valgrind:" >&2; cat "$log" >&2
  fi
}

abc=D6963F7D90015098
check "texts" 0 "E9800998D41D8CD9
$abc
525A2F31F96B697D
0E26DBCFF92977CA" /dev/null -- "" abc "message digest" "$longest_text"
check "text with registers" 0 "$abc
RegisterA -1739587184
RegisterB -1336946116
RegisterC 2101319382
RegisterD 1920983336" /dev/null -- --registers abc
check "text too long" 1 "" /dev/null -- "$too_long_text"
check "files" 0 "$abc  $work/abc
E9800998D41D8CD9  $work/empty
0E26DBCFF92977CA  $work/a32767
43C6E4D3DD2D1E80  $work/bytes" /dev/null -- -f "$work/abc" "$work/empty" "$work/a32767" "$work/bytes"
check "files that cannot be read" 1 "$abc  $work/abc" /dev/null -- -f "$work/missing" "$work" "$work/abc"
check "standard input" 0 "$abc" "$work/abc" -- -
check "standard input without arguments" 0 "43C6E4D3DD2D1E80" "$work/bytes" --
check "empty standard input" 0 "E9800998D41D8CD9" /dev/null -- -
# The same through IDispatch, by name.
check "texts by dispatch" 0 "$abc
RegisterA -1739587184
RegisterB -1336946116
RegisterC 2101319382
RegisterD 1920983336" /dev/null -- --dispatch --registers abc
check "text too long by dispatch" 1 "" /dev/null -- --dispatch "$too_long_text"
check "files by dispatch" 1 "$abc  $work/abc
43C6E4D3DD2D1E80  $work/bytes" /dev/null -- --dispatch -f "$work/abc" "$work/missing" "$work/bytes"
check "standard input by dispatch" 0 "$abc" "$work/abc" -- --dispatch -
# Files on several threads, each with an object of its own, and a list checked.
check "files on threads" 1 "$abc  $work/abc
E9800998D41D8CD9  $work/empty
0E26DBCFF92977CA  $work/a32767
43C6E4D3DD2D1E80  $work/bytes" /dev/null -- -j 3 -f "$work/abc" "$work/missing" "$work/empty" "$work/a32767" "$work/bytes"
printf '%s\n' "$abc  $work/abc" "43C6E4D3DD2D1E80  $work/bytes" "not a digest line" "0000000000000000  $work/empty" >"$work/list"
check "a list checked on threads" 1 "$work/abc: OK
$work/bytes: OK
$work/empty: FAILED" /dev/null -- -j 0 --warn -c "$work/list"
# Names that are not UTF-8, one too long, a list read from a FIFO.
printf abc >"$work/bad"$'\xff'
check "names that are not UTF-8 and one too long" 1 "$abc  $work/bad"$'\xff' /dev/null -- \
  -j 2 -f "$work/bad"$'\xff' "$work/bad"$'\xfe' "$work/$(head -c 300 /dev/zero | tr '\0' a)"
mkfifo "$work/fifo"
(printf '%s\n' "$abc  $work/abc" >"$work/fifo" &)
check "a list on a FIFO" 0 "$work/abc: OK" /dev/null -- -c "$work/fifo"
# --standard: the class Digest, by vtable and by name, on threads, and its failures.
standard_abc=900150983cd24fb0d6963f7d28e17f72
check "--standard texts" 0 "$standard_abc
ea07bec1f37f4b56ebe368355d1c058f" /dev/null -- --standard abc muñeca
check "--encoding" 0 "ce1473cf80c6b3fda8e3dfc006adc315
d41d8cd98f00b204e9800998ecf8427e" /dev/null -- --encoding utf-16le abc ""
check "--standard files by dispatch, on threads" 1 "$standard_abc  $work/abc
$(md5sum "$work/bytes")" /dev/null -- --standard --dispatch -j 2 -f "$work/abc" "$work/missing" "$work" "$work/bytes"
check "--standard standard input" 0 "$(md5sum <"$work/bytes" | cut -c1-32)" "$work/bytes" -- --standard -
md5sum "$work/abc" "$work/bytes" >"$work/standard-list"
check "--standard list checked on threads" 0 "$work/abc: OK
$work/bytes: OK" /dev/null -- --standard -j 0 -c "$work/standard-list"
check "a text that is not UTF-8" 2 "" /dev/null -- abc $'caf\xe9'
check "help" 0 "$("$client" --help)" /dev/null -- --help
check "usage error" 2 "" /dev/null -- --no-such-option

echo "memcheck $passed $failed" >>"$CORVANTA_RESULTS"
echo "memcheck: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
