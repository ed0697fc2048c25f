#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The concurrency tests under ThreadSanitizer: many threads, each with
# objects of its own, computing digests at the same time.
source "$(dirname "$0")/../lib.sh"
run_preset tsan
