#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times the command-line client against other tools, in alternating
# rounds, and prints the median ratios and peak memory:
# - `corvanta-md5 -f` against `openssl md5` and `md5sum` on the largest
#   file that Md5_File takes (268,435,455 bytes, made once); then the peak
#   memory of `corvanta-md5 -f` on a 1 MiB file and on the large one;
# - `corvanta-md5 -j 1 -f` against `md5sum`, both pinned to one idle core,
#   on 64 files of 4 MiB and on 1,000 files of mixed sizes from 0 B to
#   8 MiB (made once);
# - `corvanta-md5 -j 0 -f` against `xargs -P <processors> -n 4 md5sum` and
#   against `md5sum` on the 64 files of 4 MiB, then both pinned to two idle
#   cores against `xargs -P 2 -n 4 md5sum`; then the peak memory of
#   `corvanta-md5 -j N -f` on those files for several N, on 64 files of
#   4 KiB, and of -j 0;
# - the start-up of `corvanta-md5 abc` against that of `md5sum` on a file
#   of the same 3 bytes: in each of 25 rounds (STARTUP_ROUNDS) hyperfine
#   runs both 100 times (STARTUP_RUNS), in turn first, and the ratio is
#   the median of the rounds' ratios of median times.
#
# - against the machine's limits and more peers: `--standard -f` on 1 GiB
#   against openssl md5 and md5sum on one core, and on two cores (where it
#   reads ahead) against openssl md5 on one of them, and against -f on the
#   largest file (CASES=standard); 64 files of 4 MiB against cat, rhash and md5deep on
#   one core, on every core and on two (CASES=limits); 10,000 files of
#   4 KiB against the minimal reader (bench/minimal_reader.c), md5sum and
#   md5deep (CASES=small); and, only when asked for, HashFiles of the
#   64-bit module under Wine against a loop that only opens, reads and
#   closes the same files (CASES=wine: builds the windows64 preset).
#
#   bash bench/compare.sh              # all but wine and md5sum
#   CASES=md5sum bash bench/compare.sh # corvanta-md5sum beside md5sum (see md5sum_side_by_side)
#   CASES=many bash bench/compare.sh   # only -j 0 (CASES=large: only the one file,
#                                      # CASES=onecore: only -j 1 on one core,
#                                      # CASES=startup: only the start-up,
#                                      # CASES=standard,limits,small,wine: as above)
#
# ROUNDS (default 9) sets the number of rounds. BENCH_BUILD_DIR as for
# bench/run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/bench_lib.sh

bench_install_packages
bench_build
client=$BENCH_BUILD_DIR/corvanta-md5
rounds=${ROUNDS:-9}
cases=${CASES:-large,onecore,many,startup,standard,limits,small}
processors=$(nproc)

# seconds TOOL...: the wall-clock time of one run, in seconds.
seconds() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f\n", e - s }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# peak TOOL...: the peak resident memory of one run, in KiB.
peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }

large_file() {
  local largest mebibyte
  largest=$(bench_largest_file)
  mebibyte=$(bench_mebibyte_file)
  # The digest text is bytes 8 to 11 then 0 to 3 of the MD5 digest, uppercase.
  expected=$(md5sum "$largest" | awk '{ d = toupper($1); print substr(d, 17, 8) substr(d, 1, 8) }')
  got=$("$client" -f "$largest" | awk '{ print $1 }')
  if [ "$got" != "$expected" ]; then
    echo "corvanta-md5 gave $got for $largest, md5sum's digest makes $expected" >&2
    exit 1
  fi
  openssl md5 "$largest" >/dev/null  # the page cache now holds the file

  bench_banner "$rounds alternating rounds on $largest"
  local ours=() theirs=() coreutils=() i j
  for ((i = 0; i < rounds; i++)); do
    # Each round starts with a different tool, so none always runs first.
    for ((j = 0; j < 3; j++)); do
      case $(((i + j) % 3)) in
        0) ours+=("$(seconds "$client" -f "$largest")") ;;
        1) theirs+=("$(seconds openssl md5 "$largest")") ;;
        2) coreutils+=("$(seconds md5sum "$largest")") ;;
      esac
    done
    printf '  round %d: corvanta-md5 %ss  openssl %ss  md5sum %ss\n' $((i + 1)) "${ours[i]}" "${theirs[i]}" "${coreutils[i]}"
  done

  ratios_openssl=$(for ((i = 0; i < rounds; i++)); do awk -v a="${theirs[i]}" -v b="${ours[i]}" 'BEGIN { print a / b }'; done | median)
  ratios_md5sum=$(for ((i = 0; i < rounds; i++)); do awk -v a="${coreutils[i]}" -v b="${ours[i]}" 'BEGIN { print a / b }'; done | median)
  ours_median=$(printf '%s\n' "${ours[@]}" | median)
  theirs_median=$(printf '%s\n' "${theirs[@]}" | median)
  coreutils_median=$(printf '%s\n' "${coreutils[@]}" | median)
  mb_per_s() { awk -v t="$1" -v n="$LARGEST_FILE_BYTES" 'BEGIN { printf "%.0f", n / t / 1e6 }'; }

  peak_small=$(peak "$client" -f "$mebibyte")
  peak_large=$(peak "$client" -f "$largest")

  bench_banner "results"
  printf '  median time: corvanta-md5 -f %ss (%s MB/s), openssl md5 %ss (%s MB/s), md5sum %ss (%s MB/s)\n' \
    "$ours_median" "$(mb_per_s "$ours_median")" "$theirs_median" "$(mb_per_s "$theirs_median")" \
    "$coreutils_median" "$(mb_per_s "$coreutils_median")"
  speed_verdict=$(awk -v r="$ratios_openssl" 'BEGIN { print (r >= 1.0) ? "met" : "NOT MET" }')
  printf '  speed of corvanta-md5 -f / openssl md5, median of the rounds: %.3f  (target >= 1.00: %s)\n' \
    "$ratios_openssl" "$speed_verdict"
  printf '  speed of corvanta-md5 -f / md5sum, median of the rounds:      %.3f\n' "$ratios_md5sum"
  memory_verdict=$([ $((peak_large - peak_small)) -le 1024 ] && echo met || echo "NOT MET")
  printf '  peak memory of corvanta-md5 -f: %s KiB on 1 MiB, %s KiB on %s bytes, %+d KiB  (target <= +1024 KiB: %s)\n' \
    "$peak_small" "$peak_large" "$LARGEST_FILE_BYTES" $((peak_large - peak_small)) "$memory_verdict"
}

# paired "OURS_NAME|THEIRS_NAME" TARGET OURS THEIRS: runs the functions OURS
# and THEIRS (each one run of a tool) in $rounds alternating rounds, each
# round starting with the other, and prints each round, the median times
# and the median of the rounds' ratios of their time to ours against
# TARGET (none when empty); leaves that ratio in $paired_ratio.
paired() {
  local label=$1 target=$2 ours_fn=$3 theirs_fn=$4 i
  local ours_label=${label%%|*} theirs_label=${label#*|} ours=() theirs=()
  for ((i = 0; i < rounds; i++)); do
    if ((i % 2 == 0)); then
      ours+=("$(seconds "$ours_fn")")
      theirs+=("$(seconds "$theirs_fn")")
    else
      theirs+=("$(seconds "$theirs_fn")")
      ours+=("$(seconds "$ours_fn")")
    fi
    printf '  round %d: %s %ss  %s %ss\n' $((i + 1)) "$ours_label" "${ours[i]}" "$theirs_label" "${theirs[i]}"
  done
  paired_ratio=$(for ((i = 0; i < rounds; i++)); do awk -v a="${theirs[i]}" -v b="${ours[i]}" 'BEGIN { print a / b }'; done | median)
  printf '  median time: %s %ss, %s %ss\n' "$ours_label" "$(printf '%s\n' "${ours[@]}" | median)" \
    "$theirs_label" "$(printf '%s\n' "${theirs[@]}" | median)"
  printf '  speed of %s / %s, median of the rounds: %.3f' "$ours_label" "$theirs_label" "$paired_ratio"
  if [ -n "$target" ]; then
    printf '  (target >= %s: %s)' "$target" "$(awk -v r="$paired_ratio" -v t="$target" 'BEGIN { print (r >= t) ? "met" : "NOT MET" }')"
  fi
  printf '\n'
}

# xargs_md5sum JOBS FILE...: md5sum on 4 files at a time, JOBS at once.
xargs_md5sum() {
  local jobs=$1
  shift
  printf '%s\0' "$@" | xargs -0 -P "$jobs" -n 4 md5sum
}

# The machine and its load, for the figures that follow.
machine_banner() {
  local flags feature has=()
  flags=$(grep -m1 '^flags' /proc/cpuinfo)
  for feature in avx2 avx512f; do
    if grep -q -w "$feature" <<<"$flags"; then has+=("$feature yes"); else has+=("$feature no"); fi
  done
  printf '  processor: %s (%s); load average: %s\n' "$(awk -F": " '/^model name/ { print $2; exit }' /proc/cpuinfo)" \
    "${has[0]}, ${has[1]}" "$(uptime | sed 's/.*load average: //')"
}

# Checks that `corvanta-md5 ARGS -f` prints what -f prints one file at a
# time, and that --standard prints md5sum's lines.
check_files_agree() {
  local args=$1
  shift
  if ! cmp -s <("$client" $args -f "$@") <(for f in "$@"; do "$client" -f "$f"; done) ||
    ! cmp -s <("$client" $args --standard -f "$@" | grep -E '^[0-9a-f]{32}  ') <(md5sum "$@"); then
    echo "corvanta-md5 $args -f does not agree with -f on each file and with md5sum" >&2
    exit 1
  fi
}

# One core: -j 1 -f on 64 files of 4 MiB and on 1,000 files of mixed sizes,
# both sides pinned to the same idle core.
one_core() {
  local files mixed core
  mapfile -t files < <(bench_many_files)
  mapfile -t mixed < <(bench_mixed_files)
  check_files_agree "-j 1" "${files[@]}"
  check_files_agree "-j 1" "${mixed[@]:0:200}"
  cat "${files[@]}" "${mixed[@]}" >/dev/null  # the page cache now holds them
  core=$(bench_idle_cores 1)
  ours_many() { taskset -c "$core" "$client" -j 1 -f "${files[@]}"; }
  theirs_many() { taskset -c "$core" md5sum "${files[@]}"; }
  ours_mixed() { taskset -c "$core" "$client" -j 1 -f "${mixed[@]}"; }
  theirs_mixed() { taskset -c "$core" md5sum "${mixed[@]}"; }
  bench_banner "$rounds alternating rounds on ${#files[@]} files of 4 MiB, both on core $core"
  machine_banner
  paired "corvanta-md5 -j 1 -f|md5sum" 3.0 ours_many theirs_many
  bench_banner "$rounds alternating rounds on ${#mixed[@]} files of 0 B to 8 MiB ($(cat "${mixed[@]}" | wc -c) bytes), both on core $core"
  machine_banner
  paired "corvanta-md5 -j 1 -f|md5sum" 2.0 ours_mixed theirs_mixed
}

# Every core, then two: -j 0 -f on 64 files of 4 MiB against md5sum on 4
# files at a time, as many at once as there are processors; then peak memory.
many_files() {
  local files cores
  mapfile -t files < <(bench_many_files)
  check_files_agree "-j 0" "${files[@]}"
  cat "${files[@]}" >/dev/null
  ours_all() { "$client" -j 0 -f "${files[@]}"; }
  theirs_all() { xargs_md5sum "$processors" "${files[@]}"; }
  single_all() { md5sum "${files[@]}"; }
  bench_banner "$rounds alternating rounds on ${#files[@]} files of 4 MiB, $processors processors"
  machine_banner
  paired "corvanta-md5 -j 0 -f|xargs -P $processors -n 4 md5sum" 2.0 ours_all theirs_all
  paired "corvanta-md5 -j 0 -f|md5sum" "" ours_all single_all

  cores=$(bench_idle_cores 2)
  ours_two() { taskset -c "$cores" "$client" -j 0 -f "${files[@]}"; }
  theirs_two() { taskset -c "$cores" bash -c 'printf "%s\0" "$@" | xargs -0 -P 2 -n 4 md5sum' _ "${files[@]}"; }
  bench_banner "$rounds alternating rounds on ${#files[@]} files of 4 MiB, both on cores $cores"
  machine_banner
  paired "corvanta-md5 -j 0 -f|xargs -P 2 -n 4 md5sum" 2.5 ours_two theirs_two

  # Peak memory: the same for files of 4 KiB as for files of 4 MiB, and a
  # step per thread that does not depend on the files.
  local small=() n all
  mapfile -t small < <(bench_many_files 4096)
  printf '  peak memory of corvanta-md5 -j N -f (KiB):\n'
  printf '    %-4s %12s %12s\n' N "4 MiB files" "4 KiB files"
  for n in 1 2 4 8 16 "$processors"; do
    printf '    %-4s %12s %12s\n' "$n" "$(peak "$client" -j "$n" -f "${files[@]}")" \
      "$(peak "$client" -j "$n" -f "${small[@]}")"
  done
  all=$(peak "$client" -j 0 -f "${files[@]}")
  printf '  peak memory of corvanta-md5 -j 0 -f on %d processors: %s KiB  (target <= 16384 KiB: %s)\n' \
    "$processors" "$all" "$( ((all <= 16384)) && echo met || echo "NOT MET")"
}

start_up() {
  local text=$BENCH_DATA_DIR/abc.txt runs=${STARTUP_RUNS:-100} rounds=${STARTUP_ROUNDS:-25} i ratio ratios=() ours=() theirs=()
  mkdir -p "$BENCH_DATA_DIR"
  printf abc >"$text"
  if [ "$("$client" abc)" != D6963F7D90015098 ]; then
    echo "corvanta-md5 abc does not print D6963F7D90015098" >&2
    exit 1
  fi
  local json=$BENCH_DATA_DIR/startup.json commands
  bench_banner "$rounds alternating rounds of start-up, $runs runs each, on $(awk -F": " '/^model name/ { print $2; exit }' /proc/cpuinfo)"
  for ((i = 0; i < rounds; i++)); do
    commands=("$client abc" "md5sum $text")
    if ((i % 2 == 1)); then commands=("${commands[1]}" "${commands[0]}"); fi
    # hyperfine's notes on outliers go to its own log; the median copes with them.
    if ! hyperfine --shell=none --warmup 20 --runs "$runs" --export-json "$json" "${commands[@]}" \
      >/dev/null 2>"$BENCH_DATA_DIR/hyperfine.log"; then
      cat "$BENCH_DATA_DIR/hyperfine.log" >&2
      exit 1
    fi
    # Median seconds of each command, ours first.
    read -r a b < <(jq -r --arg ours "$client abc" \
      '[(.results[] | select(.command == $ours) | .median), (.results[] | select(.command != $ours) | .median)] | @tsv' "$json")
    ours+=("$a")
    theirs+=("$b")
    ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { print a / b }')
    ratios+=("$ratio")
    printf '  round %d: corvanta-md5 abc %.3f ms  md5sum %.3f ms  ratio %.3f\n' $((i + 1)) \
      "$(awk -v t="$a" 'BEGIN { print t * 1000 }')" "$(awk -v t="$b" 'BEGIN { print t * 1000 }')" "$ratio"
  done
  ratio=$(printf '%s\n' "${ratios[@]}" | median)
  bench_banner "start-up results"
  printf '  median start-up: corvanta-md5 abc %.3f ms, md5sum %.3f ms\n' \
    "$(printf '%s\n' "${ours[@]}" | median | awk '{ print $1 * 1000 }')" \
    "$(printf '%s\n' "${theirs[@]}" | median | awk '{ print $1 * 1000 }')"
  printf '  start-up of corvanta-md5 abc / md5sum, median of the rounds: %.3f  (target <= 1.10: %s)\n' "$ratio" \
    "$(awk -v r="$ratio" 'BEGIN { print (r <= 1.1) ? "met" : "NOT MET" }')"
}

# ---- Against the machine's limits and more peers -------------------------
# The limit of a case is what a program that only reads the same files costs
# on the same cores: cat for big files, the minimal reader
# (bench/minimal_reader.c) for many small ones. Peers: openssl md5, md5sum,
# rhash --md5 and md5deep.

# limit_fraction OURS_FN LIMIT_FN LABEL: paired rounds of ours against the
# limit; the ratio is the fraction of the limit's speed that ours reaches.
limit_fraction() {
  local ours_fn=$1 limit_fn=$2 label=$3 target=${4:-}
  paired "$label" "$target" "$ours_fn" "$limit_fn"
}

# HashFile as users run it: --standard -f on 1 GiB against openssl md5 and
# md5sum, all on one core; then on two cores, where the digest reads the
# file ahead on its second thread, against openssl md5 on the first of
# them; then --standard -f against -f on the largest file that -f takes.
standard_file() {
  local gibibyte largest core cores
  gibibyte=$(bench_gibibyte_file)
  largest=$(bench_largest_file)
  if [ "$("$client" --standard -f "$gibibyte" | awk '{ print $1 }')" != "$(md5sum "$gibibyte" | awk '{ print $1 }')" ]; then
    echo "corvanta-md5 --standard -f does not agree with md5sum on $gibibyte" >&2
    exit 1
  fi
  cat "$gibibyte" "$largest" >/dev/null
  cores=$(bench_idle_cores 2)
  core=${cores%%,*}
  standard_ours() { taskset -c "$core" "$client" --standard -f "$gibibyte"; }
  standard_two() { taskset -c "$cores" "$client" --standard -f "$gibibyte"; }
  standard_openssl() { taskset -c "$core" openssl md5 "$gibibyte"; }
  standard_md5sum() { taskset -c "$core" md5sum "$gibibyte"; }
  standard_largest() { taskset -c "$core" "$client" --standard -f "$largest"; }
  class_largest() { taskset -c "$core" "$client" -f "$largest"; }
  bench_banner "$rounds alternating rounds on 1 GiB, both on core $core"
  machine_banner
  paired "corvanta-md5 --standard -f|openssl md5" 1.1 standard_ours standard_openssl
  paired "corvanta-md5 --standard -f|md5sum" "" standard_ours standard_md5sum
  bench_banner "$rounds alternating rounds on 1 GiB, corvanta-md5 on cores $cores (reading ahead), openssl md5 on core $core"
  paired "corvanta-md5 --standard -f on 2 cores|openssl md5" 1.1 standard_two standard_openssl
  bench_banner "$rounds alternating rounds on $LARGEST_FILE_BYTES bytes, both on core $core"
  paired "corvanta-md5 --standard -f|corvanta-md5 -f" 0.95 standard_largest class_largest
}

# 64 files of 4 MiB against cat: on one core, on every core and on two.
big_file_limits() {
  local files core cores
  mapfile -t files < <(bench_many_files)
  cat "${files[@]}" >/dev/null
  core=$(bench_idle_cores 1)
  one_ours() { taskset -c "$core" "$client" -j 1 -f "${files[@]}"; }
  one_cat() { taskset -c "$core" cat "${files[@]}"; }
  one_rhash() { taskset -c "$core" rhash --md5 "${files[@]}"; }
  one_md5deep() { taskset -c "$core" md5deep "${files[@]}"; }
  bench_banner "$rounds alternating rounds on ${#files[@]} files of 4 MiB, all on core $core"
  machine_banner
  limit_fraction one_ours one_cat "corvanta-md5 -j 1 -f|cat"
  paired "corvanta-md5 -j 1 -f|rhash --md5" "" one_ours one_rhash
  paired "corvanta-md5 -j 1 -f|md5deep" "" one_ours one_md5deep

  all_ours() { "$client" -j 0 -f "${files[@]}"; }
  all_cat() { printf '%s\0' "${files[@]}" | xargs -0 -P "$processors" -n 4 cat; }
  all_md5deep() { md5deep -j "$processors" "${files[@]}"; }
  bench_banner "$rounds alternating rounds on ${#files[@]} files of 4 MiB, $processors processors"
  machine_banner
  limit_fraction all_ours all_cat "corvanta-md5 -j 0 -f|xargs -P $processors -n 4 cat" 0.9
  paired "corvanta-md5 -j 0 -f|md5deep -j $processors" "" all_ours all_md5deep

  cores=$(bench_idle_cores 2)
  two_ours() { taskset -c "$cores" "$client" -j 0 -f "${files[@]}"; }
  two_cat() { taskset -c "$cores" bash -c 'printf "%s\0" "$@" | xargs -0 -P 2 -n 4 cat' _ "${files[@]}"; }
  bench_banner "$rounds alternating rounds on ${#files[@]} files of 4 MiB, all on cores $cores"
  machine_banner
  limit_fraction two_ours two_cat "corvanta-md5 -j 0 -f|xargs -P 2 -n 4 cat" 0.8
}

# 10,000 files of 4 KiB against the minimal reader, md5sum and md5deep, on
# one core and on every core; and -j 1 -f against -j 1 --standard -f.
small_files() {
  local files reader core
  mapfile -t files < <(bench_equal_files 10000 4096)
  reader=$(bench_minimal_reader)
  check_files_agree "-j 1" "${files[@]:0:300}"
  cat "${files[@]}" >/dev/null
  core=$(bench_idle_cores 1)
  small_standard() { taskset -c "$core" "$client" --standard -j 1 -f "${files[@]}"; }
  small_class() { taskset -c "$core" "$client" -j 1 -f "${files[@]}"; }
  small_reader() { taskset -c "$core" "$reader" "${files[@]}"; }
  small_md5sum() { taskset -c "$core" md5sum "${files[@]}"; }
  small_md5deep() { taskset -c "$core" md5deep "${files[@]}"; }
  bench_banner "$rounds alternating rounds on ${#files[@]} files of 4 KiB, all on core $core"
  machine_banner
  limit_fraction small_standard small_reader "corvanta-md5 --standard -j 1 -f|minimal reader" 0.8
  limit_fraction small_class small_reader "corvanta-md5 -j 1 -f|minimal reader" 0.8
  paired "corvanta-md5 -j 1 -f|corvanta-md5 --standard -j 1 -f" 0.97 small_class small_standard
  paired "corvanta-md5 --standard -j 1 -f|md5sum" "" small_standard small_md5sum
  paired "corvanta-md5 --standard -j 1 -f|md5deep" "" small_standard small_md5deep

  every_ours() { "$client" -j 0 -f "${files[@]}"; }
  every_reader() { "$reader" -j "$processors" "${files[@]}"; }
  every_md5deep() { md5deep -j "$processors" "${files[@]}"; }
  bench_banner "$rounds alternating rounds on ${#files[@]} files of 4 KiB, $processors processors"
  machine_banner
  limit_fraction every_ours every_reader "corvanta-md5 -j 0 -f|minimal reader -j $processors" 0.8
  paired "corvanta-md5 -j 0 -f|md5deep -j $processors" "" every_ours every_md5deep
}

# Under Wine: the 64-bit module's HashFiles on 10,000 files of mixed sizes
# against a loop that only opens, reads and closes them, in one Windows
# program (bench/wine_files_bench.cpp) built by the windows64 preset.
wine_files() {
  local build=${WINE_BUILD_DIR:-$PWD/build/bench-windows64} list
  install_missing_packages scripts/packages/windows.txt
  bench_banner "building the windows64 preset's module and wine_files_bench in $build"
  cmake --preset windows64 -B "$build" -DCORVANTA_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$processors" --target CorvantaMD5 wine_files_bench
  source tests/windows/wine_env.sh
  wine_bench_prefix=$build/wine/prefix
  bash tests/windows/wine-prefix.sh create "$wine_bench_prefix" win64 >/dev/null
  trap 'bash tests/windows/wine-prefix.sh stop "$wine_bench_prefix" >/dev/null' EXIT
  local set files
  for set in "10,000 files of 0 B to 256 KiB" "1,000 files of 1 MiB"; do
    list=$BENCH_DATA_DIR/wine-files-${set%% *}.txt
    if [ "${set%% *}" = 10,000 ]; then
      mapfile -t files < <(bench_small_mixed_files)
    else
      mapfile -t files < <(bench_equal_files 1000 1048576)
    fi
    for file in "${files[@]}"; do windows_path "$file"; done >"$list"
    wine_env "$wine_bench_prefix"
    bench_banner "$rounds alternating rounds under Wine on $set"
    machine_banner
    "$wine_host" "$build/wine_files_bench.exe" "$(windows_path "$build/CorvantaMD5.dll")" "$(windows_path "$list")" "$rounds"
    bench_banner "the same files natively: md5sum, and corvanta-md5 --standard -j 1 -f, one after the other"
    printf '  md5sum %ss, corvanta-md5 --standard -j 1 -f %ss\n' "$(seconds md5sum "${files[@]}")" \
      "$(seconds "$client" --standard -j 1 -f "${files[@]}")"
  done
}

# --- corvanta-md5sum beside md5sum (CASES=md5sum) ---
# - on 1,000 files of 0 B to 8 MiB, both pinned to one idle core (target
#   >= 3.00 times md5sum's speed);
# - on one file of 1 GiB (target >= 1.10);
# - start-up on a file of 3 bytes, as for corvanta-md5 (target <= 1.10);
# - -c of a list of 1,000,000 lines (1,000 small files listed 1,000 times):
#   its time beside md5sum's, and its peak memory with -j 1 and -j 0, and
#   that of corvanta-md5 --standard -c (target <= 16384 KiB).
md5sum_side_by_side() {
  local md5sum_client=$BENCH_BUILD_DIR/corvanta-md5sum mixed core gibibyte
  cmake --build "$BENCH_BUILD_DIR" -j "$processors" --target corvanta-md5sum >/dev/null
  mapfile -t mixed < <(bench_mixed_files)
  if ! cmp -s <("$md5sum_client" "${mixed[@]:0:200}") <(md5sum "${mixed[@]:0:200}"); then
    echo "corvanta-md5sum does not print what md5sum prints" >&2
    exit 1
  fi
  cat "${mixed[@]}" >/dev/null
  core=$(bench_idle_cores 1)
  ours_mixed() { taskset -c "$core" "$md5sum_client" "${mixed[@]}"; }
  theirs_mixed() { taskset -c "$core" md5sum "${mixed[@]}"; }
  bench_banner "$rounds alternating rounds on ${#mixed[@]} files of 0 B to 8 MiB, both on core $core"
  machine_banner
  paired "corvanta-md5sum|md5sum" 3.0 ours_mixed theirs_mixed

  gibibyte=$(bench_gibibyte_file)
  cat "$gibibyte" >/dev/null
  ours_large() { "$md5sum_client" "$gibibyte"; }
  theirs_large() { md5sum "$gibibyte"; }
  bench_banner "$rounds alternating rounds on one file of 1 GiB"
  machine_banner
  paired "corvanta-md5sum|md5sum" 1.1 ours_large theirs_large

  local text=$BENCH_DATA_DIR/abc.txt json=$BENCH_DATA_DIR/md5sum-startup.json
  local runs=${STARTUP_RUNS:-100} startup_rounds=${STARTUP_ROUNDS:-25} i a b ratios=() commands
  printf abc >"$text"
  bench_banner "$startup_rounds alternating rounds of start-up, $runs runs each"
  machine_banner
  for ((i = 0; i < startup_rounds; i++)); do
    commands=("$md5sum_client $text" "md5sum $text")
    if ((i % 2 == 1)); then commands=("${commands[1]}" "${commands[0]}"); fi
    hyperfine --shell=none --warmup 20 --runs "$runs" --export-json "$json" "${commands[@]}" \
      >/dev/null 2>"$BENCH_DATA_DIR/hyperfine.log" || { cat "$BENCH_DATA_DIR/hyperfine.log" >&2; exit 1; }
    read -r a b < <(jq -r --arg ours "$md5sum_client $text" \
      '[(.results[] | select(.command == $ours) | .median), (.results[] | select(.command != $ours) | .median)] | @tsv' "$json")
    ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { print a / b }')")
    printf '  round %d: corvanta-md5sum %.3f ms  md5sum %.3f ms\n' $((i + 1)) \
      "$(awk -v t="$a" 'BEGIN { print t * 1000 }')" "$(awk -v t="$b" 'BEGIN { print t * 1000 }')"
  done
  a=$(printf '%s\n' "${ratios[@]}" | median)
  printf '  start-up of corvanta-md5sum / md5sum, median of the rounds: %.3f  (target <= 1.10: %s)\n' "$a" \
    "$(awk -v r="$a" 'BEGIN { print (r <= 1.1) ? "met" : "NOT MET" }')"

  local folder=$BENCH_DATA_DIR/list-1000 list=$BENCH_DATA_DIR/list-1000000.md5 n one zero
  if [ "$(wc -l 2>/dev/null <"$list")" != 1000000 ]; then
    mkdir -p "$folder"
    for ((n = 1; n <= 1000; n++)); do printf '%d' "$n" >"$folder/f$n"; done
    (cd "$folder" && md5sum f*) >"$folder.md5"
    for ((n = 0; n < 1000; n++)); do cat "$folder.md5"; done >"$list"
  fi
  ours_check() { (cd "$folder" && "$md5sum_client" -c --quiet "$list"); }
  ours_check_all() { (cd "$folder" && "$md5sum_client" -j 0 -c --quiet "$list"); }
  theirs_check() { (cd "$folder" && md5sum -c --quiet "$list"); }
  bench_banner "$rounds alternating rounds of -c on a list of 1,000,000 lines"
  machine_banner
  paired "corvanta-md5sum -c|md5sum -c" "" ours_check theirs_check
  paired "corvanta-md5sum -j 0 -c|md5sum -c" "" ours_check_all theirs_check
  one=$(cd "$folder" && peak "$md5sum_client" -c --quiet "$list")
  zero=$(cd "$folder" && peak "$md5sum_client" -j 0 -c --quiet "$list")
  printf '  peak memory of -c on 1,000,000 lines: corvanta-md5sum %s KiB, -j 0 (%d processors) %s KiB, md5sum %s KiB  (target <= 16384 KiB: %s)\n' \
    "$one" "$processors" "$zero" "$(cd "$folder" && peak md5sum -c --quiet "$list")" \
    "$( ((one <= 16384 && zero <= 16384)) && echo met || echo "NOT MET")"
  one=$(cd "$folder" && peak "$client" --standard -c --quiet "$list")
  zero=$(cd "$folder" && peak "$client" --standard -j 0 -c --quiet "$list")
  printf '  peak memory of corvanta-md5 --standard -c on 1,000,000 lines: %s KiB, -j 0 %s KiB  (target <= 16384 KiB: %s)\n' \
    "$one" "$zero" "$( ((one <= 16384 && zero <= 16384)) && echo met || echo "NOT MET")"
}

case ,$cases, in *,large,*) large_file ;; esac
case ,$cases, in *,onecore,*) one_core ;; esac
case ,$cases, in *,many,*) many_files ;; esac
case ,$cases, in *,startup,*) start_up ;; esac
case ,$cases, in *,standard,*) standard_file ;; esac
case ,$cases, in *,limits,*) big_file_limits ;; esac
case ,$cases, in *,small,*) small_files ;; esac
case ,$cases, in *,wine,*) wine_files ;; esac
case ,$cases, in *,md5sum,*) md5sum_side_by_side ;; esac
