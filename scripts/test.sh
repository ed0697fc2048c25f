#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every test of the project: installs the Debian packages that are
# missing (when run as root; otherwise it names them and stops), then runs
# each stage under scripts/stages in order, and ends with one line that
# adds up the tests of all stages.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

install_missing_packages scripts/packages/*.txt || exit 1

for stage in scripts/stages/*.sh; do
  name=$(basename "$stage" .sh)
  banner "stage $name"
  if ! bash "$stage"; then
    record_stage_failure "$name"
  fi
done

print_summary
