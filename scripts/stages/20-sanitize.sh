#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole native test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
source "$(dirname "$0")/../lib.sh"
run_preset sanitize
