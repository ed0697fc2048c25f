#!/usr/bin/env bash
# The 32-bit Windows module cross-built with MinGW-w64, and its whole suite
# under Wine: the unit tests, regsvr32, a client program and VBScript.
source "$(dirname "$0")/../lib.sh"
run_preset windows
