#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Registration from paths that the registry's first entries no longer
# match, in the suite's prefix, once nothing else is registered there:
#   - registered from one folder, that file moved away, then unregistered
#     with a copy in another folder: regsvr32 succeeds and nothing is left;
#   - registered from a path of more than 260 characters: CreateObject
#     finds the module for either class, and unregistration leaves nothing;
#   - from a path whose short form is longer than that too, registration
#     fails and leaves nothing.
#   registration-paths.sh PREFIX MODULE.dll
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_env.sh"

[ $# -eq 2 ] || { echo "usage: $0 PREFIX MODULE.dll" >&2; exit 2; }
prefix=$1
module=$2
wine_env "$prefix"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
checks=0
failed=0
check() {
  local name=$1
  shift
  checks=$((checks + 1))
  if "$@"; then
    echo "ok   $name"
  else
    echo "FAIL $name"
    failed=$((failed + 1))
  fi
}
regsvr32() { bash "$here/wine-regsvr32.sh" "$1" "$prefix" "$2"; }

# The first registration's file moves away before unregistration.
mkdir -p "$work/first" "$work/second"
cp "$module" "$work/first/CorvantaMD5.dll"
cp "$module" "$work/second/CorvantaMD5.dll"
check "registered from one folder" regsvr32 register "$work/first/CorvantaMD5.dll"
mv "$work/first" "$work/moved-away"
check "unregistered from another, the registered file gone" regsvr32 unregister "$work/second/CorvantaMD5.dll"

# A path of more than 260 characters.
deep=$work/$(printf 'a%.0s' {1..100})/$(printf 'b%.0s' {1..100})/$(printf 'c%.0s' {1..60})
mkdir -p "$deep"
cp "$module" "$deep/CorvantaMD5.dll"
long=$(windows_path "$deep/CorvantaMD5.dll")
echo "the long path has ${#long} characters"
check "registered from the long path" regsvr32 register "$deep/CorvantaMD5.dll"
digest() {
  local out
  out=$("$wine_host" cscript //nologo "$(windows_path "$here/host_digest.vbs")" 2>&1 | tr -d '\r')
  echo "cscript printed: $out"
  [ "$out" = D6963F7D90015098 ]
}
check "CreateObject finds the module registered from the long path" digest
standard_digest() {
  local out
  out=$("$wine_host" cscript //nologo "$(windows_path "$here/host_standard_digest.vbs")" 2>&1 | tr -d '\r')
  echo "cscript printed: $out"
  [ "$out" = 900150983cd24fb0d6963f7d28e17f72 ]
}
check "CreateObject finds the class Digest registered from the long path" standard_digest
check "unregistered from the long path" regsvr32 unregister "$deep/CorvantaMD5.dll"

# 32 folders, each of whose short names takes 9 characters with its
# separator.
deeper=$work
for ((i = 0; i < 32; i++)); do deeper+=/folder-of-many-letters; done
mkdir -p "$deeper"
cp "$module" "$deeper/CorvantaMD5.dll"
check "registration from a path too long even in short form fails cleanly" regsvr32 refused "$deeper/CorvantaMD5.dll"

echo "registration paths: $((checks - failed)) passed, $failed failed"
[ "$failed" = 0 ]
