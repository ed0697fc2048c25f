#!/usr/bin/env bash
# Builds the native preset and runs the command-line client on a text and on a file.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
install_missing_packages scripts/packages/base.txt
cmake --preset native >/dev/null
cmake --build --preset native -j "$(jobs_count)" --target corvanta-md5
echo "corvanta-md5 abc:"
build/native/corvanta-md5 abc
echo "corvanta-md5 -f README.md:"
build/native/corvanta-md5 -f README.md
