#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The x86 and the x64 installer on one machine: the second one refuses.
#   msi-architectures-test.sh DIST
# The x64 package holds the 32-bit module too, in the same folder and with
# the same registration keys as the x86 package, so one machine takes one
# of the two. In a clean 64-bit prefix, each order in turn:
#  - the first installs (exit 0);
#  - the second is refused (1603, which Wine's exit status shows as 67):
#    the log shows the other product found, and the package holds the
#    message that names it;
#  - the first then still works from every host it serves, both classes
#    by ProgID, and is the one product; removing it leaves no file and no
#    entry in either view of HKLM that names any class, ProgID, library or
#    interface of the component.
set -uo pipefail
source "$(dirname "$0")/deploy_lib.sh"

[ $# -eq 1 ] || { echo "usage: $0 DIST" >&2; exit 2; }
dist=$(cd "$1" && pwd)
trap 'finish >/dev/null' EXIT
msi_x86=$dist/CorvantaMD5-$PRODUCT_VERSION-x86.msi
msi_x64=$dist/CorvantaMD5-$PRODUCT_VERSION-x64.msi
[ -f "$msi_x86" ] && [ -f "$msi_x64" ] || { echo "no installers in $dist (run scripts/package.sh)" >&2; exit 2; }

fresh_prefix msi-architectures win64
drive_c=$WINEPREFIX/drive_c
digest_script=$(windows_path "$(dirname "$0")/../windows/host_digest.vbs")
standard_script=$(windows_path "$(dirname "$0")/../windows/host_standard_digest.vbs")
log=$deploy_work/msi-architectures.log

msiexec() {
  local status
  rm -f "$log"
  win32_program msiexec "$1" "$(windows_path "$2")" /qn /l*v "$(windows_path "$log")"
  status=$?
  check "msiexec $1 $(basename "$2") /qn exits with $3 (got $status)" [ "$status" -eq "$3" ]
}

# works_from HOST...: each host creates both classes by ProgID.
works_from() {
  local host
  for host in "$@"; do
    check "$host: CreateObject(\"$PROGID\").MD5(\"abc\") gives D6963F7D90015098" \
      [ "$("$host" cscript //nologo "$digest_script" 2>&1 | no_crlf)" = D6963F7D90015098 ]
    check "$host: CreateObject(\"${CLASS_PROGID[Digest]}\").HashText(\"abc\") gives 900150983cd24fb0d6963f7d28e17f72" \
      [ "$("$host" cscript //nologo "$standard_script" 2>&1 | no_crlf)" = 900150983cd24fb0d6963f7d28e17f72 ]
  done
}

# refused FIRST SECOND: with FIRST installed, SECOND refuses to install.
refused() {
  local first=$1 second=$2 first_msi=msi_$1 second_msi=msi_$2 first_code
  msiexec /i "${!second_msi}" $((1603 % 256))
  first_code=$(build_info "$dist" "product code $first")
  check "the log shows the $first product found" grep -qF "OTHER_ARCHITECTURE_FOUND = $first_code" "$log"
  check "the $second package refuses with a message naming the $first product" bash -c \
    'table=$(msiinfo export "$1" LaunchCondition | tr -d "\r"); grep -qF "$2" <<<"$table"' _ \
    "${!second_msi}" "$(printf 'Installed OR NOT OTHER_ARCHITECTURE_FOUND\t%s (%s) is installed.' "$PRODUCT_NAME" "$first")"
}

nothing_left() {
  local folder view export_file
  for folder in "Program Files" "Program Files (x86)"; do
    check "$folder\\CorvantaMD5 is removed" [ ! -e "$drive_c/$folder/CorvantaMD5" ]
  done
  for view in 32 64; do
    export_file=$deploy_work/msi-architectures-hklm-$view.reg
    rm -f "$export_file"
    win32_program reg export HKLM "$(windows_path "$export_file")" /y "/reg:$view" >/dev/null 2>&1
    check "HKLM exported (/reg:$view)" [ -s "$export_file" ]
    check "no entry in HKLM (/reg:$view) names a CLSID, ProgID, LIBID or IID of ${CLASSES[*]}" \
      names_no_identifier "$export_file"
  done
}

echo "-- x64, then x86"
msiexec /i "$msi_x64" 0
refused x64 x86
works_from win64_program win32_program
check "the x64 module is still installed" [ -f "$drive_c/Program Files/CorvantaMD5/CorvantaMD5.dll" ]
msiexec /x "$msi_x64" 0
nothing_left

echo "-- x86, then x64"
msiexec /i "$msi_x86" 0
refused x86 x64
works_from win32_program
check "no 64-bit module is installed" [ ! -e "$drive_c/Program Files/CorvantaMD5" ]
msiexec /x "$msi_x86" 0
nothing_left

trap - EXIT
finish
