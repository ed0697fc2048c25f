#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every quoted #include of the repository's C and C++ files
# keeps to the layers, and names each one that does not:
#   check-layers.sh [ROOT]
# From the bottom up the product's layers are component/platform/,
# component/runtime/, engine/, operations/, the shell (the rest of
# component/) and tools/; a file includes headers of its own layer or of
# those below it, and nothing of testing/, tests/, fuzz/ or bench/.
# testing/ holds what the tests, the fuzz targets and the benchmarks share:
# it includes nothing of them, and the fuzz targets include nothing of
# tests/ or bench/, nor the tests anything of fuzz/ or bench/.
# An include is taken beside the including file first, then from ROOT (and
# for the tests from tests/ too); one found in neither place is the
# system's or a generated header, which no layer owns. Exits 1 when any
# include runs the wrong way.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

# The layer of a path relative to ROOT: a rank for the product's layers
# (0 the lowest), a folder's name for the others; nothing for a path that
# is in none.
layer_of() {
  case $1 in
    component/platform/*) echo 0 ;;
    component/runtime/*) echo 1 ;;
    engine/*) echo 2 ;;
    operations/*) echo 3 ;;
    component/*) echo 4 ;;
    tools/*) echo 5 ;;
    testing/* | tests/* | fuzz/* | bench/*) echo "${1%%/*}" ;;
  esac
}

layer_name() {
  case $1 in
    0) echo "the platform layer" ;;
    1) echo "the runtime" ;;
    2) echo "the engine" ;;
    3) echo "the operations" ;;
    4) echo "the shell" ;;
    5) echo "the clients" ;;
    *) echo "$1/" ;;
  esac
}

# Whether a file of layer $1 may include a header of layer $2.
allowed() {
  local from=$1 to=$2
  case $from in
    [0-9]) [[ $to == [0-9] ]] && ((to <= from)) ;;
    testing) [[ $to == [0-9] || $to == testing ]] ;;
    fuzz) [[ $to == [0-9] || $to == testing || $to == fuzz ]] ;;
    tests) [[ $to == [0-9] || $to == testing || $to == tests ]] ;;
    bench) true ;;
  esac
}

# Removes "dir/.." and "./" from a relative path.
normalised() {
  local part out=()
  local IFS=/
  for part in $1; do
    case $part in
      . | '') ;;
      ..) if ((${#out[@]} > 0)); then unset 'out[${#out[@]}-1]'; else out+=(..); fi ;;
      *) out+=("$part") ;;
    esac
  done
  echo "${out[*]}"
}

# The path relative to ROOT of the header that "$2" names in file $1.
resolved() {
  local file=$1 header=$2 candidate candidates
  candidates=("$(dirname "$file")/$header" "$header")
  [[ $file == tests/* ]] && candidates+=("tests/$header")
  for candidate in "${candidates[@]}"; do
    candidate=$(normalised "$candidate")
    if [[ $candidate != ../* && -f $candidate ]]; then
      echo "$candidate"
      return
    fi
  done
}

failures=0
while IFS= read -r file; do
  from=$(layer_of "$file")
  [[ -n $from ]] || continue
  while IFS=: read -r line header; do
    target=$(resolved "$file" "$header")
    [[ -n $target ]] || continue
    to=$(layer_of "$target")
    [[ -n $to ]] || continue
    if ! allowed "$from" "$to"; then
      echo "$file:$line: includes $header, of $(layer_name "$to"), from $(layer_name "$from")"
      failures=$((failures + 1))
    fi
  done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
done < <(find component engine operations tools testing tests fuzz bench -type f \
  \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cpp' -o -name '*.rc' \) 2>/dev/null | LC_ALL=C sort)

if ((failures > 0)); then
  echo "$failures includes run against the layers"
  exit 1
fi
