#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One command for the benchmark program: installs its packages (as root),
# builds the bench preset, runs every benchmark with repetitions in random
# order, and draws the throughput chart from the JSON it writes.
#
#   bash bench/run.sh [benchmark flags...]
#
# REPETITIONS (default 5) sets how many times each benchmark runs; the
# ratios at the end are of medians. BENCH_BUILD_DIR (default build/bench)
# is where it builds; results.json and throughput.svg are written there.
# CHART=docs/throughput.svg writes the chart there instead.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/bench_lib.sh

bench_install_packages
bench_build
largest=$(bench_largest_file)
gibibyte=$(bench_gibibyte_file)

results=$BENCH_BUILD_DIR/results.json
bench_banner "running the benchmarks (${REPETITIONS:-5} repetitions each)"
CORVANTA_BENCH_FILE=$largest CORVANTA_BENCH_GIB_FILE=$gibibyte "$BENCH_BUILD_DIR/bench/corvanta_bench" \
  --benchmark_repetitions="${REPETITIONS:-5}" \
  --benchmark_enable_random_interleaving=true \
  --benchmark_out="$results" --benchmark_out_format=json "$@"

chart=${CHART:-$BENCH_BUILD_DIR/throughput.svg}
bash bench/plot_throughput.sh "$results" "$chart"
echo "JSON: $results"
echo "chart: $chart"
