# SPDX-License-Identifier: MIT
# Shared by the test script and its stages.

# Results of all stages go to one file so that the summary can add them up.
export CORVANTA_RESULTS=${CORVANTA_RESULTS:-$PWD/build/test-results.txt}
# What each failed test printed of its failure, shown again beside the
# summary, since a long log is often read from its end.
export CORVANTA_FAILURES=${CORVANTA_FAILURES:-${CORVANTA_RESULTS%.txt}-failures.txt}
mkdir -p "$(dirname "$CORVANTA_RESULTS")"
if [ -z "${CORVANTA_RESULTS_STARTED:-}" ]; then
  : >"$CORVANTA_RESULTS"
  : >"$CORVANTA_FAILURES"
  export CORVANTA_RESULTS_STARTED=1
fi

banner() { printf '\n=== %s ===\n' "$*"; }

jobs_count() { nproc 2>/dev/null || echo 2; }

source "$(dirname "${BASH_SOURCE[0]}")/packages.sh"

# run_preset NAME: configure, build and test one CMake preset, recording
# the counts that CTest reports.
run_preset() {
  local preset=$1 log
  log=$(mktemp)
  cmake --preset "$preset" >/dev/null || { record_stage_failure "configure $preset"; return 1; }
  cmake --build --preset "$preset" -j "$(jobs_count)" || { record_stage_failure "build $preset"; return 1; }
  ctest --preset "$preset" -j "$(jobs_count)" 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  record_ctest_counts "$preset" "$log"
  [ "$status" -eq 0 ] || record_failure_details "$preset" "$log"
  rm -f "$log"
  return "$status"
}

# record_ctest_counts LABEL LOG: reads CTest's closing line from LOG.
record_ctest_counts() {
  local label=$1 log=$2 line passed failed total
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$line" ]; then
    record_stage_failure "$label ran no test"
    return
  fi
  failed=$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$line")
  total=$(sed -E 's/.*failed out of ([0-9]+).*/\1/' <<<"$line")
  passed=$((total - failed))
  echo "$label $passed $failed" >>"$CORVANTA_RESULTS"
}

# record_failure_details LABEL LOG: the names of CTest's failed tests and,
# for each failed GoogleTest case, the first lines of what it printed.
record_failure_details() {
  local label=$1 log=$2
  {
    echo "--- $label"
    sed -n '/The following tests FAILED:/,/^$/p' "$log" | grep -v -e '^$' -e '^Errors while running CTest'
    awk '
      /^\[ RUN      \]/ { name = $NF; n = 0; delete kept; next }
      /^\[       OK \]/ { name = ""; next }
      /^\[  FAILED  \]/ && name != "" {
        print "  " name
        for (i = 1; i <= n && i <= 8; i++) print "    " kept[i]
        name = ""; next
      }
      name != "" { kept[++n] = $0 }
      END {
        if (name != "") {
          print "  " name " (no result: the program ended in it)"
          for (i = 1; i <= n && i <= 8; i++) print "    " kept[i]
        }
      }
    ' "$log" | tr -d '\r' | head -n 40
  } >>"$CORVANTA_FAILURES"
}

record_stage_failure() { echo "$1 0 1" | tr -s ' ' >>"$CORVANTA_RESULTS"; echo "FAILED: $1" >&2; }

print_summary() {
  local passed=0 failed=0 label p f
  if [ -s "$CORVANTA_FAILURES" ]; then
    banner "what failed"
    head -n 60 "$CORVANTA_FAILURES"
  fi
  banner "summary"
  while read -r label p f; do
    [ -n "$label" ] || continue
    printf '  %-28s %6s passed %4s failed\n' "$label" "$p" "$f"
    passed=$((passed + p))
    failed=$((failed + f))
  done < <(awk '{f=$NF; p=$(NF-1); $NF=""; $(NF-1)=""; sub(/ +$/, ""); gsub(/ /, "_"); print $0, p, f}' "$CORVANTA_RESULTS")
  echo "total: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
