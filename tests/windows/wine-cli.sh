#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs corvanta-md5.exe under Wine in the suite's prefix and checks what it
# prints, as the Linux client's tests do; Windows ends lines with CR LF,
# which the checks drop.
#   wine-cli.sh beside PREFIX corvanta-md5.exe       the module next to the
#                                                   program, unregistered
#   wine-cli.sh registered PREFIX corvanta-md5.exe   the module found through
#                                                   the registry (--registered)
set -uo pipefail
source "$(dirname "$0")/wine_env.sh"

[ $# -eq 3 ] || { echo "usage: $0 beside|registered PREFIX corvanta-md5.exe" >&2; exit 2; }
mode=$1
wine_env "$2"
exe=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
checks=0
options=()
[ "$mode" = registered ] && options=(--registered)

# check NAME STATUS STDOUT STDERR [ARG...]: standard input from $input,
# by default /dev/null.
check() {
  local name=$1 want_status=$2 want_out=$3 want_err=$4 status
  shift 4
  checks=$((checks + 1))
  "$wine_host" "$exe" "${options[@]}" "$@" <"${input:-/dev/null}" >"$work/out" 2>"$work/err"
  status=$?
  local out err
  out=$(tr -d '\r' <"$work/out")
  err=$(tr -d '\r' <"$work/err")
  if [ "$status" != "$want_status" ] || [ "$out" != "$want_out" ] || [ "$err" != "$want_err" ]; then
    echo "FAIL $name: exit status $status (expected $want_status)"
    echo "  standard output:   [$out]"
    echo "  expected:          [$want_out]"
    echo "  standard error:    [$err]"
    echo "  expected:          [$want_err]"
    failed=$((failed + 1))
  else
    echo "ok   $name"
  fi
}

letters() { head -c "$1" /dev/zero | tr '\0' a; }

release=$(cat "$(dirname "$0")/../../VERSION")
cd "$work" || exit 1
: >empty
printf abc >abc
letters 100000 >a100000
printf abc >"café €.txt"

check "texts" 0 $'E9800998D41D8CD9\nD6963F7D90015098\n525A2F31F96B697D' "" "" abc "message digest"
check "Windows-1252 above 0x7F" 0 "5075EC9B22601339" "" "café €"
# A Windows command line holds at most 32,767 characters, so texts of the
# lengths where MD5 fails cannot be given on it; standard input can.
input=a100000 check "standard input" 0 "80E606AE1AF6D6F2" "" -
check "files" 0 $'E9800998D41D8CD9  empty\nD6963F7D90015098  abc\n80E606AE1AF6D6F2  a100000' "" -f empty abc a100000
check "a file name that is not ASCII" 0 "D6963F7D90015098  café €.txt" "" -f "café €.txt"
check "a missing file" 1 "D6963F7D90015098  abc" "corvanta-md5: missing: no such file" -f missing abc
check "registers" 0 \
  $'D6963F7D90015098\nRegisterA -1739587184\nRegisterB -1336946116\nRegisterC 2101319382\nRegisterD 1920983336' "" \
  --registers abc
check "by dispatch" 0 "D6963F7D90015098" "" --dispatch abc
check "files by dispatch" 0 "D6963F7D90015098  abc" "" --dispatch -f abc

# --standard: the usual digests through the class Digest.
# A TEXT that names a file ("abc" here) is still digested as a text, with a word about -f.
check "--standard" 0 $'900150983cd24fb0d6963f7d28e17f72\nea07bec1f37f4b56ebe368355d1c058f' \
  "corvanta-md5: 'abc' was digested as a text, though it names a file: -f digests the file, and so does corvanta-md5sum" \
  --standard abc muñeca
check "--encoding utf-16le, by dispatch" 0 "ebed9a1d8e316441edb23a11a205df06" "" --dispatch --encoding utf-16le 'muñeca😀'
check "--encoding windows-1252" 0 "bb51823a36210068b2b101aa985fd4c6" "" --encoding windows-1252 "café€"
check "an unknown encoding" 2 "" \
  "corvanta-md5: unknown encoding 'latin-1': it must be utf-8, utf-16le, utf-16be, windows-1252 or ansi (try 'corvanta-md5 --help')" \
  --encoding latin-1 abc
input=a100000 check "--standard of standard input" 0 "1af6d6f2f682f76f80e606aeaaee1680" "" --standard -
standard_files=$(md5sum empty abc a100000 "café €.txt")
check "--standard -f prints md5sum's lines" 0 "$standard_files" "" --standard -f empty abc a100000 "café €.txt"
check "--standard -f on two threads by dispatch" 0 "$standard_files" "" --standard -j 2 --dispatch -f empty abc \
  a100000 "café €.txt"
check "--standard: a missing file" 1 "900150983cd24fb0d6963f7d28e17f72  abc" "corvanta-md5: missing: no such file" \
  --standard -f missing abc
md5sum empty abc a100000 "café €.txt" >standard-list
check "--standard -c checks md5sum's list" 0 $'empty: OK\nabc: OK\na100000: OK\ncafé €.txt: OK' "" \
  --standard -j 2 -c standard-list
md5sum --tag empty abc a100000 "café €.txt" >tagged-list
check "--standard -c checks md5sum --tag's list" 0 $'empty: OK\nabc: OK\na100000: OK\ncafé €.txt: OK' "" \
  --standard -c tagged-list
{ md5sum abc; echo junk; md5sum empty; } >warned-list
checks=$((checks + 1))
warned=$("$wine_host" "$exe" "${options[@]}" --standard -w -c warned-list 2>&1 </dev/null | tr -d '\r')
if [ "$warned" = $'abc: OK\ncorvanta-md5: warned-list: 2: improperly formatted digest line\nempty: OK\ncorvanta-md5: WARNING: 1 line is improperly formatted' ]; then
  echo "ok   -w warns in its place"
else
  echo "FAIL -w warns in its place: [$warned]"
  failed=$((failed + 1))
fi
check "--version prints the release" 0 \
  "corvanta-md5 $release"$'\n'"The component's version record stays 1.0.0.0 (\"1.00\") in every release." "" --version
# One byte more than MD5 takes, in a sparse file.
truncate -s 268435456 over-limit
check "--standard on a file one byte over MD5's limit" 0 "1f5039e50bd66b290c56684d8550c6c2  over-limit" "" \
  --standard -f over-limit
rm -f over-limit
# And one just over 4 GiB: the file's offsets pass 32 bits, in the 32-bit
# module too. md5sum's digest of 2^32 + 1 zero bytes; one mode suffices.
if [ "$mode" = beside ]; then
  truncate -s 4294967297 over-4-GiB
  check "--standard on a file just over 4 GiB" 0 "f18c798ff5d450dfe4d3acdc12b621ff  over-4-GiB" "" \
    --standard -f over-4-GiB
  rm -f over-4-GiB
fi
files=$'E9800998D41D8CD9  empty\nD6963F7D90015098  abc\n80E606AE1AF6D6F2  a100000\nD6963F7D90015098  café €.txt'
check "files on one thread per processor" 0 "$files" "" -j 0 -f empty abc a100000 "café €.txt"
check "files on three threads by dispatch" 0 "$files" "" -j 3 --dispatch -f empty abc a100000 "café €.txt"
wine "$exe" "${options[@]}" -f empty abc a100000 "café €.txt" >list 2>/dev/null </dev/null
check "a list written by -f checks clean" 0 $'empty: OK\nabc: OK\na100000: OK\ncafé €.txt: OK' "" -j 2 -c list
printf ABC >abc
check "a changed file is named" 1 $'empty: OK\nabc: FAILED\na100000: OK\ncafé €.txt: OK' \
  "corvanta-md5: WARNING: 1 computed digest did NOT match" -j 0 -c list

# Files in batches through HashFiles of the class Digest, on one thread and
# on two, each path of the lanes forced in turn: every length up to 200
# bytes and some around the lanes' chunks, with paths that cannot be read
# among them. The lines are md5sum's digests as Md5_File writes them
# (bytes 8 to 11, then 0 to 3, in capitals); the messages those of each
# failing path on its own.
mkdir folder
batch=(missing)
for i in $(seq 0 200) 16383 16384 16385 100000; do
  head -c "$i" /dev/urandom >"n$i"
  batch+=("n$i")
  [ "$i" = 100 ] && batch+=(folder NUL)
done
batch_out=$(md5sum "${batch[@]}" 2>/dev/null | awk '{ d = toupper($1); print substr(d, 17, 8) substr(d, 1, 8) "  " $2 }')
batch_err=$(for name in missing folder NUL; do "$wine_host" "$exe" "${options[@]}" -f "$name" 2>&1 >/dev/null </dev/null; done | tr -d '\r')
for lanes in scalar sse2 avx2 avx512; do
  if ! grep -qw "${lanes/avx512/avx512f}" /proc/cpuinfo && [ "$lanes" != scalar ]; then
    echo "note: this processor lacks $lanes: the $lanes runs digest on the widest narrower path"
  fi
  CORVANTA_MD5_LANES=$lanes check "a batch of files on the $lanes path" 1 "$batch_out" "$batch_err" -f "${batch[@]}"
  CORVANTA_MD5_LANES=$lanes check "batches on two threads on the $lanes path" 1 "$batch_out" "$batch_err" \
    -j 2 --dispatch -f "${batch[@]}"
done

printf abc >abc
# Lines and messages sent to one file keep the order in which they were made.
checks=$((checks + 1))
"$wine_host" "$exe" "${options[@]}" -f abc missing abc >log 2>&1 </dev/null
log=$(tr -d '\r' <log)
if [ "$log" != $'D6963F7D90015098  abc\ncorvanta-md5: missing: no such file\nD6963F7D90015098  abc' ]; then
  echo "FAIL lines and messages in one log: [$log]"
  failed=$((failed + 1))
else
  echo "ok   lines and messages in one log"
fi

# corvanta-md5sum.exe, built beside the client, against md5sum's output on
# the same files; it always uses the module next to it.
md5sum_exe=$(dirname "$exe")/corvanta-md5sum.exe
if [ "$mode" = beside ] && [ -e "$md5sum_exe" ]; then
  names=(empty abc a100000 "café €.txt")
  # sums NAME STATUS ARGS...: corvanta-md5sum.exe ARGS prints what md5sum
  # ARGS prints, its name for md5sum's, and ends with STATUS.
  sums() {
    local name=$1 status=$2 want got
    shift 2
    checks=$((checks + 1))
    want=$(md5sum "$@" 2>&1 </dev/null | sed "s/^md5sum: /corvanta-md5sum: /; s/^Try 'md5sum --help'/Try 'corvanta-md5sum --help'/")
    got=$("$wine_host" "$md5sum_exe" "$@" 2>&1 </dev/null | tr -d '\r')
    local rc=${PIPESTATUS[0]}
    if [ "$got" != "$want" ] || [ "$rc" != "$status" ]; then
      echo "FAIL corvanta-md5sum.exe $name: exit status $rc (expected $status)"
      echo "  output:   [$got]"
      echo "  expected: [$want]"
      failed=$((failed + 1))
    else
      echo "ok   corvanta-md5sum.exe $name"
    fi
  }
  md5sum --tag "${names[@]}" >sums-tagged
  sums "files" 0 "${names[@]}"
  sums "--tag -b" 0 --tag -b "${names[@]}"
  sums "a missing file among others" 1 abc missing empty
  sums "-c of md5sum's lists, both forms" 0 -c standard-list sums-tagged
  sums "-c --quiet" 0 -c --quiet standard-list
  sums "a usage error" 1 --status abc
fi

echo "$mode: $((checks - failed)) passed, $failed failed"
[ "$failed" = 0 ]
