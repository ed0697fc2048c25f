#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The optimised native build and its tests.
source "$(dirname "$0")/../lib.sh"
run_preset native
