#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The examples of the callers' guide print what the guide says they print:
#   guide-test.sh GUIDE.md DIST [x64]
# The release's file names, codes and versions in the guide must be those
# that VERSION makes. Every fenced block of the guide tagged vbscript or
# jscript must be followed by a block tagged output; so may a block tagged
# cpp. Each such example is taken out of the guide and run in a clean
# 32-bit prefix where the x86 installer from DIST has installed the
# component (with "x64": in
# a 64-bit prefix with the x64 installer, by 64-bit programs): the scripts
# through cscript, the C++ program cross-built with MinGW-w64 against the
# header and GUID definitions in DIST/include. Its output must be the
# guide's, line for line, and its exit status 0. Blocks in other languages
# are not run; the guide marks them so.
set -uo pipefail
source "$(dirname "$0")/deploy_lib.sh"

[ $# -eq 2 ] || [ $# -eq 3 ] || { echo "usage: $0 GUIDE.md DIST [x64]" >&2; exit 2; }
guide=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
dist=$(cd "$2" && pwd)
arch=${3:-x86}
case $arch in
  x86) wine_arch=win32 compiler=i686-w64-mingw32-g++-win32 run=win32_program ;;
  x64) wine_arch=win64 compiler=x86_64-w64-mingw32-g++-win32 run=win64_program ;;
  *) echo "unknown architecture $arch" >&2; exit 2 ;;
esac
msi=$dist/CorvantaMD5-$PRODUCT_VERSION-$arch.msi
[ -f "$msi" ] || { echo "no installer $msi (run scripts/package.sh)" >&2; exit 2; }
trap 'finish "$arch" >/dev/null' EXIT

examples=$deploy_work/guide-examples-$arch
rm -rf "$examples"
mkdir -p "$examples"

# Splits the guide into numbered blocks: NNN.LANGUAGE, and NNN.line with
# the line where each starts.
awk -v dir="$examples" '
  /^```/ && !open { lang = substr($0, 4); open = 1; n++; name = sprintf("%s/%03d.%s", dir, n, lang);
                    printf "" > name; print NR > sprintf("%s/%03d.line", dir, n); next }
  /^```$/ && open { open = 0; close(name); next }
  open { print > name }
  END { if (open) { print "unterminated block at the end of the guide" > "/dev/stderr"; exit 1 } }
' "$guide" || { fail "the guide's blocks cannot be read"; exit 1; }

# The guide names the release as VERSION makes it: every installer's file
# name, the ProductVersion and the assembly version.
while read -r name; do
  check "the guide's $name is release $PRODUCT_VERSION's" [ "$name" = "CorvantaMD5-$PRODUCT_VERSION-${name##*-}" ]
done < <(grep -oE 'CorvantaMD5-[0-9]+\.[0-9]+\.[0-9]+-x(86|64)\.msi' "$guide" | sort -u)
check "the guide sends the reader to BUILD-INFO.txt for the product codes, which differ from build to build" \
  grep -qF "| ProductCode | in \`BUILD-INFO.txt\` of the release | in \`BUILD-INFO.txt\` of the release |" "$guide"
check "the guide gives the ProductVersion $PRODUCT_VERSION" grep -qxF "| ProductVersion | $PRODUCT_VERSION | $PRODUCT_VERSION |" "$guide"
check "the guide's manifest names the assembly version $ASSEMBLY_VERSION" \
  grep -qF "name=\"$LIBRARY_NAME\" version=\"$ASSEMBLY_VERSION\"" "$guide"
check "the guide's manifest names no other version of the assembly" \
  bash -c '! grep -oE "name=\"$1\" version=\"[^\"]*\"" "$3" | grep -vqF "version=\"$2\""' _ "$LIBRARY_NAME" "$ASSEMBLY_VERSION" "$guide"

fresh_prefix "guide-$arch" "$wine_arch"
win32_program msiexec /i "$(windows_path "$msi")" /qn
status=$?
check "msiexec /i $(basename "$msi") /qn exits with 0 (got $status)" [ "$status" -eq 0 ]

# expect_output EXAMPLE NUMBER OUTPUT STATUS: the output of an example
# against the block that follows it.
expect_output() {
  local example=$1 next=$2 output=$3 status=$4 expected
  expected=$(cat "$next")
  if [ "$status" -eq 0 ] && [ "$output" = "$expected" ]; then
    pass "$example prints what the guide shows"
  else
    fail "$example (exit $status) printed:"
    sed 's/^/    | /' <<<"$output"
    echo "  the guide shows:"
    sed 's/^/    | /' <<<"$expected"
  fi
}

ran=0
for block in "$examples"/*.*; do
  case $block in *.line) continue ;; esac
  lang=${block##*.}
  number=$(basename "$block" ".$lang")
  case $lang in vbscript | jscript | cpp) ;; *) continue ;; esac
  next=$(ls "$examples/$(printf '%03d' $((10#$number + 1))).output" 2>/dev/null)
  where="the $lang example at line $(cat "$examples/$number.line") of $(basename "$guide")"
  if [ -z "$next" ]; then
    [ "$lang" = cpp ] && continue
    fail "$where has no output block after it"
    continue
  fi
  ran=$((ran + 1))
  case $lang in
    vbscript | jscript)
      extension=vbs
      [ "$lang" = jscript ] && extension=js
      cp "$block" "$examples/$number.$extension"
      output=$(cd "$examples" && "$run" cscript //nologo "$number.$extension" 2>&1 | no_crlf)
      status=${PIPESTATUS[0]}
      ;;
    cpp)
      if ! "$compiler" -std=c++20 -Wall -Wextra -Werror -static -I "$dist/include" -o "$examples/$number.exe" \
        "$examples/$number.cpp" "$dist/include/CorvantaMD5_i.c" -lole32 -loleaut32 2>&1; then
        fail "$where does not compile"
        continue
      fi
      output=$("$run" "$(windows_path "$examples/$number.exe")" 2>&1 | no_crlf)
      status=${PIPESTATUS[0]}
      ;;
  esac
  expect_output "$where" "$next" "$output" "$status"
done
check "the guide has examples to run ($ran)" [ "$ran" -gt 0 ]

trap - EXIT
finish "$arch"
