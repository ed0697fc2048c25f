# Shared by the deploy tests: clean Wine prefixes of either architecture,
# running programs in them, and counting failed checks.
#
# Each test works in prefixes of its own under build/deploy/, copied from a
# template booted once (copying is much faster than booting), and stops
# each prefix's server when it ends, from a trap, passed or not.

deploy_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
deploy_work=${CORVANTA_DEPLOY_WORK:-$deploy_root/build/deploy}
source "$deploy_root/packaging/identifiers.sh"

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

# finish: the test's verdict, once every prefix is stopped.
finish() {
  local prefix
  for prefix in "${started_prefixes[@]}"; do
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    WINEPREFIX=$prefix wineserver -w 2>/dev/null || true
  done
  started_prefixes=()
  if [ "$failures" -eq 0 ]; then
    echo "PASS: $(basename "$0") $*"
  else
    echo "FAILED: $(basename "$0") $*: $failures check(s)"
  fi
  [ "$failures" -eq 0 ]
}

# use_prefix PREFIX ARCH: the environment for Wine programs in PREFIX, a
# win32 or win64 prefix. No display, no debug output, neither the .NET nor
# the HTML engine installed on first use, code page 1252 (the C locale).
use_prefix() {
  export WINEPREFIX=$1 WINEARCH=$2 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
  unset DISPLAY WAYLAND_DISPLAY
}

# fresh_prefix NAME ARCH: a clean prefix build/deploy/NAME of the given
# architecture (win32 or win64), made the current one.
fresh_prefix() {
  local name=$1 arch=$2 template=$deploy_work/template-$2 prefix=$deploy_work/$1
  mkdir -p "$deploy_work"
  if [ ! -f "$template/system.reg" ]; then
    rm -rf "$template"
    mkdir -p "$template"
    use_prefix "$template" "$arch"
    wineboot -i </dev/null >"$deploy_work/template-$arch.log" 2>&1
    wineserver -w
  fi
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
  cp -a "$template" "$prefix"
  use_prefix "$prefix" "$arch"
  started_prefixes+=("$prefix")
}

# win32_program / win64_program ARGUMENT...: a program of that kind in the
# current prefix. Debian's wine always starts the 32-bit loader, which runs
# the 32-bit system programs (SysWOW64 in a win64 prefix); 64-bit programs
# go through the 64-bit loader.
win32_program() { wine "$@"; }
win64_program() { /usr/lib/wine/wine64 "$@"; }

# windows_path UNIX_PATH
windows_path() { winepath -w "$1" 2>/dev/null; }

# no_crlf: standard input without carriage returns.
no_crlf() { tr -d '\r'; }
