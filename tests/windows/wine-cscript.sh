#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a VBScript or a JScript file through Wine's cscript in the suite's prefix.
#   wine-cscript.sh PREFIX SCRIPT.vbs|SCRIPT.js [ARGUMENT...]
# The cscript of the prefix's own architecture, or with CORVANTA_WINE_HOST=32
# in a 64-bit prefix SysWOW64's.
# Wine's cscript exits with 0 even when a script dies on an uncaught error,
# so a script of the suite counts its own failures, ends with the line
# "DONE fails=N" and quits with N; it passes only with "DONE fails=0" as its
# last line and exit code 0.
set -uo pipefail
source "$(dirname "$0")/wine_env.sh"

[ $# -ge 2 ] || { echo "usage: $0 PREFIX SCRIPT.vbs [ARGUMENT...]" >&2; exit 2; }
wine_env "$1"
script=$(windows_path "$2")
shift 2

output=$("$wine_host" cscript //nologo "$script" "$@" 2>&1)
status=$?
output=$(tr -d '\r' <<<"$output")
echo "$output"
last=$(grep -v '^[[:space:]]*$' <<<"$output" | tail -n 1)
if [ "$last" != "DONE fails=0" ]; then
  echo "FAIL: the script did not end with \"DONE fails=0\" (last line: \"$last\")"
  exit 1
fi
if [ $status -ne 0 ]; then
  echo "FAIL: cscript exited with $status"
  exit 1
fi
