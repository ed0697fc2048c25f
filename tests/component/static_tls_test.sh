#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A module that carries its own C++ runtime has its thread storage static:
# readelf -d shows FLAGS STATIC_TLS, and the TLS segment takes at most
# 256 bytes, half the room that glibc keeps for the static storage of
# modules loaded late (glibc.rtld.optional_static_tls, 512 bytes).
# Usage: static_tls_test.sh MODULE
set -u
module=$1
failed=0
if ! readelf -dW "$module" | grep -E -q '\(FLAGS\).*STATIC_TLS'; then
  echo "FAIL $module is not marked STATIC_TLS:"
  readelf -dW "$module" | grep -E 'FLAGS'
  failed=1
fi
# The TLS program header's memory size, in hexadecimal.
size=$(readelf -lW "$module" | awk '$1 == "TLS" { print $6 }')
if [ -z "$size" ] || [ $((size)) -gt 256 ]; then
  echo "FAIL the thread storage of $module takes ${size:-no} bytes, more than 256"
  failed=1
fi
[ "$failed" = 0 ] && echo "static TLS of $((size)) bytes"
exit "$failed"
