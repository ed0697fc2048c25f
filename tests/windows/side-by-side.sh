#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The 32-bit and the 64-bit module registered side by side in one 64-bit
# prefix: each host gets the module of its own architecture, unregistering
# one leaves the other fully working, and unregistering both leaves nothing
# in either registry view.
#   side-by-side.sh PREFIX WINDOWS-BUILD WINDOWS64-BUILD
# The builds are those of the presets windows and windows64; each gives
# its CorvantaMD5.dll and its client test program. The prefix is made
# fresh here; its server is left running for the caller to stop.
#
# The 64-bit host is System32's program run by the 64-bit loader (cscript,
# regsvr32, reg), the 32-bit host SysWOW64's run by the 32-bit one.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_env.sh"
# Every class, interface and library, as component/registration.txt
# describes them.
source "$here/../../packaging/identifiers.sh" || exit 2

[ $# -eq 3 ] || { echo "usage: $0 PREFIX WINDOWS-BUILD WINDOWS64-BUILD" >&2; exit 2; }
prefix=$1
build32=$(cd "$2" && pwd)
build64=$(cd "$3" && pwd)
bash "$here/wine-prefix.sh" create "$prefix" win64 || exit 1
wine_env "$prefix"
wine64=$wine64_loader
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

checks=0
failed=0
# check NAME COMMAND...: one check, passed when COMMAND succeeds; its
# output is shown only when it fails.
check() {
  local name=$1 status
  shift
  checks=$((checks + 1))
  "$@" >"$work/out" 2>&1
  status=$?
  if [ $status -eq 0 ]; then
    echo "ok   $name"
  else
    echo "FAIL $name"
    sed 's/^/    /' "$work/out" | tr -d '\r' | tail -n 40
    failed=$((failed + 1))
  fi
}

# The loader and the System32 or SysWOW64 folder of each host.
loader() { if [ "$1" = 64 ]; then echo "$wine64"; else echo wine; fi; }
system_folder() { if [ "$1" = 64 ]; then echo 'C:\windows\system32'; else echo 'C:\windows\syswow64'; fi; }
module_of() { if [ "$1" = 64 ]; then windows_path "$build64/CorvantaMD5.dll"; else windows_path "$build32/CorvantaMD5.dll"; fi; }
client_of() { if [ "$1" = 64 ]; then echo "$build64/tests/windows/windows_client_tests.exe"; else echo "$build32/tests/windows/windows_client_tests.exe"; fi; }

# regsvr32 HOST [/u]: the host's own regsvr32 on the host's module.
regsvr32() {
  "$(loader "$1")" "$(system_folder "$1")\\regsvr32.exe" /s ${2:+"$2"} "$(module_of "$1")"
}

# loads_own_module HOST SCRIPT DIGEST: the host's cscript prints DIGEST
# for the "abc" of SCRIPT (host_digest.vbs through the class MD5,
# host_standard_digest.vbs through Digest), and the one CorvantaMD5.dll
# that the process loaded is the host's module.
loads_own_module() {
  local script out loaded want
  script=$(windows_path "$here/$2")
  out=$(WINEDEBUG=+loaddll "$(loader "$1")" "$(system_folder "$1")\\cscript.exe" //nologo "$script" 2>"$work/trace" |
    tr -d '\r')
  echo "cscript printed: $out"
  loaded=$(sed -n 's/.*Loaded L"\(.*CorvantaMD5\.dll\)" at .*/\1/Ip' "$work/trace" | sed 's/\\\\/\\/g' | sort -u)
  want=$(module_of "$1")
  echo "loaded: [$loaded], expected [$want]"
  [ "$out" = "$3" ] && [ "${loaded,,}" = "${want,,}" ]
}

# works HOST: the whole VBScript suites of both classes through the host's
# cscript, and the host's client program: the registry entries (its own
# type library entries), every member, and calls marshalled into a second
# apartment.
works() {
  check "$1-bit host: module of its own architecture" loads_own_module "$1" host_digest.vbs D6963F7D90015098
  check "$1-bit host: module of its own architecture for Digest" loads_own_module "$1" host_standard_digest.vbs \
    900150983cd24fb0d6963f7d28e17f72
  check "$1-bit host: VBScript suite" env CORVANTA_WINE_HOST="$1" bash "$here/wine-cscript.sh" "$prefix" \
    "$here/md5_suite.vbs"
  check "$1-bit host: VBScript suite of Digest" env CORVANTA_WINE_HOST="$1" bash "$here/wine-cscript.sh" "$prefix" \
    "$here/digest_suite.vbs"
  check "$1-bit host: client program" "$(loader "$1")" "$(client_of "$1")" --gtest_color=no "$(module_of "$1")"
}

unregistered() {
  check "$1-bit host: CreateObject of either class fails with error 429" env CORVANTA_WINE_HOST="$1" bash "$here/wine-cscript.sh" \
    "$prefix" "$here/unregistered.vbs"
}

# Every key and value of the registry, as the 64-bit reg exports it: the
# machine's hive holds both views (the 32-bit one under Wow6432Node).
# An export that fails is tried twice more (on a loaded machine of two
# cores one failed once in a run); the last failure's messages are shown.
registry_text() {
  local hive attempt
  for hive in HKLM HKCU; do
    for attempt in 1 2 3; do
      "$wine64" reg export "$hive" "$(windows_path "$work/$hive.reg")" /y >/dev/null 2>"$work/reg-export.err" && break
      if [ "$attempt" = 3 ]; then
        sed 's/^/    /' "$work/reg-export.err" >&2
        return 1
      fi
      sleep 2
    done
    iconv -f UTF-16LE -t UTF-8 "$work/$hive.reg" 2>/dev/null || cat "$work/$hive.reg"
  done
}

# nothing_left: no key or value names a class, its ProgID, a type library
# or an interface.
nothing_left() {
  local text found name patterns=()
  text=$(registry_text) || { echo "reg export failed"; return 1; }
  [ ${#text} -gt 100000 ] || { echo "the registry's export is too short to be whole"; return 1; }
  for name in "${CLASSES[@]}"; do
    patterns+=(-e "${CLASS_CLSID[$name]:1:36}" -e "${CLASS_PROGID[$name]}")
  done
  for name in "${INTERFACES[@]}"; do patterns+=(-e "${INTERFACE_IID[$name]:1:36}"); done
  for name in "${LIBRARIES[@]}"; do patterns+=(-e "${LIBRARY_LIBID[$name]:1:36}"); done
  found=$(grep -i -F "${patterns[@]}" <<<"$text")
  [ -z "$found" ] || { echo "still named in the registry:"; echo "$found"; return 1; }
}

check "64-bit module registered by System32's regsvr32" regsvr32 64
check "32-bit module registered by SysWOW64's regsvr32" regsvr32 32
works 64
works 32

check "64-bit module unregistered" regsvr32 64 /u
works 32
unregistered 64

check "64-bit module registered again" regsvr32 64
check "32-bit module unregistered" regsvr32 32 /u
works 64
unregistered 32

check "64-bit module unregistered, the last one" regsvr32 64 /u
check "nothing left after the 64-bit module went last" nothing_left

register_both() { regsvr32 32 && regsvr32 64; }
check "both registered again" register_both
check "64-bit module unregistered first" regsvr32 64 /u
check "32-bit module unregistered, the last one" regsvr32 32 /u
check "nothing left after the 32-bit module went last" nothing_left
unregistered 32
unregistered 64

echo "side-by-side: $((checks - failed)) passed, $failed failed"
[ "$failed" = 0 ]
