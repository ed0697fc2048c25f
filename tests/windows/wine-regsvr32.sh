#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Registers or unregisters the module with Wine's regsvr32 in the suite's
# prefix and checks the registry afterwards.
#   wine-regsvr32.sh register PREFIX MODULE.dll
#   wine-regsvr32.sh unregister PREFIX MODULE.dll
#   wine-regsvr32.sh refused PREFIX MODULE.dll   registration fails (exit 5)
#                                               and leaves nothing behind
# regsvr32 answers 0 on success, 3 when the module cannot be loaded, 4 when
# it lacks the entry point and 5 when the entry point reports a failure.
# The regsvr32 and the registry view are those of the prefix's own
# architecture, or with CORVANTA_WINE_HOST=32 in a 64-bit prefix
# SysWOW64's.
set -uo pipefail
source "$(dirname "$0")/wine_env.sh"

[ $# -eq 3 ] || { echo "usage: $0 register|unregister|refused PREFIX MODULE.dll" >&2; exit 2; }
action=$1
wine_env "$2"
module=$(windows_path "$3")

# Every class, interface and library, as component/registration.txt
# describes them.
source "$(dirname "$0")/../../packaging/identifiers.sh" || exit 2
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# key_exists KEY: whether the registry holds KEY.
key_exists() { "$wine_host" reg query "$1" >/dev/null 2>&1; }

nothing_registered() {
  local key name keys=()
  for name in "${CLASSES[@]}"; do
    keys+=("HKCR\\${CLASS_PROGID[$name]}" "HKCR\\CLSID\\${CLASS_CLSID[$name]}")
  done
  for name in "${INTERFACES[@]}"; do keys+=("HKCR\\Interface\\${INTERFACE_IID[$name]}"); done
  for name in "${LIBRARIES[@]}"; do keys+=("HKCR\\TypeLib\\${LIBRARY_LIBID[$name]}"); done
  for key in "${keys[@]}"; do
    key_exists "$key" && fail "$key is still registered"
  done
}

case $action in
  register)
    "$wine_host" regsvr32 /s "$module"
    status=$?
    [ $status -eq 0 ] || fail "regsvr32 /s $module exited with $status"
    for name in "${CLASSES[@]}"; do
      progid=${CLASS_PROGID[$name]}
      progid_clsid=$("$wine_host" reg query "HKCR\\$progid\\CLSID" /ve 2>/dev/null | tr -d '\r')
      grep -qF "${CLASS_CLSID[$name]}" <<<"$progid_clsid" ||
        fail "the ProgID $progid does not lead to ${CLASS_CLSID[$name]}: $progid_clsid"
    done
    ;;
  unregister)
    "$wine_host" regsvr32 /u /s "$module"
    status=$?
    [ $status -eq 0 ] || fail "regsvr32 /u /s $module exited with $status"
    nothing_registered
    ;;
  refused)
    "$wine_host" regsvr32 /s "$module"
    status=$?
    [ $status -eq 5 ] || fail "regsvr32 /s $module exited with $status, expected 5"
    nothing_registered
    ;;
  *)
    echo "unknown action $action" >&2
    exit 2
    ;;
esac

[ $failures -eq 0 ] && echo "$action: ok"
[ $failures -eq 0 ]
