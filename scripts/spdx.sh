#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The licence line that heads every source file of the repository:
#   spdx.sh --check    lists each tracked source file without it; fails if any
#   spdx.sh --fix      adds it to each, as the file's first line (second
#                      after a #! line)
# The line is "SPDX-License-Identifier: MIT" in the comment of the file's
# language: // for C, C++, IDL, resource scripts and JScript; # for shell,
# CMake and Python; ; for module-definition files; ' for VBScript. Files of
# data (fuzz corpora, tables of the installers, texts, JSON, Markdown) are
# not sources and carry none; the Windows-1252 table, which a test compares
# with its generator's output, gets the line from the generator.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-}
[ "$mode" = --check ] || [ "$mode" = --fix ] || { echo "usage: $0 --check | --fix" >&2; exit 2; }
identifier="SPDX-License-Identifier: MIT"

# comment FILE: the comment mark of FILE's language, or nothing for a file
# that is no source.
comment() {
  case $1 in
    fuzz/corpus/*) return ;;
    CMakeLists.txt | */CMakeLists.txt) echo "#"; return ;;
  esac
  case ${1##*/} in
    *.c | *.cpp | *.h | *.hpp | *.idl | *.rc | *.js) echo "//" ;;
    *.sh | *.cmake | *.py) echo "#" ;;
    *.def) echo ";" ;;
    *.vbs) echo "'" ;;
    *.*) ;;
    *) head -n 1 "$1" | grep -qE '^#!.*\b(ba|da)?sh\b|^#!.*python' && echo "#" ;;
  esac
}

missing=0
while IFS= read -r -d '' file; do
  [ -f "$file" ] || continue
  mark=$(comment "$file") || true
  [ -n "$mark" ] || continue
  line="$mark $identifier"
  # The line stands first, or second after a #! line.
  if head -n 2 "$file" | grep -qxF -- "$line"; then
    first=$(head -n 1 "$file")
    [ "$first" = "$line" ] || [[ $first == '#!'* ]] && continue
  fi
  if [ "$mode" = --check ]; then
    echo "$file: no '$line' as its first line (second after #!)"
    missing=$((missing + 1))
    continue
  fi
  if [[ $(head -n 1 "$file") == '#!'* ]]; then
    { head -n 1 "$file"; echo "$line"; tail -n +2 "$file"; } >"$file.spdx"
  else
    { echo "$line"; cat "$file"; } >"$file.spdx"
  fi
  chmod --reference="$file" "$file.spdx"
  mv "$file.spdx" "$file"
  echo "added the licence line to $file"
done < <(git ls-files -z)
if [ "$mode" = --check ]; then
  [ "$missing" -eq 0 ] || { echo "$missing source file(s) without the licence line: run bash scripts/spdx.sh --fix" >&2; exit 1; }
  echo "every source file carries '$identifier'"
fi
