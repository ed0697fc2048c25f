#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A member that the IDL declares and its class leaves without a body stops
# the build, and the compiler's message names the member.
#   missing_body_test.sh COMPILER SOURCE INCLUDE-FLAG...
set -u
compiler=$1
source=$2
shift 2
output=$("$compiler" -std=c++20 -fsyntax-only "$@" "$source" 2>&1)
if [ $? -eq 0 ]; then
  echo "FAIL: a class without Verify's body compiled"
  exit 1
fi
if ! grep -q 'Verify' <<<"$output"; then
  echo "FAIL: the compiler's message does not name Verify:"
  echo "$output" | head -20
  exit 1
fi
if ! with=$("$compiler" -std=c++20 -fsyntax-only -DWITH_VERIFY "$@" "$source" 2>&1); then
  echo "FAIL: the class does not compile with Verify's body either:"
  echo "$with" | head -20
  exit 1
fi
echo "ok: without Verify's body the build stops and names it"
