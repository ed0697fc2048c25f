#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A newer release replaces an older one, and an older one does not replace
# a newer one:
#   msi-upgrade-test.sh OLDER_DIST NEWER_DIST
# Each DIST is what scripts/package.sh writes, NEWER_DIST from a later
# commit. When its VERSION is the same, the two builds are two products
# that replace each other's module (the same-version case below).
# Otherwise, NEWER_DIST's VERSION being higher, in a clean 32-bit prefix,
# with the x86 installers:
#  - the older one installs and both its classes work by ProgID;
#  - the newer one installed over it exits 0 and leaves one product, the
#    newer (one entry in Programs and Features, with its version, no
#    Modify button, and the help and about links), whose classes both work
#    by ProgID;
#  - removing it leaves no file, no product and no registry entry that
#    names any class, ProgID, library or interface of the component;
#  - with the newer one installed, the older one is refused (1603, which
#    Wine's exit status shows as 67) with the message that says why (the
#    package's launch condition; Wine's log shows the newer product found
#    as a downgrade), and the newer one is still the one product and
#    still works;
#  - with its module and both ProgIDs deleted, a repair (REINSTALL=ALL
#    REINSTALLMODE=amus, what msiexec /famus does on Windows) makes both
#    classes work again.
set -uo pipefail
source "$(dirname "$0")/deploy_lib.sh"

[ $# -eq 2 ] || { echo "usage: $0 OLDER_DIST NEWER_DIST" >&2; exit 2; }
older_dist=$(cd "$1" && pwd)
newer_dist=$(cd "$2" && pwd)
older_version=$(build_info "$older_dist" version)
newer_version=$(build_info "$newer_dist" version)
older=$older_dist/CorvantaMD5-$older_version-x86.msi
newer=$newer_dist/CorvantaMD5-$newer_version-x86.msi
[ -f "$older" ] && [ -f "$newer" ] || { echo "no installers $older and $newer (run scripts/package.sh)" >&2; exit 2; }
trap 'finish >/dev/null' EXIT

fresh_prefix msi-upgrade win32
drive_c=$WINEPREFIX/drive_c
digest_script=$(windows_path "$(dirname "$0")/../windows/host_digest.vbs")
standard_script=$(windows_path "$(dirname "$0")/../windows/host_standard_digest.vbs")
log=$deploy_work/msi-upgrade.log

# msiexec ACTION PACKAGE EXPECTED [PROPERTY...]: a silent run, logged, and
# its exit code.
msiexec() {
  local action=$1 package=$2 expected=$3 status
  shift 3
  rm -f "$log"
  win32_program msiexec "$action" "$(windows_path "$package")" "$@" /qn /l*v "$(windows_path "$log")"
  status=$?
  check "msiexec $action $(basename "$package")${*:+ $*} /qn exits with $expected (got $status)" [ "$status" -eq "$expected" ]
}

works_by_progid() {
  check "CreateObject(\"$PROGID\").MD5(\"abc\") gives D6963F7D90015098" \
    [ "$(win32_program cscript //nologo "$digest_script" 2>&1 | no_crlf)" = D6963F7D90015098 ]
  check "CreateObject(\"${CLASS_PROGID[Digest]}\").HashText(\"abc\") gives 900150983cd24fb0d6963f7d28e17f72" \
    [ "$(win32_program cscript //nologo "$standard_script" 2>&1 | no_crlf)" = 900150983cd24fb0d6963f7d28e17f72 ]
}

# products: the entries of Programs and Features named $PRODUCT_NAME, one a
# line: "KEY|DisplayVersion|NoModify|HelpLink|URLInfoAbout".
products() {
  local export_file=$deploy_work/msi-upgrade-uninstall.reg
  rm -f "$export_file"
  win32_program reg export 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
    "$(windows_path "$export_file")" /y >/dev/null 2>&1
  [ -s "$export_file" ] || return 0
  iconv -f UTF-16LE -t UTF-8 "$export_file" | no_crlf | awk -v name="$PRODUCT_NAME" '
    function flush() { if (display == name) print key "|" version "|" nomodify "|" help "|" about }
    /^\[/ { flush(); key = $0; sub(/^\[.*\\/, "", key); sub(/\]$/, "", key); display = version = nomodify = help = about = "" }
    /^"DisplayName"=/ { display = $0; sub(/^[^=]*="/, "", display); sub(/"$/, "", display) }
    /^"DisplayVersion"=/ { version = $0; sub(/^[^=]*="/, "", version); sub(/"$/, "", version) }
    /^"NoModify"=/ { nomodify = $0; sub(/^[^=]*=/, "", nomodify) }
    /^"HelpLink"=/ { help = $0; sub(/^[^=]*="/, "", help); sub(/"$/, "", help) }
    /^"URLInfoAbout"=/ { about = $0; sub(/^[^=]*="/, "", about); sub(/"$/, "", about) }
    END { flush() }'
}

# the_one_product CODE VERSION: Programs and Features lists exactly that product.
the_one_product() {
  local listed
  listed=$(products)
  check "Programs and Features lists one $PRODUCT_NAME, $2 (found: ${listed:-none})" \
    [ "$listed" = "$1|$2|dword:00000001|$PRODUCT_HELP_LINK|$PRODUCT_ABOUT_LINK" ]
}

older_code=$(build_info "$older_dist" "product code x86")
newer_code=$(build_info "$newer_dist" "product code x86")
check "the two builds have different product codes ($older_code, $newer_code)" [ "$older_code" != "$newer_code" ]

# nothing_left: no file, no product, no entry naming the component.
nothing_left() {
  local export_file=$deploy_work/msi-upgrade-hklm.reg
  check "Program Files\\CorvantaMD5 is removed" [ ! -e "$drive_c/Program Files/CorvantaMD5" ]
  check "Programs and Features lists no $PRODUCT_NAME" [ -z "$(products)" ]
  rm -f "$export_file"
  win32_program reg export HKLM "$(windows_path "$export_file")" /y >/dev/null 2>&1
  check "HKLM exported" [ -s "$export_file" ]
  check "no entry in HKLM names a CLSID, ProgID, LIBID or IID of ${CLASSES[*]}" names_no_identifier "$export_file"
}

# installed_module_is DIST: the module in Program Files is DIST's.
installed_module_is() {
  check "the installed module is that of $(build_info "$1" source)" \
    cmp -s "$drive_c/Program Files/CorvantaMD5/CorvantaMD5.dll" "$1/x86/CorvantaMD5.dll"
}

if [ "$older_version" = "$newer_version" ]; then
  # Two builds of one version from two commits, with different modules:
  # each installed over the other replaces it, as one product.
  check "the two builds hold different modules" \
    bash -c '! cmp -s "$1" "$2"' _ "$older_dist/x86/CorvantaMD5.dll" "$newer_dist/x86/CorvantaMD5.dll"
  echo "-- $older_version of $(build_info "$older_dist" commit), then of $(build_info "$newer_dist" commit) over it"
  msiexec /i "$older" 0
  the_one_product "$older_code" "$older_version"
  installed_module_is "$older_dist"
  works_by_progid
  msiexec /i "$newer" 0
  the_one_product "$newer_code" "$newer_version"
  installed_module_is "$newer_dist"
  works_by_progid
  echo "-- and the first again over the second"
  msiexec /i "$older" 0
  the_one_product "$older_code" "$older_version"
  installed_module_is "$older_dist"
  works_by_progid
  msiexec /x "$older" 0
  nothing_left
  trap - EXIT
  finish
  exit
fi

echo "-- $older_version, then $newer_version over it"
msiexec /i "$older" 0
the_one_product "$older_code" "$older_version"
works_by_progid
msiexec /i "$newer" 0
the_one_product "$newer_code" "$newer_version"
installed_module_is "$newer_dist"
works_by_progid

echo "-- removing $newer_version"
msiexec /x "$newer" 0
nothing_left

echo "-- $newer_version, then $older_version over it"
msiexec /i "$newer" 0
msiexec /i "$older" $((1603 % 256))
# Wine logs no launch condition's message, so the refusal is read in two
# halves: the log shows the newer product found as a downgrade, and the
# package holds the message that Windows Installer shows for it.
check "the log shows $newer_version found as newer" grep -qF "WIX_DOWNGRADE_DETECTED = $newer_code" "$log"
check "the package refuses a downgrade with a message naming it" bash -c \
  'msiinfo export "$1" LaunchCondition | tr -d "\r" | grep -qxF "$2"' _ "$older" \
  "$(printf 'NOT WIX_DOWNGRADE_DETECTED\tA newer release of %s is installed. Remove it first to install release %s.' \
    "$PRODUCT_NAME" "$older_version")"
the_one_product "$newer_code" "$newer_version"
works_by_progid

echo "-- repairing $newer_version after its module and ProgIDs were deleted"
rm -f "$drive_c/Program Files/CorvantaMD5/CorvantaMD5.dll"
win32_program reg delete "HKCR\\$PROGID" /f >/dev/null 2>&1
win32_program reg delete "HKCR\\${CLASS_PROGID[Digest]}" /f >/dev/null 2>&1
check "the class is gone" [ "$(win32_program cscript //nologo "$digest_script" 2>&1 | no_crlf)" != D6963F7D90015098 ]
check "the class Digest is gone" \
  [ "$(win32_program cscript //nologo "$standard_script" 2>&1 | no_crlf)" != 900150983cd24fb0d6963f7d28e17f72 ]
msiexec /i "$newer" 0 REINSTALL=ALL REINSTALLMODE=amus
works_by_progid
the_one_product "$newer_code" "$newer_version"
msiexec /x "$newer" 0
nothing_left

trap - EXIT
finish
