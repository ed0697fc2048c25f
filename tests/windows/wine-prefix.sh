#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes and stops the suite's Wine prefix.
#   wine-prefix.sh create PREFIX [win32|win64]   a fresh prefix (by default
#                                                32-bit), its server left running
#   wine-prefix.sh stop PREFIX                   stops the prefix's server and
#                                                waits for it
# CTest runs "create" as the setup and "stop" as the cleanup of the "wine
# prefix" fixture; the cleanup runs after every test that needed the prefix,
# whether they passed or not.
set -euo pipefail
source "$(dirname "$0")/wine_env.sh"

[ $# -eq 2 ] || [ $# -eq 3 ] || { echo "usage: $0 create|stop PREFIX [win32|win64]" >&2; exit 2; }
action=$1
arch=${3:-}
[ "$action" = create ] && arch=${arch:-win32}
wine_env "$2" $arch

stop_server() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

case $action in
  create)
    stop_server
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    # Wine's server and services outlive this script; their output goes to
    # a log of their own, so that nothing holds on to the caller's.
    log=$(dirname "$WINEPREFIX")/wineboot.log
    # A failure part way stops whatever the boot started.
    trap 'status=$?; [ $status -eq 0 ] || { cat "$log"; stop_server; }; exit $status' EXIT
    # One server for the whole run, so that each later program starts fast;
    # the fixture's cleanup stops it.
    wineserver -p </dev/null >"$log" 2>&1
    "$wine_host" wineboot -i </dev/null >>"$log" 2>&1
    echo "prefix $WINEPREFIX ready"
    ;;
  stop)
    stop_server
    ;;
  *)
    echo "unknown action $action" >&2
    exit 2
    ;;
esac
