#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes component/platform/windows_1252_table.h again from the system's own
# conversion: builds the generator with the preset `windows` and runs it
# under Wine in a prefix of its own (build/windows/wine/table-prefix).
#   bash tests/windows/generate-windows-1252-table.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/windows/wine_env.sh

cmake --preset windows >/dev/null
cmake --build --preset windows --target windows_1252_table_generator
prefix=$PWD/build/windows/wine/table-prefix
bash tests/windows/wine-prefix.sh create "$prefix" win32
trap 'bash tests/windows/wine-prefix.sh stop "$prefix"' EXIT
wine_env "$prefix"
"$wine_host" build/windows/tests/windows/windows_1252_table_generator.exe >component/platform/windows_1252_table.h.part
mv component/platform/windows_1252_table.h.part component/platform/windows_1252_table.h
echo "wrote component/platform/windows_1252_table.h"
