#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The 32-bit Windows module cross-built with MinGW-w64, and its whole suite
# under Wine: the unit tests, the module's file, regsvr32, a client program,
# VBScript and the command-line client. CTest's "wine_prefix" fixture makes
# the suite's prefix and stops its server; the trap stops it as well when
# the run ends any other way.
source "$(dirname "$0")/../lib.sh"
prefix=$PWD/build/windows/wine/prefix
trap 'bash tests/windows/wine-prefix.sh stop "$prefix" >/dev/null 2>&1' EXIT
run_preset windows
