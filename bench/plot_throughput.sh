#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws throughput against input size, ours and OpenSSL's compression, from
# the JSON of the benchmark program, as an SVG chart.
#
#   bash bench/plot_throughput.sh RESULTS.json OUT.svg
#
# Each point is the median of the repetitions of one benchmark.
set -euo pipefail
results=$1
out=$2
data=$(mktemp)
trap 'rm -f "$data"' EXIT

# size, ours in MB/s, OpenSSL's in MB/s, the paired speed ratio (or, when
# the run has none, the ratio of the two throughputs)
jq -r '
  def median: sort | if length % 2 == 1 then .[length / 2 | floor] else (.[length / 2 - 1] + .[length / 2]) / 2 end;
  def medians(prefix; field):
    [.benchmarks[] | select(.run_name | startswith(prefix))] as $all
    | ([$all[] | select(.run_type == "iteration")]) as $runs
    | (if ($runs | length) > 0 then $runs else [$all[] | select(.aggregate_name == "median")] end)
    | group_by(.run_name)
    | map({key: .[0].run_name, value: (map(.[field]) | median)})
    | from_entries;
  medians("Compression/"; "bytes_per_second") as $rates
  | medians("Paired/Compression_vs_OpenSSL/"; "speed_ratio") as $paired
  | [$rates | keys[] | capture("^Compression/Corvanta/(?<size>[0-9]+)$") | .size]
  | map(tonumber) | sort | .[]
  | tostring as $size
  | $rates["Compression/Corvanta/" + $size] as $ours
  | $rates["Compression/OpenSSL/" + $size] as $theirs
  | select($ours != null and $theirs != null)
  | "\($size)\t\($ours / 1e6)\t\($theirs / 1e6)\t\($paired["Paired/Compression_vs_OpenSSL/" + $size] // ($ours / $theirs))"
' "$results" >"$data"

if [ ! -s "$data" ]; then
  echo "no compression results in $results" >&2
  exit 1
fi

machine=$(jq -r '"\(.context.num_cpus) CPUs at \(.context.mhz_per_cpu) MHz, \(.context.date)"' "$results")

gnuplot <<GNUPLOT
set terminal svg size 760,440 dynamic font "sans,12" background rgb "white"
set output "$out"
set title "MD5 compression throughput, median of repetitions; labels: ours / OpenSSL, measured side by side\n{/*0.8 $machine}"
set logscale x 2
set xrange [48:1398101]
set xtics ("64 B" 64, "256 B" 256, "1 KiB" 1024, "4 KiB" 4096, "16 KiB" 16384, "64 KiB" 65536, "256 KiB" 262144, "1 MiB" 1048576)
set xlabel "input size"
set ylabel "MB/s (10^6 bytes per second)"
set yrange [0:*]
set key bottom right
set grid ytics
plot "$data" using 1:2 with linespoints lw 2 pt 7 title "CorvantaMD5", \
     "$data" using 1:3 with linespoints lw 2 pt 5 title "OpenSSL libcrypto", \
     "$data" using 1:2:(sprintf("%.3f×", \$4)) with labels offset 0,1.2 font ",9" notitle
GNUPLOT
