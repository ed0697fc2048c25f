#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Holds corvanta-md5sum to the system's md5sum, row by row: each row runs
# both programs on the same files with the same arguments and compares
# their output and messages (standard output and standard error in one
# stream, so that each message is checked in its place) and their exit
# statuses, byte for byte, md5sum's name in its messages read as
# corvanta-md5sum's.
# Usage: md5sum_test.sh BINARY GROUP
# Exits 0 when every row of the group matches, 77 when md5sum is missing,
# 1 otherwise.
set -u
bin=$(realpath "$1")
group=$2
tree=$(realpath "$(dirname "$0")/../..")
source "$(dirname "$0")/pipe_writer.sh"
command -v md5sum >/dev/null || { echo "SKIP: no md5sum here"; exit 77; }
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
failed=0
checks=0
# md5sum quotes names in its messages as the locale prints them.
export LC_ALL=C.UTF-8

# run_one TAG PROGRAM [ARG...]: runs PROGRAM in $work/files with standard
# input from the shell command $IN (default: none, /dev/null), after the
# shell command $BEFORE, and keeps its output and exit status in
# $work/TAG.log and $work/TAG.status.
run_one() {
  local tag=$1
  shift
  (
    cd "$work/files" || exit 1
    eval "${BEFORE:-:}"
    if [ -n "${IN:-}" ]; then
      bash -c "$IN" | "$@" >"$work/$tag.log" 2>&1
      echo "${PIPESTATUS[1]}" >"$work/$tag.status"
    else
      "$@" </dev/null >"$work/$tag.log" 2>&1
      echo "$?" >"$work/$tag.status"
    fi
  )
}

# row NAME [ARG...]: corvanta-md5sum ARG... prints and ends as md5sum
# ARG... does. With $OURS set, those arguments go to corvanta-md5sum
# only, first (-j 4, say).
row() {
  local name=$1
  shift
  checks=$((checks + 1))
  run_one theirs md5sum "$@"
  # shellcheck disable=SC2086
  run_one ours "$bin" ${OURS:-} "$@"
  compare_logs "$name"
}

# row_eval NAME COMMAND: the shell command COMMAND, run once with $prog
# md5sum and once with $prog corvanta-md5sum, prints and ends the same;
# for arguments made afresh for each run (process substitution).
row_eval() {
  local name=$1 command=$2 prog tag
  checks=$((checks + 1))
  for tag in theirs ours; do
    prog=md5sum
    [ "$tag" = ours ] && prog=$bin
    (cd "$work/files" && eval "$command") </dev/null >"$work/$tag.log" 2>&1
    echo "$?" >"$work/$tag.status"
  done
  compare_logs "$name"
}

# compare_logs NAME: the runs kept as ours and theirs printed the same and
# ended with the same status.
compare_logs() {
  local name=$1 ok=1
  perl -0777 -pe "s/(^|\\n|\\0)md5sum: /\$1corvanta-md5sum: /g; s/Try 'md5sum --help'/Try 'corvanta-md5sum --help'/g" \
    "$work/theirs.log" >"$work/want.log"
  if ! cmp -s "$work/ours.status" "$work/theirs.status"; then
    echo "FAIL $name: exit status $(cat "$work/ours.status"), md5sum's $(cat "$work/theirs.status")"
    ok=0
  fi
  if ! cmp -s "$work/ours.log" "$work/want.log"; then
    echo "FAIL $name: the output differs from md5sum's (md5sum's, then ours):"
    diff <(od -c "$work/want.log") <(od -c "$work/ours.log") | head -20 | sed 's/^/    /'
    ok=0
  fi
  [ "$ok" = 1 ] || failed=$((failed + 1))
}

letters() { head -c "$1" /dev/zero | tr '\0' a; }

# The files of every group; names with the characters that md5sum escapes
# or quotes.
make_files() {
  mkdir "$work/files"
  cd "$work/files" || exit 1
  : >empty
  printf abc >abc
  letters 100000 >a100000
  head -c 3000000 /dev/urandom >random3m
  printf x >'back\slash'
  printf y >$'new\nline'
  printf z >$'carriage\rreturn'
  printf q >$'both\\and\nnew'
  printf w >'café €'
  printf v >"it's"
  printf u >'a b'
  printf t >'-dash'
  mkdir folder
  mkfifo fifo
  names=(empty abc a100000 random3m 'back\slash' $'new\nline' $'carriage\rreturn' $'both\\and\nnew' 'café €' "it's" 'a b')
}

group_digests() {
  row "files" empty abc a100000 random3m
  row "names that are escaped" 'back\slash' $'new\nline' $'carriage\rreturn' $'both\\and\nnew' 'café €'
  row "-b" -b "${names[@]}"
  row "-t" -t "${names[@]}"
  row "--binary and --text, the last counts" --binary --text abc -b empty
  row "--tag" --tag "${names[@]}"
  row "--tag -b" --tag -b abc
  row "-z" -z "${names[@]}"
  row "-z --tag" -z --tag "${names[@]}"
  row "-z -b" -z -b abc
  row "options after the files, combined short options" abc -bz empty
  row "-- ends the options" -- -dash abc
  OURS="-j 4" row "-j 4" "${names[@]}" missing folder abc
  OURS="-j 0" row "-j 0 -z" -z "${names[@]}"
  OURS="--jobs=3" row "--jobs=3 --tag" --tag "${names[@]}"
  # Failures in the system's words, the names quoted as md5sum quotes them.
  row "a missing file and a folder among the others" abc missing folder empty
  row "names quoted in messages" 'a b:missing' "it's gone" $'new\nmissing' 'x$y' '~home' 'a~' '#x' 'x#' \
    'q?' $'tab\there' $'\x01' $'\xff' 'é missing' "it's \$x" '' '[x]' 'x=y' $'line\u2028sep' $'c1\u0085' \
    $'zero\u200bwidth' $'\xc0\xaf' $'\xed\xa0\x80' "it's!" "a'b=c" '"' $'\e[0m' \
    "it's a, b-c.d/e:f@g]h_i+j%k" "it's {}" "a'#" "a'~"
  OURS="-j 4" row "quoted names on 4 threads" missing 'a b:missing' abc folder "it's gone" abc
}

group_input() {
  IN="printf abc" row "no FILE: standard input"
  IN="printf abc" row "- among the files" abc - empty
  IN="cat random3m" row "standard input in many pieces" -
  IN="printf abc" row "-z of standard input" -z -
  IN="printf abc" row "--tag of standard input" --tag
  IN="printf abc" row "/dev/stdin from a pipe" /dev/stdin
  IN="printf abc" OURS="-j 4" row "standard input keeps its place on 4 threads" abc - abc
  row "a device" /dev/null
  # shellcheck disable=SC2016
  row_eval "standard input that is a folder" '"$prog" - <folder'
  # shellcheck disable=SC2016
  row_eval "process substitution" '"$prog" <(printf abc) abc'
  BEFORE="(printf abc >fifo &)" row "a FIFO with a writer" fifo abc
  BEFORE="(printf abc >fifo &)" OURS="-j 4" row "a FIFO with a writer on 4 threads" empty fifo abc
  # With no writer, md5sum waits on the FIFO: both are still waiting when
  # timeout ends them.
  # shellcheck disable=SC2016
  row_eval "a FIFO without a writer waits" 'timeout 1 "$prog" abc fifo'

}

group_options() {
  row "an unknown short option" -x abc
  row "an unknown long option" --bogus abc
  row "an option that takes no argument" --tag=1 abc
  row "an ambiguous abbreviation" --s abc
  row "abbreviations" --ta --bin abc
  row "--tag with --text" --tag -t abc
  row "--text, then --tag" -t --tag abc
  row "--zero with --check" -z -c abc
  row "--tag with --check" -c --tag abc
  row "--binary with --check" -c -b abc
  row "--text with --check" --check --text abc
  row "--ignore-missing without --check" --ignore-missing abc
  row "--status without --check" --status abc
  row "--quiet without --check" --quiet abc
  row "--strict without --check" --strict abc
  row "--warn without --check" -w abc
  row "the last of --status, --quiet and --warn is the one named" --status --quiet abc
  row "a usage error before any digest" abc --status missing
  checks=$((checks + 1))
  local version
  version=$("$bin" --version </dev/null | head -n 1)
  if [ "$version" != "corvanta-md5sum (CorvantaMD5) $(cat "$tree/VERSION")" ]; then
    echo "FAIL --version: '$version'"
    failed=$((failed + 1))
  fi
  checks=$((checks + 1))
  if ! "$bin" --help </dev/null | head -n 1 | grep -qx 'Usage: corvanta-md5sum \[OPTION\]... \[FILE\]...' ||
    ! "$bin" --he </dev/null | grep -q -- '-j, --jobs=N'; then
    echo "FAIL --help"
    failed=$((failed + 1))
  fi
  checks=$((checks + 1))
  "$bin" --help >/dev/full 2>"$work/err" </dev/null
  if [ "$?" != 1 ] || [ "$(cat "$work/err")" != "corvanta-md5sum: write error" ]; then
    echo "FAIL --help to a full device"
    failed=$((failed + 1))
  fi
}

group_check() {
  md5sum "${names[@]}" >gnu
  md5sum --tag "${names[@]}" >tagged
  { md5sum --tag abc; md5sum -b empty; md5sum --tag 'back\slash'; md5sum $'new\nline'; } >mixed
  row "a list of md5sum's" -c gnu
  row "a list of md5sum --tag's" -c tagged
  row "both forms in one list" -c mixed
  row "several lists, - among them" -c gnu - tagged
  IN="cat tagged" row "a list on standard input" -c
  IN="cat gnu" row "a list on /dev/stdin" -c /dev/stdin
  # shellcheck disable=SC2016
  row_eval "a list through process substitution" '"$prog" -c <(cat mixed)'
  BEFORE="(cat gnu >fifo &)" row "a list on a FIFO" --check fifo
  OURS="-j 4" row "-j 4 -c" -c gnu tagged
  OURS="-j 0" row "-j 0 -c" -c mixed
  # What each kind of line is to md5sum: read, skipped, or not well formed.
  local h=900150983cd24fb0d6963f7d28e17f72 u=900150983CD24FB0D6963F7D28E17F72
  printf '%s\n' "$h abc" "  $h  abc" "$h  abc"$'\r' "#comment" "" "$h"$'\t abc' "$h"$'\tabc' "$h *abc" \
    "$h **abc" "$h  *abc" "MD5(abc) = $h" "MD5 (abc)=$h" "MD5  (abc) = $h" "MD5 (abc) =  $h " " MD5 (abc) = $h" \
    "MD5 (abc) = $u" "MD5 (abc)) = $h" "MD5 (abc) = ${h}x" "MD5 (abc) = ${h:1}" "MD5 (abc) = " "MD5 (a b) = $h" \
    "md5 (abc) = $h" "MD5 (abc)"$'  =\t'"$h" "MD5 (abc) = $h"$'\r' "MD5 (abc" "MD5 () = $h" "$h  " "$h " \
    "\\MD5 (abc) = $h" "\\$h  abc" "\\$h  abc\\" "\\$h  abc\\q" " \\$h  abc" "MD5 (x\\ny) = $h" \
    "\\MD5 (x\\ny) = $h" "\\MD5 (x\\\\) = $h" "${h}x  abc" "SHA1 (abc) = $h" "MD5 (abc)= $h" "MD5 (abc) =$h" \
    "MD5(abc)=$h" "MD5 abc) = $h" "\\$h abc" "\\$h a\\\\b" " #c" $'\t' "$h  abc"$'\r\r' "$h  a b" \
    "$h  abc"$'\t' "MD5 (abc)"$'\r'" = $h" "$h   abc" "\\$h  abc"$'\r' "\\$h  new\\nline" "$h  new\\nline" \
    "MD5 (abc) = $h"$'\t' "\\$h  carriage\\rreturn" "\\$h  both\\\\and\\nnew" >lines
  printf '%s  abc\0junk\n\0\n%s  abc' "$h" "$h" >>lines
  row "every kind of line, with -w" -w -c lines
  local i=0 line
  while IFS= read -r line; do
    i=$((i + 1))
    printf '%s\n' "$line" >"line$i"
    row "line $i alone" -c "line$i"
  done <lines
  # After a line with one blank before the name, a line with a mode mark
  # is read another way, in any list of the run, and the other way round.
  printf '%s abc\n' "$h" >one-blank
  printf '%s  abc\n' "$h" >mode-mark
  row "one blank, then a mode mark, in two lists" -c one-blank mode-mark
  row "a mode mark, then one blank, in two lists" -w -c mode-mark one-blank
  printf '%s  abc\0junk\n' "$h" >nul-line
  row "a NUL in a line" -c nul-line
  printf '\0\n' >nul-only
  row "a line of a NUL" --warn -c nul-only

  # Changed and missing files, and the options of the check.
  md5sum abc empty a100000 >changes
  printf '%s  gone\n' "$h" >>changes
  printf 'junk\n' >>changes
  printf '%s  %s\n' "$h" "it's gone" "$h" 'a b gone' >>changes
  md5sum 'back\slash' $'new\nline' >>changes
  printf ABC >abc
  local options
  for options in "" --quiet --status --strict --warn "--status --strict" --ignore-missing "--ignore-missing --quiet" \
    "--ignore-missing --status" "--quiet --warn --strict" "-w --status"; do
    # shellcheck disable=SC2086
    row "changes with '$options'" -c $options changes
  done
  OURS="-j 4" row "changes on 4 threads" -c -w changes
  printf abc >abc
  printf '%s  gone\n%s  gone too\njunk\n' "$h" "$h" >all-gone
  row "--ignore-missing when every file is missing" -c --ignore-missing -w all-gone
  row "--ignore-missing --status when every file is missing" -c --ignore-missing --status all-gone
  row "a list that is missing, then one that checks" -c missing-list gnu
  row "a list that is a folder" -c folder
  row "a list with no well-formed line" -c folder/../empty
  row "a list on a device" -c /dev/null
  printf '%s  folder\n%s  fifo-not-here\n' "$h" "$h" >odd
  row "listed: a folder and a missing file" -c odd
  printf '%s  -\n' "$h" >dash
  IN="printf abc" row "listed: - is standard input" -c dash
  printf '%s  abc' "$h" >no-end
  row "a last line without its end" -c no-end
  printf '%s  abc\r\n' "$h" >crlf
  row "CR LF" -c crlf
}

# A list on a pipe is checked as its lines arrive, and a list of any
# length in batches: their results keep the order of the lines.
group_stream() {
  local h=900150983cd24fb0d6963f7d28e17f72
  rm -f "$work/late" "$work/piped"
  write_after_result "$h  abc" "d41d8cd98f00b204e9800998ecf8427e  empty" "$work/piped" "abc: OK" "$work/late" |
    "$bin" -c >"$work/piped" 2>&1
  checks=$((checks + 1))
  if [ -e "$work/late" ] || [ "$(cat "$work/piped")" != $'abc: OK\nempty: OK' ]; then
    echo "FAIL a list on a pipe is not checked as it comes: $(cat "$work/piped")"
    failed=$((failed + 1))
  fi
  # 30,000 lines: several batches, with failures and warnings among them.
  local i
  for i in $(seq 1 300); do printf '%s' "$i" >"n$i"; done
  md5sum n* >hundreds
  for i in $(seq 1 100); do
    cat hundreds
    echo "junk $i"
    printf '%s  n%s\n' "$h" "$i"
    echo "$h  gone$i"
  done >long-list
  row "a long list with -w" -w -c long-list
  OURS="-j 4" row "a long list with -w on 4 threads" -w -c long-list
}

make_files
case $group in
  digests | input | options | check | stream) "group_$group" ;;
  *) echo "unknown group $group" >&2; exit 2 ;;
esac
echo "md5sum $group: $((checks - failed)) passed, $failed failed"
[ "$failed" = 0 ]
