#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a bounded time from its
# committed seed corpus. A finding stops that target, fails the stage and
# leaves the input under build/fuzz/findings/<target>/; it becomes a
# regression test by being added to fuzz/corpus/<target>/, which the
# ordinary test suites replay.
#
# Every target runs at its full length limit from the start
# (-len_control=0: libFuzzer would otherwise grow the limit slowly from a
# few hundred bytes, and a 60-second run would never try long inputs), and
# its corpus holds a seed of that length ("longest-input"), which the run
# keeps and mutates even when shorter inputs already cover what it covers
# (-keep_seed=1). The stage
# prints how many of each run's mutations started from an input at the
# limit (from libFuzzer's corpus statistics), and the longest input that
# the run added to its working corpus.
#
# CORVANTA_FUZZ_SECONDS sets the time of each target (default 60), and
# CORVANTA_FUZZ_BUILD the build directory (default build/fuzz).
source "$(dirname "$0")/../lib.sh"

seconds=${CORVANTA_FUZZ_SECONDS:-60}
build=${CORVANTA_FUZZ_BUILD:-build/fuzz}

# target and the longest input it is given
targets=(
  "digest_differential_fuzzer 8192"
  "text_digest_fuzzer 4096"
  "dispatch_fuzzer 2048"
  "digest_dispatch_fuzzer 2048"
  "text_encoding_fuzzer 4096"
  "file_digests_fuzzer 128"
  "multi_lane_fuzzer 4096"
)

cmake --preset fuzz -B "$build" >/dev/null || { record_stage_failure "configure fuzz"; exit 1; }
cmake --build "$build" --target fuzzers -j "$(jobs_count)" || { record_stage_failure "build fuzz"; exit 1; }

status=0
total_runs=0
for entry in "${targets[@]}"; do
  read -r target max_len <<<"$entry"
  program=$build/fuzz/$target
  [ -x "$program" ] || continue
  work=$build/corpus-work/$target
  findings=$build/findings/$target
  log=$build/$target.log
  # Each run starts from the committed corpus alone, as it does on a fresh
  # clone: inputs kept from earlier runs would leave the long seeds no
  # coverage of their own, and libFuzzer would never mutate them.
  rm -rf "$work"
  mkdir -p "$work" "$findings"
  banner "fuzzing $target for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$program" -max_total_time="$seconds" -max_len="$max_len" -len_control=0 -keep_seed=1 -timeout=30 \
    -print_final_stats=1 -print_corpus_stats=1 -artifact_prefix="$findings/" "$work" "fuzz/corpus/$target" >"$log" 2>&1
  result=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  runs=${runs:-0}
  total_runs=$((total_runs + runs))
  longest=$(find "$work" -type f -printf '%s\n' | sort -n | tail -n 1)
  at_limit=$(awk -v limit="$max_len" '/ sz: / { for (i = 1; i < NF; ++i) { if ($i == "sz:") size = $(i + 1); if ($i == "runs:") runs = $(i + 1) }
                                               if (size == limit) { units++; total += runs } }
                                      END { printf "%d mutations started from the %d inputs", total, units }' "$log")
  echo "$target: $at_limit of $max_len bytes (the limit); the longest input that the run added has ${longest:-0} bytes"
  if [ "$result" -eq 0 ]; then
    echo "$target: $runs executions, no finding"
    echo "fuzz_$target 1 0" >>"$CORVANTA_RESULTS"
  else
    tail -n 60 "$log"
    echo "$target: FINDING after $runs executions; inputs in $findings:" >&2
    ls -l "$findings" >&2
    record_stage_failure "fuzz_$target"
    status=1
  fi
done
echo "fuzzing: $total_runs executions in all"
echo "$total_runs" >"$build/executions.txt"
exit "$status"
