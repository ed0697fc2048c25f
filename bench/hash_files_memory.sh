#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The memory of one HashFiles call of the class Digest on many paths: all
# missing, then all present (empty files, made once and kept in the data
# folder), for each count of COUNTS (default 100000 and 1000000). For each
# run it prints, in bytes, the argument (the array of path texts), the
# result, the peak in use during the call beyond the two ("beyond", which
# must not grow with the count) and the process's peak resident memory.
#
#   bash bench/hash_files_memory.sh
#   COUNTS=1000000 bash bench/hash_files_memory.sh
#
# BENCH_BUILD_DIR as for bench/run.sh; JOBS (default the processors) the
# build's jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/bench_lib.sh

bench_install_packages
bench_banner "building hash_files_memory in $BENCH_BUILD_DIR"
cmake --preset bench -B "$BENCH_BUILD_DIR" >/dev/null
cmake --build "$BENCH_BUILD_DIR" -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}" --target hash_files_memory
program=$BENCH_BUILD_DIR/bench/hash_files_memory

counts=${COUNTS:-100000 1000000}
largest=0
for count in $counts; do
  [ "$count" -gt "$largest" ] && largest=$count
done
folder=$BENCH_DATA_DIR/empty-files-$largest
if [ ! -f "$folder.made" ]; then
  echo "making $largest empty files in $folder" >&2
  rm -rf "$folder"
  mkdir -p "$folder"
  "$program" make "$folder" "$largest"
  touch "$folder.made"
fi

bench_banner "HashFiles' memory, in bytes"
for count in $counts; do
  for mode in missing present; do
    "$program" "$mode" "$folder" "$count"
  done
done
