#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The repository's formatting and static checks: the licence line that heads
# every source file (scripts/spdx.sh), clang-format on every C and C++ file,
# clang-tidy (with .clang-tidy) on the product's own sources as the native
# build compiles them, and the includes against the layers
# (check-layers.sh). Each counts as one test in the summary.
source "$(dirname "$0")/../lib.sh"

failed=0
if bash scripts/spdx.sh --check; then
  echo "lint spdx 1 0" >>"$CORVANTA_RESULTS"
else
  echo "lint spdx 0 1" >>"$CORVANTA_RESULTS"
  failed=1
fi
mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h')
if clang-format --dry-run --Werror "${sources[@]}"; then
  echo "lint format 1 0" >>"$CORVANTA_RESULTS"
else
  echo "lint format 0 1" >>"$CORVANTA_RESULTS"
  failed=1
fi

# The Windows-only sources are checked by the Windows build's warnings.
mapfile -t product < <(git ls-files 'engine/*.cpp' 'operations/*.cpp' 'component/*.cpp' 'tools/*.cpp' |
  grep -v -E '_win32\.cpp$|/windows/')
if printf '%s\n' "${product[@]}" | xargs -P "$(jobs_count)" -n 4 clang-tidy -p build/native --quiet 2>/dev/null |
  grep -E 'error:|warning:'; then
  echo "lint tidy 0 1" >>"$CORVANTA_RESULTS"
  failed=1
else
  echo "lint tidy 1 0" >>"$CORVANTA_RESULTS"
fi
if bash scripts/check-layers.sh; then
  echo "lint layers 1 0" >>"$CORVANTA_RESULTS"
else
  echo "lint layers 0 1" >>"$CORVANTA_RESULTS"
  failed=1
fi
exit "$failed"
