#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one group of checks on corvanta-md5.
# Usage: cli_test.sh BINARY GROUP
# Exits 0 when every check of the group passes, 77 when the group cannot
# run here, 1 otherwise.
set -u
bin=$(realpath "$1")
tree=$(realpath "$(dirname "$0")/../..")
source "$(dirname "$0")/pipe_writer.sh"
group=$2
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
failed=0
checks=0

# check NAME STATUS STDOUT STDERR [ARG...]: runs the client with standard
# input from $input (default /dev/null) and compares its exit status, its
# standard output and its standard error exactly with those given.
check() {
  local name=$1 want_status=$2 want_out=$3 want_err=$4
  shift 4
  "$bin" "$@" <"${input:-/dev/null}" >"$work/out" 2>"$work/err"
  compare "$name" "$?" "$want_status" "$want_out" "$want_err"
}

# check_piped NAME STATUS STDOUT STDERR PRODUCER [ARG...]: the same with
# standard input from the shell command PRODUCER through a pipe.
check_piped() {
  local name=$1 want_status=$2 want_out=$3 want_err=$4 producer=$5
  shift 5
  bash -c "$producer" | "$bin" "$@" >"$work/out" 2>"$work/err"
  compare "$name" "${PIPESTATUS[1]}" "$want_status" "$want_out" "$want_err"
}

compare() {
  local name=$1 status=$2 want_status=$3 want_out=$4 want_err=$5 ok=1
  checks=$((checks + 1))
  printf '%s' "$want_out" >"$work/want_out"
  printf '%s' "$want_err" >"$work/want_err"
  if [ "$status" != "$want_status" ]; then
    echo "FAIL $name: exit status $status, expected $want_status"
    ok=0
  fi
  if ! cmp -s "$work/out" "$work/want_out"; then
    echo "FAIL $name: standard output differs (expected, then got):"
    diff "$work/want_out" "$work/out" | sed 's/^/    /'
    ok=0
  fi
  if ! cmp -s "$work/err" "$work/want_err"; then
    echo "FAIL $name: standard error differs (expected, then got):"
    diff "$work/want_err" "$work/err" | sed 's/^/    /'
    ok=0
  fi
  [ "$ok" = 1 ] || failed=$((failed + 1))
}

letters() { head -c "$1" /dev/zero | tr '\0' a; }

# run_into TAG [ARG...]: runs the client with standard input from $input
# and keeps its output, messages and exit status in $work/TAG.*.
run_into() {
  local tag=$1
  shift
  "$bin" "$@" <"${input:-/dev/null}" >"$work/$tag.out" 2>"$work/$tag.err"
  echo "$?" >"$work/$tag.status"
}

# same NAME TAG1 TAG2: the two runs printed the same, byte for byte, and
# ended with the same status.
same() {
  local name=$1 a=$2 b=$3 ok=1 part
  checks=$((checks + 1))
  for part in out err status; do
    if ! cmp -s "$work/$a.$part" "$work/$b.$part"; then
      echo "FAIL $name: the $part differs:"
      diff "$work/$a.$part" "$work/$b.$part" | head -20 | sed 's/^/    /'
      ok=0
    fi
  done
  if [ ! -s "$work/$a.out" ]; then
    echo "FAIL $name: nothing was printed"
    ok=0
  fi
  [ "$ok" = 1 ] || failed=$((failed + 1))
}

E=corvanta-md5

group_texts() {
  check "one text" 0 $'D6963F7D90015098\n' "" abc
  check "texts of the string table" 0 \
    $'E9800998D41D8CD9\n31C399E20CC175B9\nD6963F7D90015098\n525A2F31F96B697D\n7DFB496CC3FCD3D7\n' "" \
    "" a abc "message digest" abcdefghijklmnopqrstuvwxyz
  check "letters at the record edges" 0 \
    $'35855295EF1772B6\n4C6C19703B0C8AC7\n550606BEB06521F3\n5A4A0363014842D4\nCB859ADAC743A45E\n93D02180E510683B\n' "" \
    "$(letters 55)" "$(letters 56)" "$(letters 63)" "$(letters 64)" "$(letters 65)" "$(letters 128)"
  check "the longest text" 0 $'0E26DBCFF92977CA\n' "" "$(letters 32767)"
  check "a text one byte too long, between two that digest" 1 $'D6963F7D90015098\n31C399E20CC175B9\n' \
    "$E: error 6: Overflow"$'\n' abc "$(letters 32768)" a
  # "café €" is 63 61 66 E9 20 80 in Windows-1252; U+4E2D is not in it and becomes "?".
  check "Windows-1252 above 0x7F" 0 $'5075EC9B22601339\n' "" "café €"
  check "a character outside Windows-1252" 0 $'2671125AD1457B72\n' "" "中"
  # A TEXT must be characters: bytes that are not UTF-8 are refused before
  # anything is digested, each shown as \xHH.
  check "a TEXT that is not UTF-8 is refused" 2 "" \
    "$E: the TEXT 'caf\\xE9' is not UTF-8: its bytes stand for no characters (try 'corvanta-md5 --help')"$'\n' \
    abc $'caf\xe9'
  check "a byte that starts nothing, after --" 2 "" \
    "$E: the TEXT '\\xFF€' is not UTF-8: its bytes stand for no characters (try 'corvanta-md5 --help')"$'\n' -- $'\xff€'
  check "texts that look like options after --" 0 $'C9980B0F5338B151\n61D16E63336D5EBC\n' "" -- -f -
  check "registers after a text" 0 \
    $'D6963F7D90015098\nRegisterA -1739587184\nRegisterB -1336946116\nRegisterC 2101319382\nRegisterD 1920983336\n' "" \
    --registers abc
  check "registers after the empty text" 0 \
    $'E9800998D41D8CD9\nRegisterA -645128748\nRegisterB 78774415\nRegisterC -1744207639\nRegisterD 2118318316\n' "" \
    "" --registers
}

group_files() {
  local d=$work
  : >"$d/empty"
  printf abc >"$d/abc"
  for n in 63 64 65 127 128 32767 100000; do letters "$n" >"$d/a$n"; done
  printf "$(printf '\\%03o' $(seq 0 255))" >"$d/bytes"
  cd "$d" || exit 1
  check "the files of the file table" 0 \
    $'E9800998D41D8CD9  empty\nD6963F7D90015098  abc\n550606BEB06521F3  a63\n5A4A0363014842D4  a64\nCB859ADAC743A45E  a65\nA287641F020406E1  a127\n93D02180E510683B  a128\n' \
    "" -f empty abc a63 a64 a65 a127 a128
  check "a file of more than 32,767 bytes, and --file" 0 \
    "0E26DBCFF92977CA  $d/a32767"$'\n'"80E606AE1AF6D6F2  $d/a100000"$'\n' "" --file "$d/a32767" "$d/a100000"
  check "bytes 0x00 to 0xFF" 0 "63BFAA9EE2C865DB  $d/bytes"$'\n' "" -f "$d/bytes"
  check "registers after a file" 0 \
    "D6963F7D90015098  $d/abc"$'\n'$'RegisterA -1739587184\nRegisterB -1336946116\nRegisterC 2101319382\nRegisterD 1920983336\n' "" \
    -f "$d/abc" --registers
  mkdir "$d/dir"
  printf abc >"$d/dir/café €.txt"
  cd "$d/dir" || exit 1
  check "a name that is not ASCII" 0 $'D6963F7D90015098  café €.txt\n' "" -f "café €.txt"
  # A name that is not UTF-8 names its own file, not one whose name has
  # U+FFFD (EF BF BD) for the byte, and is printed as it is.
  printf abc >"$d/dir/bad"$'\xff'
  printf xyz >"$d/dir/bad"$'\xef\xbf\xbd'
  check "a name that is not UTF-8" 1 $'D6963F7D90015098  bad\xff\nD6963F7D90015098  bad\xff\n' \
    "$E: bad"$'\xfe'": no such file"$'\n' -f $'bad\xff' $'bad\xfe' -j 2 $'bad\xff'
  check "a name that is not UTF-8, by dispatch" 0 $'D6963F7D90015098  bad\xff\n' "" --dispatch -f $'bad\xff'
  # An overlong form (C0 AF is "/" written long) is bytes, not a folder.
  mkdir "$d/dir/"$'\xc0\xaf'
  printf abc >"$d/dir/"$'\xc0\xaf/x'
  check "a folder whose name is not UTF-8" 0 $'D6963F7D90015098  \xc0\xaf/x\n' "" -f $'\xc0\xaf/x'
  cd / || exit 1
  truncate -s 268435455 "$d/longest"
  truncate -s 268435456 "$d/too-long"
  check "sparse files at the limit" 1 "D2620C8F11049CCF  $d/longest"$'\n' \
    "$E: $d/too-long: larger than 268,435,455 bytes"$'\n' -f "$d/longest" "$d/too-long"
}

group_failures() {
  local d=$work
  printf abc >"$d/abc"
  mkfifo "$d/fifo"
  check "each failed file is named with its reason and the others are still digested" 1 \
    "D6963F7D90015098  $d/abc"$'\n'"D6963F7D90015098  $d/abc"$'\n' \
    "$E: $d/missing: no such file"$'\n'"$E: $d: not a regular file"$'\n'"$E: : no such file"$'\n'"$E: /dev/null: not a regular file"$'\n'"$E: $d/fifo: not a regular file"$'\n'"$E: $d/abc/x: no such file"$'\n' \
    -f "$d/missing" "$d/abc" "$d" "" /dev/null "$d/fifo" "$d/abc/x" "$d/abc"
  local long
  long=$(letters 300)
  check "a name longer than the system takes" 1 "" "$E: $long: name too long"$'\n' -f "$long"
  # This file reports the length 0 but reads on far past the limit.
  if [ -r /proc/self/pagemap ] && [ "$(head -c 8 /proc/self/pagemap | wc -c)" = 8 ]; then
    check "a file that reads past the limit that it does not report" 1 "" \
      "$E: /proc/self/pagemap: larger than 268,435,455 bytes"$'\n' -f /proc/self/pagemap
  fi
  # Reading this process's own memory from address 0 opens but fails.
  if ! head -c 1 /proc/self/mem >/dev/null 2>&1 && [ -e /proc/self/mem ]; then
    check "a read that fails" 1 "" "$E: /proc/self/mem: read error"$'\n' -f /proc/self/mem
  fi
}

# Lines and messages written to one file keep the order in which they
# were made.
group_order() {
  cd "$work" || exit 1
  printf abc >abc
  printf 'D6963F7D90015098  abc\nD6963F7D90015098  missing\n' >list
  local digested="D6963F7D90015098  abc"$'\n'"$E: missing: no such file"$'\n'"D6963F7D90015098  abc"$'\n'
  in_one_log "-f into one log" 1 "$digested" -f abc missing abc
  in_one_log "-j 3 -f into one log" 1 "$digested" -j 3 -f abc missing abc
  # A warning of -w comes after the results of the lines before it.
  printf 'D6963F7D90015098  abc\njunk\nD6963F7D90015098  abc\n' >warned
  in_one_log "-w -c into one log" 0 \
    $'abc: OK\n'"$E: warned: 2: improperly formatted digest line"$'\nabc: OK\n'"$E: WARNING: 1 line is improperly formatted"$'\n' \
    -w -c warned
  in_one_log "-c into one log" 1 \
    $'abc: OK\n'"$E: missing: no such file"$'\nmissing: FAILED open or read\n'"$E: WARNING: 1 listed file could not be read"$'\n' \
    -c list
}

# in_one_log NAME STATUS LOG [ARG...]: the client's output and messages,
# both sent to one file, are LOG.
in_one_log() {
  local name=$1 want_status=$2 want_log=$3
  shift 3
  "$bin" "$@" >"$work/out" 2>&1 </dev/null
  local status=$?
  : >"$work/err"
  compare "$name" "$status" "$want_status" "$want_log" ""
}

group_permission() {
  printf abc >"$work/secret"
  chmod 000 "$work/secret"
  chmod 755 "$work"
  local runner=() client=$bin
  if [ "$(id -u)" = 0 ]; then
    # Root reads everything: run the client as "nobody" instead. The build
    # tree may lie in a folder that "nobody" cannot enter (a clone in root's
    # home), so the client runs from a copy beside a copy of its module.
    mkdir "$work/client"
    cp "$bin" "$(dirname "$bin")/CorvantaMD5.so" "$work/client/" || { echo "FAIL: cannot copy the client"; exit 1; }
    chmod -R a+rX "$work/client"
    client=$work/client/$(basename "$bin")
    runner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    "${runner[@]}" "$client" --version >/dev/null 2>&1 || { echo "SKIP: cannot run the client as nobody"; exit 77; }
  elif head -c 1 "$work/secret" >/dev/null 2>&1; then
    echo "SKIP: read permission cannot be taken away here"
    exit 77
  fi
  "${runner[@]}" "$client" -f "$work/secret" >"$work/out" 2>"$work/err" </dev/null
  compare "a file without read permission" "$?" 1 "" "$E: $work/secret: permission denied"$'\n'
  "${runner[@]}" "$client" --standard -f "$work/secret" >"$work/out" 2>"$work/err" </dev/null
  compare "a file without read permission, with --standard" "$?" 1 "" "$E: $work/secret: permission denied"$'\n'
}

group_standard_input() {
  local d=$work
  letters 100000 >"$d/a100000"
  check_piped "no argument with a pipe on standard input" 0 $'D6963F7D90015098\n' "" "printf abc"
  input=$d/a100000 check "- with more than one piece" 0 $'80E606AE1AF6D6F2\n' "" -
  check "empty standard input" 0 $'E9800998D41D8CD9\n' "" -
  check_piped "- among texts" 0 $'D6963F7D90015098\n525A2F31F96B697D\n31C399E20CC175B9\n' "" \
    "printf 'message digest'" abc - a
  check_piped "- among files" 0 $'D6963F7D90015098  -\n' "" "printf abc" -f -
  check_piped "-f alone reads a pipe" 0 $'D6963F7D90015098  -\n' "" "printf abc" -f
  check_piped "registers after standard input" 0 \
    $'D6963F7D90015098\nRegisterA -1739587184\nRegisterB -1336946116\nRegisterC 2101319382\nRegisterD 1920983336\n' "" \
    "printf abc" --registers
  check_piped "the longest input" 0 $'D2620C8F11049CCF\n' "" "head -c 268435455 /dev/zero"
  check_piped "one byte too many" 1 "" "$E: standard input: larger than 268,435,455 bytes"$'\n' \
    "head -c 268435456 /dev/zero"
}

group_options() {
  # The release's version, read from VERSION when the client was built; the
  # component's version record is not the release's.
  check "--version" 0 "corvanta-md5 $(cat "$tree/VERSION")"$'\n'"The component's version record stays 1.0.0.0 (\"1.00\") in every release."$'\n' \
    "" --version
  checks=$((checks + 1))
  "$bin" --help >"$work/out" 2>"$work/err" </dev/null
  local status=$?
  if [ "$status" != 0 ] || ! head -n 1 "$work/out" | grep -q '^Usage: corvanta-md5 ' || [ -s "$work/err" ] ||
    ! grep -q -- '--registers' "$work/out"; then
    echo "FAIL --help: exit status $status, output:"
    cat "$work/out" "$work/err"
    failed=$((failed + 1))
  fi
  local option status
  for option in --help --version; do
    "$bin" "$option" >/dev/full 2>"$work/err" </dev/null
    status=$?
    : >"$work/out"
    compare "$option to a full device" "$status" 1 "" "$E: write error"$'\n'
  done
  check "an unknown option" 2 "" "$E: unknown option '-x' (try 'corvanta-md5 --help')"$'\n' -x abc
  check "an unknown long option" 2 "" "$E: unknown option '--bogus' (try 'corvanta-md5 --help')"$'\n' abc --bogus
  # A terminal on standard input: nothing to digest is a usage error.
  if script -qec true /dev/null </dev/null >/dev/null 2>&1; then
    script -qec "'$bin' >'$work/out' 2>'$work/err'" /dev/null </dev/null >/dev/null
    compare "no argument on a terminal" "$?" 2 "" "$E: no TEXT, FILE or '-' given (try 'corvanta-md5 --help')"$'\n'
    script -qec "'$bin' -f >'$work/out' 2>'$work/err'" /dev/null </dev/null >/dev/null
    compare "-f without a file on a terminal" "$?" 2 "" "$E: no FILE given (try 'corvanta-md5 --help')"$'\n'
  fi
}

# --standard: the usual MD5 digests through the class Digest, set beside
# md5sum's.
group_standard() {
  local d=$work
  : >"$d/empty"
  printf abc >"$d/abc"
  letters 100000 >"$d/a100000"
  printf "$(printf '\\%03o' $(seq 0 255))" >"$d/bytes"
  printf x >"$d/back\\slash"
  printf y >"$d/new"$'\n'"line"
  cd "$d" || exit 1
  local names=(empty abc a100000 bytes 'back\slash' $'new\nline')
  md5sum "${names[@]}" >"$d/md5sum.out"
  "$bin" --standard -f "${names[@]}" >"$d/out" 2>"$d/err" </dev/null
  compare "--standard -f prints md5sum's lines" "$?" 0 "$(cat "$d/md5sum.out")"$'\n' ""
  "$bin" --standard --dispatch -f "${names[@]}" >"$d/out" 2>"$d/err" </dev/null
  compare "--standard -f by dispatch" "$?" 0 "$(cat "$d/md5sum.out")"$'\n' ""
  # The TEXTs are digested where no file bears their names (see below).
  mkdir "$d/texts"
  cd "$d/texts" || exit 1
  # RFC 1321's texts, then "muñeca" as UTF-8, the default encoding.
  local rfc=$'d41d8cd98f00b204e9800998ecf8427e\n0cc175b9c0f1b6a831c399e269772661\n900150983cd24fb0d6963f7d28e17f72\nf96b697d7cb7938d525a2f31aaf161d0\nc3fcd3d76192e4007dfb496cca67e13b\nd174ab98d277d9f5a5611c2c9f419d9f\n57edf4a22be3c955ac49da2e2107b67a\n'
  local texts=("" a abc "message digest" abcdefghijklmnopqrstuvwxyz
    ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789
    12345678901234567890123456789012345678901234567890123456789012345678901234567890)
  check "RFC 1321's texts" 0 "$rfc" "" --standard "${texts[@]}"
  check "RFC 1321's texts by dispatch" 0 "$rfc" "" --standard --dispatch "${texts[@]}"
  check "a text as UTF-8" 0 $'ea07bec1f37f4b56ebe368355d1c058f\n' "" --standard muñeca
  check "texts longer than MD5 takes" 0 "$(letters 40000 | md5sum | cut -c1-32)"$'\n' "" --standard "$(letters 40000)"
  # One text in each encoding: each digest is md5sum's of iconv's bytes of
  # the text. A character beyond U+FFFF is a surrogate pair in UTF-16; "€"
  # is byte 0x80 in Windows-1252, the ANSI code page on Linux, where "中"
  # has no byte and becomes "?", as MD5 converts it.
  local encoding text digest
  while read -r encoding text digest; do
    check "--encoding $encoding" 0 "$digest"$'\n' "" --encoding "$encoding" "$text"
  done <<'TABLE'
utf-8 muñeca😀 f38273326836c26ac40f586c9eef9378
UTF-16LE muñeca😀 ebed9a1d8e316441edb23a11a205df06
utf-16be muñeca😀 84a87356c47fea6f816f5db9fdaebbc4
Windows-1252 café€ bb51823a36210068b2b101aa985fd4c6
ansi café€ bb51823a36210068b2b101aa985fd4c6
ansi 中 d1457b72c3fb323a2671125aef3eab5d
TABLE
  check "--encoding=NAME, with --standard and by dispatch" 0 $'ebed9a1d8e316441edb23a11a205df06\n' "" \
    --standard --dispatch --encoding=utf-16le 'muñeca😀'
  check "an unknown encoding" 2 "" \
    "$E: unknown encoding 'latin-1': it must be utf-8, utf-16le, utf-16be, windows-1252 or ansi (try 'corvanta-md5 --help')"$'\n' \
    --encoding latin-1 abc
  check "--encoding without a NAME" 2 "" "$E: option '--encoding' needs a NAME (try 'corvanta-md5 --help')"$'\n' \
    abc --encoding
  check "--encoding with -f" 2 "" \
    "$E: '--encoding' says how a TEXT becomes bytes, so it does not go with '-f' (try 'corvanta-md5 --help')"$'\n' \
    --encoding utf-8 -f abc
  check "--encoding with -c" 2 "" \
    "$E: '--encoding' says how a TEXT becomes bytes, so it does not go with '-c' (try 'corvanta-md5 --help')"$'\n' \
    --encoding utf-8 -c abc
  check "--standard with --registers" 2 "" \
    "$E: '--registers' reads the words of the 16-digit digest, so it does not go with '--standard' (try 'corvanta-md5 --help')"$'\n' \
    --standard --registers abc
  checks=$((checks + 1))
  if ! "$bin" --help </dev/null | tr -s ' \n' ' ' | grep -q -- '--standard print the usual 32-digit lowercase MD5 digest instead, made by the component'"'"'s class Digest (CorvantaMD5.Digest)'; then
    echo "FAIL --help does not say how --standard is made"
    failed=$((failed + 1))
  fi
  cd "$d" || exit 1
  # A TEXT that names a file is still a text, with a word about -f.
  check "a TEXT that names a file" 0 $'900150983cd24fb0d6963f7d28e17f72\n' "$E: 'abc' was digested as a text, though it names a file: -f digests the file, and so does corvanta-md5sum"$'\n' \
    --standard abc
  in_one_log "the word comes after the TEXT's digest" 0 \
    $'0cc175b9c0f1b6a831c399e269772661\n900150983cd24fb0d6963f7d28e17f72\n'"$E: 'abc' was digested as a text, though it names a file: -f digests the file, and so does corvanta-md5sum"$'\n'$'d41d8cd98f00b204e9800998ecf8427e\n' \
    --standard a abc ""
  # Standard input is fed in pieces, of any number of bytes.
  check_piped "--standard of standard input" 0 $'900150983cd24fb0d6963f7d28e17f72\n' "" "printf abc" --standard
  check_piped "--standard -f of standard input, by dispatch" 0 $'09f901b937edaf5a12718c4753f563f4  -\n' "" \
    "head -c 600000 /dev/zero | tr '\\0' a" --standard --dispatch -f -
  check_piped "--standard of more standard input than MD5 takes" 0 $'1f5039e50bd66b290c56684d8550c6c2\n' "" \
    "head -c 268435456 /dev/zero" --standard
  # A file without a digest gets the words it gets without --standard; a
  # FIFO without a writer is refused at once.
  mkfifo "$d/fifo"
  check "--standard names each failed file with its reason" 1 \
    $'900150983cd24fb0d6963f7d28e17f72  abc\n900150983cd24fb0d6963f7d28e17f72  abc\n' \
    "$E: missing: no such file"$'\n'"$E: $d: not a regular file"$'\n'"$E: : no such file"$'\n'"$E: /dev/null: not a regular file"$'\n'"$E: fifo: not a regular file"$'\n'"$E: abc/x: no such file"$'\n'"$E: $(letters 300): name too long"$'\n' \
    --standard -f missing abc "$d" "" /dev/null fifo abc/x abc "$(letters 300)"
  if ! head -c 1 /proc/self/mem >/dev/null 2>&1 && [ -e /proc/self/mem ]; then
    check "--standard: a read that fails" 1 "" "$E: /proc/self/mem: read error"$'\n' --standard -f /proc/self/mem
  fi
  local many=() i
  for i in $(seq 1 30); do
    letters $((i * 4099)) >"f$i"
    many+=("f$i")
  done
  many+=(missing f1)
  run_into serial --standard -f "${many[@]}"
  run_into jobs -j 0 --standard -f "${many[@]}"
  same "--standard -j 0 -f prints what --standard -f prints" serial jobs
  run_into jobs_dispatch -j 4 --dispatch --standard -f "${many[@]}"
  same "--standard -j 4 -f by dispatch" serial jobs_dispatch
}

# --standard -c checks the lists that md5sum writes.
group_standard_check() {
  cd "$work" || exit 1
  : >empty
  printf abc >abc
  letters 100000 >a100000
  printf x >'back\slash'
  printf y >$'new\nline'
  printf w >'café €'
  md5sum empty abc a100000 'back\slash' $'new\nline' 'café €' >list
  local all_ok=$'empty: OK\nabc: OK\na100000: OK\n\\back\\\\slash: OK\n\\new\\nline: OK\ncafé €: OK\n'
  check "md5sum's list checks clean" 0 "$all_ok" "" --standard -c list
  check "md5sum's list on four threads, by dispatch" 0 "$all_ok" "" --standard -j 4 --dispatch -c list
  # The BSD form that md5sum --tag writes, its escapes too, mixed with the GNU form.
  md5sum --tag empty abc a100000 'back\slash' $'new\nline' 'café €' >tagged
  check "md5sum --tag's list checks clean" 0 "$all_ok" "" --standard -c tagged
  check "md5sum --tag's list on four threads" 0 "$all_ok" "" --standard -j 4 -c tagged
  { md5sum --tag abc; md5sum abc; md5sum --tag 'back\slash'; } >mixed
  check "both forms in one list" 0 $'abc: OK\nabc: OK\n\\back\\\\slash: OK\n' "" --standard -c mixed
  {
    echo "MD5 (abc) = 900150983cd24fb0d6963f7d28e17f72"
    echo "MD5 (abc) = 900150983cd24fb0d6963f7d28e17f7"  # 31 digits
    echo "MD5 (abc)= 900150983cd24fb0d6963f7d28e17f72"  # no space before "="
    echo "MD5  (abc) = 900150983cd24fb0d6963f7d28e17f72"
    echo "MD5 () = 900150983cd24fb0d6963f7d28e17f72"    # no name
    echo "\\MD5 (a\\q) = 900150983cd24fb0d6963f7d28e17f72" # an escape that means nothing
    echo "SHA1 (abc) = 900150983cd24fb0d6963f7d28e17f72"
  } >bsd-malformed
  check "BSD lines that are not well formed" 0 $'abc: OK\n' \
    "$E: WARNING: 6 lines are improperly formatted"$'\n' --standard -c bsd-malformed
  # Each warning of -w comes after the results of the lines before it.
  { md5sum abc empty; echo junk; md5sum abc; } >warned
  in_one_log "-w warns in its place among the results" 0 \
    $'abc: OK\nempty: OK\n'"$E: warned: 3: improperly formatted digest line"$'\nabc: OK\n'"$E: WARNING: 1 line is improperly formatted"$'\n' \
    --standard -w -c warned
  "$bin" --standard -f empty abc a100000 'back\slash' $'new\nline' 'café €' >ours </dev/null
  check "a list written by --standard -f checks clean" 0 "$all_ok" "" --standard -c ours
  {
    echo "900150983CD24FB0D6963F7D28E17F72 *abc"
    printf '900150983cd24fb0d6963f7d28e17f72  abc\r\n'
  } >variants
  check "uppercase digits, the binary mark and CR LF" 0 $'abc: OK\nabc: OK\n' "" --standard -c variants
  printf ABC >abc
  rm a100000
  check "a changed and a missing file" 1 \
    $'empty: OK\nabc: FAILED\na100000: FAILED open or read\n\\back\\\\slash: OK\n\\new\\nline: OK\ncafé €: OK\n' \
    $'corvanta-md5: a100000: no such file\ncorvanta-md5: WARNING: 1 listed file could not be read\ncorvanta-md5: WARNING: 1 computed digest did NOT match\n' \
    --standard -c list
  printf abc >abc
  # The lines of the 16-digit digest text are not md5sum's, and the other
  # way round.
  printf 'D6963F7D90015098  abc\n' >short
  check "a list of 16-digit lines under --standard" 1 "" \
    "$E: short: no properly formatted digest lines found"$'\n' --standard -c short
  check "md5sum's list without --standard" 1 "" "$E: variants: no properly formatted digest lines found"$'\n' \
    -c variants
  check "--standard -c --registers" 2 "" \
    "$E: '-c' prints no digests, so '--registers' does not go with it (try 'corvanta-md5 --help')"$'\n' \
    --standard --registers -c list
}

# --standard digests files of any size: sparse files just over the
# 268,435,455 bytes that MD5 takes, and just over 4 GiB.
group_standard_large() {
  local d=$work
  truncate -s 268435456 "$d/over-limit"
  md5sum "$d/over-limit" >"$d/list"
  check "--standard on a file one byte over MD5's limit" 0 "$(cat "$d/list")"$'\n' "" --standard -f "$d/over-limit"
  check "--standard -c of md5sum's line for it" 0 "$d/over-limit: OK"$'\n' "" --standard -c "$d/list"
  # md5sum takes seconds over 4 GiB; its digest of 2^32 + 1 zero bytes:
  truncate -s 4294967297 "$d/over-4-GiB"
  check "--standard on a file just over 4 GiB" 0 "f18c798ff5d450dfe4d3acdc12b621ff  $d/over-4-GiB"$'\n' "" \
    --standard -f "$d/over-4-GiB"
}

group_check() {
  local d=$work
  cd "$d" || exit 1
  : >empty
  printf abc >abc
  letters 100000 >a100000
  printf x >'back\slash'
  printf y >$'new\nline'
  printf z >$'carriage\rreturn'
  printf w >'café €'
  "$bin" -f empty abc a100000 'back\slash' $'new\nline' $'carriage\rreturn' 'café €' >list </dev/null
  check "-f escapes the names that need it" 0 \
    $'E9800998D41D8CD9  empty\nD6963F7D90015098  abc\n80E606AE1AF6D6F2  a100000\n\\F5C8564E9DD4E461  back\\\\slash\n\\2E48592241529076  new\\nline\n\\D676C1B8FBADE9E3  carriage\\rreturn\nAB27F4E7F1290186  café €\n' \
    "" -f empty abc a100000 'back\slash' $'new\nline' $'carriage\rreturn' 'café €'
  local all_ok=$'empty: OK\nabc: OK\na100000: OK\n\\back\\\\slash: OK\n\\new\\nline: OK\n\\carriage\\rreturn: OK\ncafé €: OK\n'
  check "a list written by -f checks clean" 0 "$all_ok" "" -c list
  input=list check "- as the list" 0 "$all_ok" "" --check -
  check "--quiet prints nothing when all match" 0 "" "" -c --quiet list
  check "--status prints nothing when all match" 0 "" "" -c --status list
  {
    echo "d6963f7d90015098 *abc"
    printf 'D6963F7D90015098  abc\r\n'
  } >variants
  check "lowercase digits, the binary mark and CR LF" 0 $'abc: OK\nabc: OK\n' "" -c variants

  printf ABC >abc
  rm a100000
  local mixed=$'empty: OK\nabc: FAILED\na100000: FAILED open or read\n\\back\\\\slash: OK\n\\new\\nline: OK\n\\carriage\\rreturn: OK\ncafé €: OK\n'
  local warned=$'corvanta-md5: a100000: no such file\ncorvanta-md5: WARNING: 1 listed file could not be read\ncorvanta-md5: WARNING: 1 computed digest did NOT match\n'
  check "a changed and a missing file are named" 1 "$mixed" "$warned" -c list
  check "--quiet prints only the failures" 1 $'abc: FAILED\na100000: FAILED open or read\n' "$warned" -c --quiet list
  check "--status prints only why a file could not be read" 1 "" $'corvanta-md5: a100000: no such file\n' \
    -c --status list
  printf abc >abc

  # Each of these lines is not well formed.
  {
    echo "D6963F7D9001509  abc"     # 15 digits
    echo "D6963F7D900150988  abc"   # 17 digits
    echo "D6963F7D9001509G  abc"    # not a hexadecimal digit
    echo "D6963F7D90015098 abc"     # one space
    echo "D6963F7D90015098  "       # no name
    echo "\\D6963F7D90015098  a\\bc" # an escape that means nothing
    echo "\\D6963F7D90015098  abc\\" # a backslash at the end
    echo ""
    echo "RegisterA -1739587184"
  } >malformed
  printf 'D6963F7D90015098  abc\n2DB5E8C2AD5D1D35  abc' >>malformed
  local nine=$'corvanta-md5: WARNING: 9 lines are improperly formatted\n'
  check "lines that are not well formed are counted" 1 $'abc: OK\nabc: FAILED\n' \
    "${nine}corvanta-md5: WARNING: 1 computed digest did NOT match"$'\n' -c malformed
  head -n 10 malformed >malformed-ok
  check "they do not fail the check" 0 $'abc: OK\n' "$nine" -c malformed-ok
  check "--strict fails on them" 1 $'abc: OK\n' "$nine" -c --strict malformed-ok
  local numbered=""
  for n in 1 2 3 4 5 6 7 8 9; do numbered+="corvanta-md5: malformed-ok: $n: improperly formatted digest line"$'\n'; done
  check "--warn names each with its line" 0 $'abc: OK\n' "$numbered$nine" -c --warn malformed-ok
  head -n 9 malformed >nothing-well-formed
  check "a list without a well-formed line" 1 "" \
    $'corvanta-md5: nothing-well-formed: no properly formatted digest lines found\n' -c nothing-well-formed
  check "a list that is not there, then one that checks" 1 $'abc: OK\nabc: OK\n' \
    $'corvanta-md5: missing-list: no such file\n' -c variants missing-list

  # A LIST is read from any file that reads, as md5sum reads it.
  printf 'D6963F7D90015098  abc\n' >one
  mkfifo fifo
  (cat one >fifo &)
  check "a LIST on a FIFO" 0 $'abc: OK\n' "" -c fifo
  "$bin" -c <(cat one) >"$work/out" 2>"$work/err" </dev/null
  compare "a LIST through process substitution" "$?" 0 $'abc: OK\n' ""
  check_piped "a LIST on /dev/stdin through a pipe" 0 $'abc: OK\n' "" "cat one" -c /dev/stdin
  check "a LIST that is a device and empty" 1 "" "$E: /dev/null: no properly formatted digest lines found"$'\n' \
    -c /dev/null
  check "a LIST that is a folder" 1 "" "$E: .: not a regular file"$'\n' -c .
  # A LIST on a pipe is checked as its lines come: its writer sends the
  # second line only once the result of the first is out (or 10 s passed).
  rm -f "$work/late" "$work/piped"
  write_after_result "D6963F7D90015098  abc" "E9800998D41D8CD9  empty" "$work/piped" "abc: OK" "$work/late" |
    "$bin" -c - >"$work/piped" 2>"$work/err"
  local piped_status=${PIPESTATUS[1]}
  cp "$work/piped" "$work/out"
  compare "a LIST on a pipe is checked as it comes" "$piped_status" 0 $'abc: OK\nempty: OK\n' ""
  if [ -e "$work/late" ]; then
    echo "FAIL a LIST on a pipe: no result before the pipe closed"
    failed=$((failed + 1))
  fi

  # A NUL ends no name: the line is not well formed, and -w names it.
  printf 'D6963F7D90015098  abc\0junk\nD6963F7D90015098  abc\n' >nul
  check "a NUL in a listed name" 0 $'abc: OK\n' \
    "$E: nul: 1: improperly formatted digest line"$'\n'"$E: WARNING: 1 line is improperly formatted"$'\n' -c -w nul
  printf 'D6963F7D90015098  abc\0\n' >nul-only
  check "a NUL in the only listed name" 1 "" "$E: nul-only: no properly formatted digest lines found"$'\n' -c nul-only

  # A listed name that is not UTF-8 names its own file.
  printf abc >$'bad\xff'
  printf xyz >$'bad\xef\xbf\xbd'
  printf 'D6963F7D90015098  bad\xff\n' >bad-list
  check "a listed name that is not UTF-8" 0 $'bad\xff: OK\n' "" -c bad-list

  check "--quiet without -c" 2 "" "$E: option '--quiet' works only with '-c' (try 'corvanta-md5 --help')"$'\n' \
    --quiet -f abc
  check "-c with -f" 2 "" "$E: '-c' and '-f' exclude each other (try 'corvanta-md5 --help')"$'\n' -c -f list
}

# Many files on many threads print what one at a time prints.
group_jobs() {
  local d=$work i
  cd "$d" || exit 1
  local names=()
  for i in $(seq 1 40); do
    letters $((i * 997)) >"f$i"
    names+=("f$i")
  done
  names+=(missing . f1 'f 2')
  printf abc >'f 2'
  run_into serial -f "${names[@]}"
  run_into zero -j 0 -f "${names[@]}"
  same "-j 0 -f prints exactly what -f prints" serial zero
  run_into three --jobs 3 -f "${names[@]}"
  same "--jobs 3" serial three
  run_into many --jobs=64 -f "${names[@]}"
  same "more threads than files" serial many
  run_into spread -j 16 -f "${names[@]}"
  same "-j 16: shares of 3 and 2 files, one to each thread" serial spread
  run_into registers --registers -f "${names[@]}"
  run_into registers_jobs -j7 --registers -f "${names[@]}"
  same "-j with --registers" registers registers_jobs
  run_into standard --standard -f "${names[@]}"
  run_into standard_jobs -j7 --standard -f "${names[@]}"
  same "-j with --standard" standard standard_jobs
  run_into dispatch --dispatch -f "${names[@]}"
  run_into dispatch_jobs -j 5 --dispatch -f "${names[@]}"
  same "-j by dispatch" dispatch dispatch_jobs
  "$bin" -f "${names[@]}" >list 2>/dev/null </dev/null
  printf x >>f7
  run_into check -c list
  run_into check_jobs -j 0 -c list
  same "-j 0 -c checks as -c does" check check_jobs
  check_piped "standard input keeps its place among the files" 0 \
    $'D6963F7D90015098  f 2\n525A2F31F96B697D  -\nD6963F7D90015098  f 2\nE9800998D41D8CD9  -\n' "" \
    "printf 'message digest'" -j 4 -f 'f 2' - 'f 2' -
  check "a number of jobs that is not one" 2 "" \
    "$E: the number of jobs must be 0 to 1024, not 'x' (try 'corvanta-md5 --help')"$'\n' -j x -f f1
  check "too many jobs" 2 "" \
    "$E: the number of jobs must be 0 to 1024, not '1025' (try 'corvanta-md5 --help')"$'\n' -j 1025 -f f1
  check "-j without a number" 2 "" "$E: option '-j' needs a number N (try 'corvanta-md5 --help')"$'\n' -f f1 -j
}

# one_by_one TAG [OPTION...] -- FILE...: runs the client once for each
# file, as `OPTION... -f FILE` (one file, which the client digests on its
# own), and keeps the lines, the messages and the worst exit status in
# $work/TAG.*: what one run on all the files must print.
one_by_one() {
  local tag=$1 options=() status=0 file rc
  shift
  while [ "$1" != -- ]; do
    options+=("$1")
    shift
  done
  shift
  : >"$work/$tag.out"
  : >"$work/$tag.err"
  for file in "$@"; do
    "$bin" "${options[@]}" -f "$file" </dev/null >>"$work/$tag.out" 2>>"$work/$tag.err"
    rc=$?
    if [ "$rc" -gt "$status" ]; then status=$rc; fi
  done
  echo "$status" >"$work/$tag.status"
}

# Runs of files digested in batches, on one thread and on several, print
# what each file on its own prints: every length up to 200 bytes and
# around the lanes' chunks, files that cannot be read among them, and a
# file just over the largest that the class MD5 takes.
group_batches() {
  local d=$work i names=()
  cd "$d" || exit 1
  for i in $(seq 0 200) 16383 16384 16385 65536 1000000; do
    head -c "$i" /dev/urandom >"n$i"
    names+=("n$i")
  done
  mkfifo fifo
  mkdir folder
  truncate -s 268435456 over-the-limit
  names=(missing "${names[@]:0:100}" fifo folder /dev/null over-the-limit "${names[@]:100}" "name with spaces")
  printf abc >"name with spaces"
  one_by_one alone -- "${names[@]}"
  run_into batch -f "${names[@]}"
  same "a batch prints what each file on its own prints" alone batch
  run_into batch_jobs -j 4 -f "${names[@]}"
  same "batches on 4 threads" alone batch_jobs
  for lanes in scalar sse2 avx2 avx512; do
    if ! grep -qw "${lanes/avx512/avx512f}" /proc/cpuinfo && [ "$lanes" != scalar ]; then
      echo "note: this processor lacks $lanes: the $lanes run digests on the widest narrower path"
    fi
    CORVANTA_MD5_LANES=$lanes run_into "batch_$lanes" -j 2 -f "${names[@]}"
    same "batches on the $lanes path (or the widest narrower one there is)" alone "batch_$lanes"
  done
  one_by_one registers_alone --registers -- "${names[@]:90:30}"
  run_into registers_batch -j 3 --registers -f "${names[@]:90:30}"
  same "the registers after a file of a batch" registers_alone registers_batch
  one_by_one standard_alone --standard -- "${names[@]}"
  run_into standard_batch -j 3 --standard -f "${names[@]}"
  same "the standard digests of a batch, of any size" standard_alone standard_batch
  one_by_one dispatch_alone --dispatch -- "${names[@]:0:40}"
  run_into dispatch_batch --dispatch -f "${names[@]:0:40}"
  same "a batch by dispatch" dispatch_alone dispatch_batch
  "$bin" -f "${names[@]}" >list 2>/dev/null </dev/null
  printf x >>n7
  rm n9
  run_into check_alone -j 1 -c list
  run_into check_jobs -j 3 -c list
  same "-c checks in batches as one by one" check_alone check_jobs
  if ! grep -q '^n7: FAILED$' "$work/check_jobs.out"; then
    echo "FAIL -c in batches: a changed file is not reported"
    failed=$((failed + 1))
  fi
}

# Memory that runs out, made to run out the same way every time.
group_faults() {
  local d=$work i names=() messages=""
  cd "$d" || exit 1
  printf abc >abc
  for i in 1 2 3 4 5 6; do
    printf '%s' "$i" >"f$i"
    names+=("f$i")
    messages+="$E: f$i: out of memory"$'\n'
  done
  # A build of the client in which every allocation on a worker thread
  # fails: each file still gets its message, standard input (read on the
  # main thread) its line, and the exit status tells of the failures.
  local failing=${CORVANTA_FAILING_CLIENT:?} module=${CORVANTA_MODULE:?}
  "$failing" --module "$module" -f abc >"$d/out" 2>"$d/err" </dev/null
  compare "the failing build digests on its main thread" "$?" 0 $'D6963F7D90015098  abc\n' ""
  printf abc | "$failing" --module "$module" -j 4 -f "${names[@]:0:3}" - "${names[@]:3}" >"$d/out" 2>"$d/err"
  compare "out of memory on every worker thread" "${PIPESTATUS[1]}" 1 $'D6963F7D90015098  -\n' \
    "$E: f1: out of memory"$'\n'"$E: f2: out of memory"$'\n'"$E: f3: out of memory"$'\n'"$E: f4: out of memory"$'\n'"$E: f5: out of memory"$'\n'"$E: f6: out of memory"$'\n'
  printf '%s\n' "D6963F7D90015098  abc" "D6963F7D90015098  abc" >list
  "$failing" --module "$module" -j 2 -c list >"$d/out" 2>"$d/err" </dev/null
  compare "out of memory on every worker thread, with -c" "$?" 1 $'abc: FAILED open or read\nabc: FAILED open or read\n' \
    "$E: abc: out of memory"$'\n'"$E: abc: out of memory"$'\n'"$E: WARNING: 2 listed files could not be read"$'\n'
  # The component reads a file through a buffer of 64 KiB: when that
  # cannot be had, the file reads fine but has no digest, and the message
  # says so.
  if [ -n "${CORVANTA_FAILING_MALLOC:-}" ]; then
    # LD_PRELOAD splits its list at spaces, so the library is preloaded
    # from a copy in the work folder, whose path has none.
    local preload=$work/failing_malloc.so
    cp "$CORVANTA_FAILING_MALLOC" "$preload"
    CORVANTA_FAIL_MALLOC_FROM=65536 LD_PRELOAD=$preload "$bin" -f abc >"$d/out" 2>"$d/err" </dev/null
    compare "a file that reads but gets no digest from the component" "$?" 1 "" \
      "$E: abc: the component made no digest of it, though it reads (out of memory?)"$'\n'
    # Every malloc of a worker thread fails, glibc's for the thread storage
    # of the loaded module among them: each file gets its message.
    CORVANTA_FAIL_MALLOC_OFF_MAIN=1 LD_PRELOAD=$preload "$bin" -j 2 -f abc f1 abc >"$d/out" 2>"$d/err" \
      </dev/null
    compare "malloc failing on every worker thread" "$?" 1 "" \
      "$E: abc: out of memory"$'\n'"$E: f1: out of memory"$'\n'"$E: abc: out of memory"$'\n'
    # 200 threads of 8 MiB stacks under an address-space limit: from one
    # limit to the next, 100 KiB apart over the room of one more thread,
    # memory runs out at every stage of a worker's start and work. Each run
    # ends by itself, with every file's line or message. (Not under the
    # sanitizers, whose runtimes reserve more address space than any limit.)
    local many=() limit status lines aborted=""
    for i in $(seq 200); do
      printf '%s' "$i" >"m$i"
      many+=("m$i")
    done
    checks=$((checks + 1))
    for limit in $(seq 120000 100 128200); do
      (ulimit -s 8192 -v "$limit" && exec "$bin" -j 1024 -f "${many[@]}") >"$d/out" 2>"$d/err" </dev/null
      status=$?
      lines=$(cat "$d/out" "$d/err" | wc -l)
      if [ "$status" -gt 1 ] || [ "$lines" != 200 ]; then
        aborted+=" $limit KiB: exit status $status, $lines lines;"
      fi
    done
    if [ -n "$aborted" ]; then
      echo "FAIL -j 1024 under ulimit -v:$aborted"
      failed=$((failed + 1))
    fi
  fi
}

# Under a limit of 16 open files, fewer than the lanes of one thread: with
# --standard each file is digested all the same, on one thread or many
# (HashFiles waits for a file to close where none is left to open).
# (Not under AddressSanitizer and UndefinedBehaviorSanitizer, CORVANTA_SANITIZED,
# whose runtimes need descriptors of their own that the limit takes away.)
group_descriptors() {
  local d=$work many=() want="" jobs status
  [ -z "${CORVANTA_SANITIZED:-}" ] || exit 77
  cd "$d" || exit 1
  for i in $(seq 300); do
    printf abc >"n$i"
    many+=("n$i")
    want+="900150983cd24fb0d6963f7d28e17f72  n$i"$'\n'
  done
  for jobs in 1 4 0; do
    (ulimit -n 16 && exec "$bin" --standard -j "$jobs" -f "${many[@]}") >"$d/out" 2>"$d/err" </dev/null
    status=$?
    compare "-j $jobs under ulimit -n 16" "$status" 0 "$want" ""
  done
}

# Each file of a batch is opened once, by the component, on one thread and
# on several: the client finds a file's length from its name (strace counts
# the opens).
group_opens() {
  local d=$work i names=() jobs file opens
  command -v strace >/dev/null && strace -f -qq -o /dev/null true 2>/dev/null || exit 77
  cd "$d" || exit 1
  for i in $(seq 1 40); do
    letters $((i * 1000)) >"o$i"
    names+=("o$i")
  done
  for jobs in 1 3; do
    for standard in "" --standard; do
      strace -f -qq -e trace=open,openat -o "$d/trace" "$bin" -j "$jobs" $standard -f "${names[@]}" >/dev/null 2>&1 </dev/null
      for file in "${names[@]}"; do
        opens=$(grep -c "\"$file\"" "$d/trace")
        checks=$((checks + 1))
        if [ "$opens" != 1 ]; then
          echo "FAIL -j $jobs $standard -f opens $file $opens times, not once"
          failed=$((failed + 1))
          break
        fi
      done
    done
  done
  # Each of the 8 threads takes a table of descriptors of its own before
  # any thread opens a file, so that no table holds a copy of another's
  # file; each file is closed in the table it was opened in.
  strace -f -qq -e trace=unshare,openat,close -o "$d/trace" "$bin" -j 8 -f "${names[@]}" >/dev/null 2>&1 </dev/null
  checks=$((checks + 1))
  # (strace splits a call that another thread's call interrupts: the
  # call's name and arguments start its first line, the result ends the
  # second.)
  if ! awk '/unshare\(CLONE_FILES/ { if (opened) late = 1; ++tables }
            /openat\(.*"o[0-9]+"/ { opened = 1 }
            /close.*EBADF/ { bad = 1 }
            END { exit !(tables == 8 && !late && !bad) }' "$d/trace"; then
    echo "FAIL -j 8 -f: its threads do not each take a table of descriptors before the first file opens:"
    grep -E 'unshare|EBADF' "$d/trace" | head -5 | sed 's/^/    /'
    failed=$((failed + 1))
  fi
  # The table of descriptors grows to hold every lane's file before the
  # threads start: grown later, each growth would stall every thread's
  # opens. 3 threads of up to 32 lanes each.
  strace -f -qq -e trace=fcntl,clone,clone3 -o "$d/trace" "$bin" -j 3 -f "${names[@]}" >/dev/null 2>&1 </dev/null
  checks=$((checks + 1))
  if ! awk '/clone/ { exit } /F_DUPFD_CLOEXEC, (9[6-9]|[1-9][0-9][0-9]+)\)/ { grown = 1 } END { exit !grown }' \
    "$d/trace"; then
    echo "FAIL -j 3 -f does not grow the table of descriptors to 96 before its threads start:"
    head -5 "$d/trace" | sed 's/^/    /'
    failed=$((failed + 1))
  fi
}

case $group in
  texts | files | failures | order | permission | standard_input | options | standard | standard_check | \
    standard_large | check | jobs | batches | faults | descriptors | opens) "group_$group" ;;
  *) echo "unknown group $group" >&2; exit 2 ;;
esac
echo "$group: $((checks - failed)) passed, $failed failed"
[ "$failed" = 0 ]
