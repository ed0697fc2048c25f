#!/usr/bin/env bash
# The optimised native build and its tests.
source "$(dirname "$0")/../lib.sh"
run_preset native
