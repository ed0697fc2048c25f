#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a cross-built Windows program under Wine in the suite's prefix:
#   wine-run.sh PROGRAM.exe [ARGUMENT...]
# CTest uses it as the emulator of the Windows build. The prefix is
# CORVANTA_WINEPREFIX when set, otherwise build-tree/wine/prefix of the tree
# that holds PROGRAM; the "wine prefix" test fixture makes it fresh for
# every run.
set -uo pipefail
source "$(dirname "$0")/wine_env.sh"

[ $# -ge 1 ] || { echo "usage: $0 PROGRAM.exe [ARGUMENT...]" >&2; exit 2; }
prefix=${CORVANTA_WINEPREFIX:-$(wine_prefix_of "$1")} || { echo "$1 is not inside a build tree" >&2; exit 2; }
[ -d "$prefix/drive_c/windows" ] || { echo "no Wine prefix at $prefix (run the tests through CTest)" >&2; exit 2; }
wine_env "$prefix"
exec "$wine_host" "$@"
