# SPDX-License-Identifier: MIT
# Sourced by the tests of both programs: a writer of a list on a pipe that
# waits for the reader.

# write_after_result FIRST SECOND OUTPUT RESULT LATE: prints the line
# FIRST, waits until the file OUTPUT holds RESULT (10 s at most, then makes
# the file LATE), and prints the line SECOND.
write_after_result() {
  local first=$1 second=$2 output=$3 result=$4 late=$5
  echo "$first"
  for _ in $(seq 100); do
    grep -q -- "$result" "$output" 2>/dev/null && break
    sleep 0.1
  done
  grep -q -- "$result" "$output" 2>/dev/null || : >"$late"
  echo "$second"
}
