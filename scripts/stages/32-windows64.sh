#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The 64-bit Windows module cross-built with MinGW-w64, and the same suite
# as the 32-bit module's under 64-bit Wine: the unit tests, the module's
# file, regsvr32, the client program, VBScript through the 64-bit cscript
# and the command-line client. The trap stops the prefix's server however
# the run ends.
source "$(dirname "$0")/../lib.sh"
prefix=$PWD/build/windows64/wine/prefix
trap 'bash tests/windows/wine-prefix.sh stop "$prefix" >/dev/null 2>&1' EXIT
run_preset windows64
