#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# An installer's whole life in a clean prefix of its architecture:
#   msi-test.sh x86|x64 DIST [win64]
# DIST is the folder that scripts/package.sh writes (build/dist). The x86
# installer runs in a 32-bit prefix, or with "win64" in a 64-bit one, where
# it installs into Program Files (x86); the x64 installer in a 64-bit one.
#  - the package carries the fixed product and upgrade codes and version;
#  - a silent install exits 0 and puts each module in its Program Files;
#  - the Windows suite's VBScript suites of both classes
#    (tests/windows/md5_suite.vbs and digest_suite.vbs, which create MD5
#    and Digest by ProgID) then pass from each host that matches a module
#    (32-bit cscript; with x64 also 64-bit cscript), and each host loads
#    its own module; a host that matches no module finds neither class;
#  - installing again over the installed copy exits 0 and changes nothing;
#  - a silent uninstall exits 0 and leaves no file, and no key or value
#    anywhere in the registry that names a CLSID, ProgID, LIBID or IID of
#    component/registration.txt (any class, library or interface);
#  - a second uninstall exits 0 (Wine; see docs/guide.md for Windows);
#  - after all that the package installs and uninstalls as the first time;
#  - removing by the product code works too, and once the product is gone
#    answers 1605, which Wine's exit status shows as 69 (modulo 256).
set -uo pipefail
source "$(dirname "$0")/deploy_lib.sh"

[ $# -eq 2 ] || [ $# -eq 3 ] || { echo "usage: $0 x86|x64 DIST [win64]" >&2; exit 2; }
arch=$1
dist=$(cd "$2" && pwd)
on=${3:-}
msi=$dist/CorvantaMD5-$PRODUCT_VERSION-$arch.msi
[ -f "$msi" ] || { echo "no installer $msi (run scripts/package.sh)" >&2; exit 2; }
trap 'finish "$arch" $on >/dev/null' EXIT

unmatched_host=
case $arch$on in
  x86)
    fresh_prefix msi-x86 win32
    hosts=(win32_program)
    folders=("Program Files")
    ;;
  x86win64)
    fresh_prefix msi-x86-win64 win64
    hosts=(win32_program)
    folders=("Program Files (x86)")
    # The package holds no 64-bit module, so 64-bit hosts find no class.
    unmatched_host=win64_program
    ;;
  x64)
    fresh_prefix msi-x64 win64
    hosts=(win64_program win32_program)
    folders=("Program Files" "Program Files (x86)")
    ;;
  *) echo "unknown installer and prefix $arch $on" >&2; exit 2 ;;
esac
drive_c=$WINEPREFIX/drive_c
# Registry views to search; in a 64-bit prefix the 64-bit view holds the
# 32-bit one as well (Wow6432Node), but not the other way round.
views=(/reg:32)
[ "$WINEARCH" = win64 ] && views=(/reg:32 /reg:64)
script=$(windows_path "$(dirname "$0")/../windows/md5_suite.vbs")
digest_script=$(windows_path "$(dirname "$0")/../windows/digest_suite.vbs")
package=$(windows_path "$msi")

# property NAME: a property of the package's Property table.
property() { msiinfo export "$msi" Property | no_crlf | awk -F'\t' -v name="$1" '$1 == name { print $2 }'; }
product_code=$(build_info "$dist" "product code $arch")
upgrade_code_var=UPGRADE_CODE_$arch
check "ProductCode is $product_code, as BUILD-INFO.txt names it" \
  [ "$(property ProductCode)" = "$product_code" ]
check "ProductCode is derived from the version, the architecture and the source" \
  [ "$product_code" = "$(product_code "$arch" "$(build_info "$dist" source)")" ]
check "UpgradeCode is ${!upgrade_code_var}" [ "$(property UpgradeCode)" = "${!upgrade_code_var}" ]
check "ProductVersion is $PRODUCT_VERSION" [ "$(property ProductVersion)" = "$PRODUCT_VERSION" ]

# msiexec ACTION EXPECTED [TARGET]: a silent msiexec run on the package
# (or TARGET) and its exit code.
msiexec() {
  local action=$1 expected=$2 target=${3:-$package} status
  win32_program msiexec "$action" "$target" /qn
  status=$?
  check "msiexec $action${3:+ $3} /qn exits with $expected (got $status)" [ "$status" -eq "$expected" ]
}

# works_from_hosts: every matching host passes the VBScript suites of both
# classes, which create them by ProgID, and loads the module of its own
# bitness from the installed folder.
works_from_hosts() {
  local i host folder output
  for i in "${!hosts[@]}"; do
    host=${hosts[$i]} folder=${folders[$i]}
    # The loader's trace names each module it loads, backslashes doubled.
    output=$(WINEDEBUG=-all,+loaddll "$host" cscript //nologo "$script" 2>&1 | no_crlf)
    grep -v ':trace:loaddll:' <<<"$output" | sed "s/^/  [$host] /"
    check "$host cscript passes the VBScript suite by ProgID" grep -qx 'DONE fails=0' <<<"$output"
    check "$host cscript loads C:\\$folder\\CorvantaMD5\\CorvantaMD5.dll" \
      grep -qiF "Loaded L\"C:\\\\$folder\\\\CorvantaMD5\\\\CorvantaMD5.dll\"" <<<"$output"
    output=$(WINEDEBUG=-all,+loaddll "$host" cscript //nologo "$digest_script" 2>&1 | no_crlf)
    grep -v ':trace:loaddll:' <<<"$output" | grep -v '^ok ' | sed "s/^/  [$host] /"
    check "$host cscript passes the VBScript suite of Digest by ProgID" grep -qx 'DONE fails=0' <<<"$output"
    check "$host cscript loads C:\\$folder\\CorvantaMD5\\CorvantaMD5.dll for Digest" \
      grep -qiF "Loaded L\"C:\\\\$folder\\\\CorvantaMD5\\\\CorvantaMD5.dll\"" <<<"$output"
  done
  if [ -n "$unmatched_host" ]; then
    output=$("$unmatched_host" cscript //nologo "$script" 2>&1 | no_crlf)
    check "$unmatched_host cscript finds no class (error 429)" \
      grep -qF 'FAIL CreateObject("CorvantaMD5.MD5"): error 429' <<<"$output"
    output=$("$unmatched_host" cscript //nologo "$digest_script" 2>&1 | no_crlf)
    check "$unmatched_host cscript finds no class Digest (error 429)" \
      grep -qF 'FAIL CreateObject("CorvantaMD5.Digest"): error 429' <<<"$output"
  fi
}

installed_files() {
  local folder
  for folder in "${folders[@]}"; do
    check "$folder\\CorvantaMD5\\CorvantaMD5.dll is installed" [ -f "$drive_c/$folder/CorvantaMD5/CorvantaMD5.dll" ]
    check "$folder\\CorvantaMD5\\LICENSE.txt is the licence" cmp -s "$drive_c/$folder/CorvantaMD5/LICENSE.txt" "$dist/LICENSE"
  done
}

# removed: no file, folder, key or value that names the component is left.
removed() {
  local folder root export_file
  for folder in "${folders[@]}"; do
    check "$folder\\CorvantaMD5 is removed" [ ! -e "$drive_c/$folder/CorvantaMD5" ]
  done
  for root in HKLM HKCU HKU; do
    for view in "${views[@]}"; do
      export_file=$deploy_work/msi-$arch$on-$root-${view#/reg:}.reg
      rm -f "$export_file"
      win32_program reg export "$root" "$(windows_path "$export_file")" /y "$view" >/dev/null 2>&1
      check "$root exported ($view)" [ -s "$export_file" ]
      # The export is UTF-16; iconv makes it searchable.
      check "no entry in $root ($view) names a CLSID, ProgID, LIBID or IID of ${CLASSES[*]}" \
        names_no_identifier "$export_file"
    done
  done
}

msiexec /i 0
installed_files
works_from_hosts
msiexec /i 0
installed_files
works_from_hosts
msiexec /x 0
removed
msiexec /x 0
removed
msiexec /i 0
works_from_hosts
msiexec /x 0
removed
msiexec /i 0
installed_files
msiexec /x 0 "$product_code"
removed
msiexec /x $((1605 % 256)) "$product_code"

trap - EXIT
finish "$arch" $on
