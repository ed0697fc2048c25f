#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the native preset's programs and digests a text and README.md both
# ways: the usual MD5 that md5sum prints (the class Digest, through
# corvanta-md5sum) beside the 16-character digest text of the class MD5's
# 1.0 contract (through corvanta-md5), each with a line that says what it is.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
install_missing_packages scripts/packages/base.txt
cmake --preset native >/dev/null
cmake --build --preset native -j "$(jobs_count)" --target corvanta_installed_files
bin=build/native
# md5sum's drop-in, or the client's --standard where this tree has no drop-in yet.
if [ -x "$bin/corvanta-md5sum" ]; then usual=("$bin/corvanta-md5sum"); else usual=("$bin/corvanta-md5" --standard -f); fi

# show WHAT USUAL TEXT: the two digests of one thing, each with what it is.
show() {
  printf '%s\n  %-32s  the usual MD5, as md5sum prints it (the class Digest, by %s)\n' "$1" "$2" "${usual[0]##*/}"
  printf '  %-32s  the class MD5'"'"'s 16-character digest text: bytes 8-11, then 0-3, of that MD5 (by corvanta-md5)\n' "$3"
}
echo
show 'the text "abc"' "$(printf abc | "${usual[@]}" - | cut -d ' ' -f 1)" "$("$bin/corvanta-md5" abc)"
show README.md "$("${usual[@]}" README.md | cut -d ' ' -f 1)" "$("$bin/corvanta-md5" -f README.md | cut -d ' ' -f 1)"
