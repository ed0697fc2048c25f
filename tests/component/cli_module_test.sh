#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# corvanta-md5 through the component's module: by vtable (the default), by
# name with --dispatch, and with the module named by --module.
# Usage: cli_module_test.sh CLIENT MODULE
set -u
bin=$(realpath "$1")
module=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
printf 'abc' >"$work/abc.txt"
long=$(head -c 32768 /dev/zero | tr '\0' a)

# expect NAME STATUS STDOUT STDERR ARG...: runs the client on /dev/null.
expect() {
  local name=$1 want_status=$2 want_out=$3 want_err=$4
  shift 4
  local out err status
  out=$("$bin" "$@" </dev/null 2>"$work/err")
  status=$?
  err=$(cat "$work/err")
  if [ "$status" = "$want_status" ] && [ "$out" = "$want_out" ] && [ "$err" = "$want_err" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL %s: status %s (expected %s)\n  stdout: %s\n  stderr: %s\n' "$name" "$status" "$want_status" "$out" "$err"
  fi
}

registers=$'D6963F7D90015098\nRegisterA -1739587184\nRegisterB -1336946116\nRegisterC 2101319382\nRegisterD 1920983336'
# Each binding is zero, one or two words, kept whole whatever the module's
# path holds (spaces included).
bindings=(0 1 --dispatch 2 --module "$module" 2 --dispatch "--module=$module")
i=0
while [ "$i" -lt "${#bindings[@]}" ]; do
  words=${bindings[$i]}
  set -- "${bindings[@]:$((i + 1)):$words}"
  i=$((i + 1 + words))
  binding="$*"
  expect "[$binding] abc" 0 "D6963F7D90015098" "" "$@" abc
  expect "[$binding] three texts" 0 $'E9800998D41D8CD9\n525A2F31F96B697D\nD6963F7D90015098' "" "$@" "" "message digest" abc
  expect "[$binding] registers" 0 "$registers" "" "$@" --registers abc
  expect "[$binding] a file" 0 "D6963F7D90015098  $work/abc.txt" "" "$@" -f "$work/abc.txt"
  expect "[$binding] too long a text" 1 "" "corvanta-md5: error 6: Overflow" "$@" "$long"
  expect "[$binding] options after --" 0 "2C7616DB7A8E0A31" "" "$@" -- --dispatch
done

expect "a module that is not there" 1 "" \
  "corvanta-md5: cannot load the module $work/none.so: $work/none.so: cannot open shared object file: No such file or directory" \
  --module "$work/none.so" abc
expect "--module without a PATH" 2 "" "corvanta-md5: option '--module' needs a PATH (try 'corvanta-md5 --help')" --module

# The default module is the one next to the program.
mkdir "$work/alone"
cp "$bin" "$work/alone/corvanta-md5"
bin_alone="$work/alone/corvanta-md5"
if "$bin_alone" abc >/dev/null 2>&1; then
  failed=$((failed + 1))
  echo "FAIL a client without its module still digested"
else
  passed=$((passed + 1))
fi
cp "$module" "$work/alone/CorvantaMD5.so"
if [ "$("$bin_alone" --dispatch abc 2>&1)" = "D6963F7D90015098" ]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "FAIL the client did not find the module next to it"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
