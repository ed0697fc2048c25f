#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the layer check on scratch trees of two files each, one including
# the other, and on the repository:
#   layers_test.sh CHECK ROOT
set -u
check=$1 root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok   $*"; }

# case VERDICT FILE INCLUDE HEADER: FILE holds `#include "INCLUDE"` and the
# tree holds HEADER; VERDICT is ok or refused.
case_of() {
  local verdict=$1 file=$2 include=$3 header=$4 tree output status
  tree=$(mktemp -d "$work/tree.XXXX")
  mkdir -p "$tree/$(dirname "$file")" "$tree/$(dirname "$header")"
  : >"$tree/$header"
  printf '#include <vector>\n\n#include "%s"\n' "$include" >"$tree/$file"
  output=$(bash "$check" "$tree" 2>&1)
  status=$?
  if [ "$verdict" = ok ]; then
    if [ "$status" -eq 0 ] && [ -z "$output" ]; then
      pass "$file may include $include"
    else
      fail "$file may include $include, but the check says: $output"
    fi
  elif [ "$status" -eq 1 ] && grep -q -F "$file:3: includes $include," <<<"$output"; then
    pass "$file may not include $include"
  else
    fail "$file may not include $include, but the check exits $status and says: $output"
  fi
}

# Up a layer, one case each.
case_of refused component/platform/linux/bstr.cpp component/runtime/short_text.h component/runtime/short_text.h
case_of refused component/runtime/ansi_text.cpp engine/md5_bytes.h engine/md5_bytes.h
case_of refused engine/digest_object.h component/message_limits.h component/message_limits.h
case_of refused engine/context.cpp operations/file_digest.h operations/file_digest.h
case_of refused operations/file_digest.cpp component/dispatch.h component/dispatch.h
case_of refused component/md5_object.cpp tools/corvanta-md5/messages.h tools/corvanta-md5/messages.h
case_of refused component/runtime/utf8_text.h ../dispatch.h component/dispatch.h
case_of refused component/platform/linux/variant.cpp ../../runtime/short_text.h component/runtime/short_text.h
# Into what only the checks use.
case_of refused engine/standard_md5.cpp testing/lane_messages.h testing/lane_messages.h
case_of refused tools/corvanta-md5/main.cpp tests/support/pattern_bytes.h tests/support/pattern_bytes.h
case_of refused fuzz/multi_lane_fuzzer.cpp tests/support/lane_messages.h tests/support/lane_messages.h
case_of refused testing/lane_messages.h tests/support/pattern_bytes.h tests/support/pattern_bytes.h
case_of refused tests/lanes/multi_lane_test.cpp fuzz/fuzz_input.h fuzz/fuzz_input.h
# Down or across.
case_of ok engine/context.cpp component/runtime/message_limits.h component/runtime/message_limits.h
case_of ok operations/string_digest.cpp component/platform/ascii_case.h component/platform/ascii_case.h
case_of ok component/dispatch.cpp operations/text_encoding.h operations/text_encoding.h
case_of ok tools/corvanta-md5/main.cpp component/exports.h component/exports.h
case_of ok component/runtime/file_access.h short_text.h component/runtime/short_text.h
case_of ok component/platform/linux/error_info.cpp ../com_object.h component/platform/com_object.h
case_of ok fuzz/multi_lane_fuzzer.cpp testing/lane_messages.h testing/lane_messages.h
case_of ok tests/lanes/multi_lane_test.cpp support/pattern_bytes.h tests/support/pattern_bytes.h
case_of ok tests/lanes/multi_lane_test.cpp testing/lane_messages.h testing/lane_messages.h
# A header that is in no folder of the tree (generated, or the system's).
case_of ok engine/context.cpp corvanta_guids.h build/corvanta_guids.h

if output=$(bash "$check" "$root" 2>&1); then
  pass "the repository keeps to the layers"
else
  fail "the repository's includes run against the layers:"
  echo "$output"
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
