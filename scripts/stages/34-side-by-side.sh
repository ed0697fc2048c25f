#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The 32-bit and the 64-bit module side by side in one 64-bit Wine prefix
# (tests/windows/side-by-side.sh). Builds what the presets windows and
# windows64 have not built yet; the trap stops the prefix's server however
# the run ends.
source "$(dirname "$0")/../lib.sh"
prefix=$PWD/build/side-by-side/prefix
trap 'bash tests/windows/wine-prefix.sh stop "$prefix" >/dev/null 2>&1' EXIT

for preset in windows windows64; do
  if [ ! -f "build/$preset/CMakeCache.txt" ]; then
    cmake --preset "$preset" >/dev/null || { record_stage_failure "configure $preset"; exit 1; }
  fi
  cmake --build --preset "$preset" -j "$(jobs_count)" >/dev/null || { record_stage_failure "build $preset"; exit 1; }
done

log=$(mktemp)
bash tests/windows/side-by-side.sh "$prefix" build/windows build/windows64 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
counts=$(sed -n 's/^side-by-side: \([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p' "$log")
rm -f "$log"
if [ -n "$counts" ]; then
  echo "side-by-side $counts" >>"$CORVANTA_RESULTS"
else
  record_stage_failure "side-by-side ran no check"
fi
exit "$status"
