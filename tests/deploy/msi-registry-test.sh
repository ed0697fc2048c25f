#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer writes the same registration as the module's own
# DllRegisterServer:
#   msi-registry-test.sh x86|x64 DIST
# In one clean prefix regsvr32 registers the module where the installer
# puts it; in another the installer runs. Every key and value under each
# class's CLSID and ProgID, each type library's LIBID and each interface's
# IID of component/registration.txt must be the same in both, in every
# registry view that a module of the package uses, and each class must be
# served by the module of the view's bitness.
#
# One difference is the platform's: Wine's RegisterTypeLib writes the
# library's FLAGS with the loader's "has a disk image" flag (8) added to the
# library's own flags (none), where Windows writes 0; the installer writes
# 0, so a FLAGS of 8 from regsvr32 is read as 0.
set -uo pipefail
source "$(dirname "$0")/deploy_lib.sh"

[ $# -eq 2 ] || { echo "usage: $0 x86|x64 DIST" >&2; exit 2; }
arch=$1
dist=$(cd "$2" && pwd)
msi=$dist/CorvantaMD5-$PRODUCT_VERSION-$arch.msi
[ -f "$msi" ] || { echo "no installer $msi (run scripts/package.sh)" >&2; exit 2; }
trap 'finish "$arch" >/dev/null' EXIT

# Each view's class names the module of its bitness.
case $arch in
  x86) wine_arch=win32 views=(32) servers=("C:\\Program Files\\CorvantaMD5\\CorvantaMD5.dll") ;;
  x64)
    wine_arch=win64 views=(64 32)
    servers=("C:\\Program Files\\CorvantaMD5\\CorvantaMD5.dll"
      "C:\\Program Files (x86)\\CorvantaMD5\\CorvantaMD5.dll")
    ;;
  *) echo "unknown architecture $arch" >&2; exit 2 ;;
esac

keys=()
for name in "${CLASSES[@]}"; do keys+=("CLSID\\${CLASS_CLSID[$name]}" "${CLASS_PROGID[$name]}"); done
for name in "${LIBRARIES[@]}"; do keys+=("TypeLib\\${LIBRARY_LIBID[$name]}"); done
for name in "${INTERFACES[@]}"; do keys+=("Interface\\${INTERFACE_IID[$name]}"); done

# registration VIEW: the component's keys in one registry view of the
# current prefix, as reg prints them, FLAGS 8 read as 0.
registration() {
  local key
  for key in "${keys[@]}"; do
    win32_program reg query "HKCR\\$key" /s "/reg:$1" 2>/dev/null | no_crlf
  done | awk '
    flags && $1 == "(Default)" && $3 == "8" { sub(/8$/, "0") }
    { flags = ($0 ~ /\\FLAGS$/); print }'
}

# serves DUMP CLSID MODULE: whether the class's InprocServer32 in DUMP is
# MODULE.
serves() { grep -A1 -ixF "HKEY_CLASSES_ROOT\\CLSID\\$2\\InprocServer32" "$1" | grep -qxF "    (Default)    REG_SZ    $3"; }

# dump NAME: every view's registration into build/deploy/NAME-VIEW.txt.
dump() {
  local view
  for view in "${views[@]}"; do
    registration "$view" >"$deploy_work/$1-$view.txt"
  done
}

# By regsvr32, each module from the folder that the installer uses: the
# 32-bit one through the 32-bit regsvr32, the 64-bit one through the 64-bit.
fresh_prefix registry-$arch-regsvr32 "$wine_arch"
register() {
  local program=$1 source=$2 folder=$3 status
  mkdir -p "$WINEPREFIX/drive_c/$folder/CorvantaMD5"
  cp "$source" "$WINEPREFIX/drive_c/$folder/CorvantaMD5/"
  "$program" regsvr32 /s "C:\\$folder\\CorvantaMD5\\CorvantaMD5.dll"
  status=$?
  check "regsvr32 /s C:\\$folder\\CorvantaMD5\\CorvantaMD5.dll exits with 0 (got $status)" [ "$status" -eq 0 ]
}
if [ "$arch" = x86 ]; then
  register win32_program "$dist/x86/CorvantaMD5.dll" "Program Files"
else
  # The type library's key is shared by the two views, and its HELPDIR
  # names the folder of the module registered last: the installer's is
  # the 64-bit module's.
  register win32_program "$dist/x86/CorvantaMD5.dll" "Program Files (x86)"
  register win64_program "$dist/x64/CorvantaMD5.dll" "Program Files"
fi
dump regsvr32-$arch

# By the installer.
fresh_prefix registry-$arch-msi "$wine_arch"
win32_program msiexec /i "$(windows_path "$msi")" /qn
status=$?
check "msiexec /i /qn exits with 0 (got $status)" [ "$status" -eq 0 ]
dump msi-$arch

for i in "${!views[@]}"; do
  view=${views[$i]}
  selfreg=$deploy_work/regsvr32-$arch-$view.txt
  installed=$deploy_work/msi-$arch-$view.txt
  for name in "${CLASSES[@]}"; do
    check "the $view-bit view's class $name is served by ${servers[$i]}" serves "$installed" "${CLASS_CLSID[$name]}" \
      "${servers[$i]}"
  done
  if diff -u "$selfreg" "$installed"; then
    pass "the $view-bit view: the installer's keys and values are those of DllRegisterServer"
  else
    fail "the $view-bit view: the installer's keys and values differ from those of DllRegisterServer (diff above)"
  fi
done

trap - EXIT
finish "$arch"
