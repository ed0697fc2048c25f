# SPDX-License-Identifier: MIT
# Shared by the deploy tests: clean Wine prefixes of either architecture,
# running programs in them, and counting failed checks.
#
# Each test works in prefixes of its own under build/deploy/, copied from a
# template booted once (copying is much faster than booting), and stops
# each prefix's server when it ends, from a trap, passed or not; the
# prefixes of a test that passed are removed then.

deploy_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
deploy_work=${CORVANTA_DEPLOY_WORK:-$deploy_root/build/deploy}
source "$deploy_root/packaging/identifiers.sh"
# wine_env (the environment of Wine programs, as the Windows suite has it)
# and windows_path.
source "$deploy_root/tests/windows/wine_env.sh"

failures=0
started_prefixes=()

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok   $*"; }
# check WHAT COMMAND...: passes when the command succeeds.
check() {
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

# finish: the test's verdict, once every prefix is stopped. A passed
# test's prefixes are removed (each holds a whole Windows tree of about a
# gigabyte); a failed test's stay for a look.
finish() {
  local prefix
  for prefix in "${started_prefixes[@]}"; do
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    WINEPREFIX=$prefix wineserver -w 2>/dev/null || true
    [ "$failures" -ne 0 ] || rm -rf "$prefix"
  done
  started_prefixes=()
  if [ "$failures" -eq 0 ]; then
    echo "PASS: $(basename "$0") $*"
  else
    echo "FAILED: $(basename "$0") $*: $failures check(s)"
  fi
  [ "$failures" -eq 0 ]
}

# fresh_prefix NAME ARCH: a clean prefix build/deploy/NAME of the given
# architecture (win32 or win64), made the current one.
fresh_prefix() {
  local name=$1 arch=$2 template=$deploy_work/template-$2 prefix=$deploy_work/$1
  mkdir -p "$deploy_work"
  if [ ! -f "$template/system.reg" ]; then
    rm -rf "$template"
    mkdir -p "$template"
    wine_env "$template" "$arch"
    wineboot -i </dev/null >"$deploy_work/template-$arch.log" 2>&1
    wineserver -w
  fi
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
  cp -a "$template" "$prefix"
  wine_env "$prefix" "$arch"
  started_prefixes+=("$prefix")
}

# win32_program / win64_program ARGUMENT...: a program of that kind in the
# current prefix. Debian's wine always starts the 32-bit loader, which runs
# the 32-bit system programs (SysWOW64 in a win64 prefix); 64-bit programs
# go through the 64-bit loader.
win32_program() { wine "$@"; }
win64_program() { "$wine64_loader" "$@"; }

# build_info DIST KEY: the value of "KEY: VALUE" in DIST/BUILD-INFO.txt.
build_info() { sed -n "s/^$2: //p" "$1/BUILD-INFO.txt"; }

# no_crlf: standard input without carriage returns.
no_crlf() { tr -d '\r'; }

# Every identifier of the component that a registry entry can name: each
# class's CLSID and ProgID, each library's LIBID and each interface's IID
# (GUIDs without their braces), from component/registration.txt.
component_identifiers=()
for name in "${CLASSES[@]}"; do component_identifiers+=("${CLASS_CLSID[$name]:1:36}" "${CLASS_PROGID[$name]}"); done
for name in "${LIBRARIES[@]}"; do component_identifiers+=("${LIBRARY_LIBID[$name]:1:36}"); done
for name in "${INTERFACES[@]}"; do component_identifiers+=("${INTERFACE_IID[$name]:1:36}"); done
unset name

# names_no_identifier EXPORT: the registry export EXPORT (the UTF-16 of
# reg export) holds no key or value naming any of component_identifiers,
# case-insensitively; the lines that do are printed.
names_no_identifier() {
  local patterns=() identifier found
  for identifier in "${component_identifiers[@]}"; do patterns+=(-e "$identifier"); done
  found=$(iconv -f UTF-16LE -t UTF-8 "$1" | no_crlf | grep -iF "${patterns[@]}")
  [ -z "$found" ] || { sed 's/^/  left: /' <<<"$found" | head -n 20; return 1; }
}
