#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the table generator under Wine in the suite's prefix and checks that
# the tree's table is what it writes:
#   check-windows-1252-table.sh PREFIX GENERATOR.exe TABLE.h
set -uo pipefail
source "$(dirname "$0")/wine_env.sh"

[ $# -eq 3 ] || { echo "usage: $0 PREFIX GENERATOR.exe TABLE.h" >&2; exit 2; }
wine_env "$1"
generated=$(mktemp) || exit 2
trap 'rm -f "$generated"' EXIT
"$wine_host" "$2" >"$generated" || { echo "the generator failed" >&2; exit 1; }
if ! diff -u "$3" "$generated"; then
  echo "$3 is not what the system's conversion gives: run tests/windows/generate-windows-1252-table.sh" >&2
  exit 1
fi
echo "the table agrees with the generator's output under Wine"
