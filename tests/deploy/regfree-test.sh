#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Registration-free activation in a clean prefix where nothing is
# registered:
#   regfree-test.sh x86|x64 DIST BUILD [win64]
# DIST is what scripts/package.sh writes (build/dist); BUILD the build tree
# of the module's preset, which holds the test client and corvanta-md5.exe.
# The 32-bit module is tried in a 32-bit prefix, or with "win64" as a
# 32-bit application on 64-bit Windows; the 64-bit one in a 64-bit prefix.
# Each application gets a folder of its own with the packaged module and
# its CorvantaMD5.manifest beside it:
#  - the packaged CorvantaMD5.manifest names every class (comClass: CLSID,
#    ProgID, threading model, library), type library (typelib: LIBID,
#    version, resource) and interface (comInterfaceExternalProxyStub) of
#    component/registration.txt;
#  - regfree_client.exe with its manifest as the file beside it,
#  - regfree_client_embedded.exe with the same manifest as its resource,
#    each creating MD5 and Digest by CLSID and by ProgID, loading both type
#    libraries and loading the module from its own folder;
#  - corvanta-md5.exe --registered, and --registered --standard (Digest),
#    with its manifest beside it;
#  - and, to show that the manifest is what finds the class, the same
#    client and corvanta-md5.exe --registered without a manifest, which
#    find no class.
# Before and afterwards the registry holds no key of any class, ProgID,
# library or interface of the component.
set -uo pipefail
source "$(dirname "$0")/deploy_lib.sh"

[ $# -eq 3 ] || [ $# -eq 4 ] || { echo "usage: $0 x86|x64 DIST BUILD [win64]" >&2; exit 2; }
arch=$1
dist=$(cd "$2" && pwd)
build=$(cd "$3" && pwd)
on=${4:-}
case $arch$on in
  x86) wine_arch=win32 processor=x86 run=win32_program ;;
  x86win64) wine_arch=win64 processor=x86 run=win32_program ;;
  x64) wine_arch=win64 processor=amd64 run=win64_program ;;
  *) echo "unknown module and prefix $arch $on" >&2; exit 2 ;;
esac
for file in "$dist/$arch/CorvantaMD5.dll" "$dist/$arch/CorvantaMD5.manifest" "$build/corvanta-md5.exe" \
  "$build/tests/deploy/regfree_client.exe" "$build/tests/deploy/regfree_client_embedded.exe"; do
  [ -f "$file" ] || { echo "missing $file (run scripts/package.sh and build the preset)" >&2; exit 2; }
done
trap 'finish "$arch" $on >/dev/null' EXIT

fresh_prefix "regfree-$arch$on" "$wine_arch"
apps=$WINEPREFIX/drive_c/apps

# The keys of every class, ProgID, library and interface of the component.
component_keys=()
for name in "${CLASSES[@]}"; do component_keys+=("CLSID\\${CLASS_CLSID[$name]}" "${CLASS_PROGID[$name]}"); done
for name in "${LIBRARIES[@]}"; do component_keys+=("TypeLib\\${LIBRARY_LIBID[$name]}"); done
for name in "${INTERFACES[@]}"; do component_keys+=("Interface\\${INTERFACE_IID[$name]}"); done

# nothing_registered: no key of the component in either registry view.
nothing_registered() {
  local key view
  for view in 32 64; do
    for key in "${component_keys[@]}"; do
      if win32_program reg query "HKCR\\$key" "/reg:$view" >/dev/null 2>&1; then
        return 1
      fi
    done
  done
}

# application FOLDER PROGRAM [MANIFEST_NAME]: a folder with the program,
# the module and its assembly manifest, and the program's manifest when
# named.
application() {
  local folder=$apps/$1
  mkdir -p "$folder"
  cp "$2" "$dist/$arch/CorvantaMD5.dll" "$dist/$arch/CorvantaMD5.manifest" "$folder/"
  if [ $# -eq 3 ]; then
    bash "$(dirname "$0")/application-manifest.sh" "$processor" "$3" >"$folder/$(basename "$2").manifest"
  fi
}

# client FOLDER PROGRAM: the test client passes every check and loads the
# module beside it.
client() {
  local output status
  output=$("$run" "C:\\apps\\$1\\$2" 2>&1 | no_crlf)
  status=${PIPESTATUS[0]}
  sed 's/^/  /' <<<"$output"
  check "$1\\$2 finds the class by CLSID and by ProgID (exit $status)" \
    bash -c '[ "$1" -eq 0 ] && grep -qx "DONE fails=0" <<<"$2"' _ "$status" "$output"
  check "$1\\$2 loads C:\\apps\\$1\\CorvantaMD5.dll" grep -qixF "ok module: C:\\apps\\$1\\CorvantaMD5.dll" <<<"$output"
}

check "nothing of the component is registered" nothing_registered

# manifest_has TAG NAME=VALUE|!NAME...: the packaged assembly manifest holds
# an element TAG with each of these attributes, in any order, and none of
# those named with "!".
manifest=$dist/$arch/CorvantaMD5.manifest
manifest_has() {
  local tag=$1 lines pair
  shift
  lines=$(no_crlf <"$manifest" | grep -F "<$tag ")
  for pair in "$@"; do
    case $pair in
      '!'*) lines=$(grep -vF " ${pair#!}=" <<<"$lines") ;;
      *) lines=$(grep -F " ${pair%%=*}=\"${pair#*=}\"" <<<"$lines") ;;
    esac
  done
  [ -n "$lines" ]
}
for name in "${CLASSES[@]}"; do
  library=${INTERFACE_LIBRARY[${CLASS_INTERFACE[$name]}]}
  check "the manifest's comClass $name: ${CLASS_CLSID[$name]}, ${CLASS_PROGID[$name]}, library $library" \
    manifest_has comClass "clsid=${CLASS_CLSID[$name]}" "progid=${CLASS_PROGID[$name]}" \
    "threadingModel=${CLASS_THREADING[$name]}" "tlbid=${LIBRARY_LIBID[$library]}"
done
for name in "${LIBRARIES[@]}"; do
  # The first resource is the one a typelib element without resourceid names.
  resource="resourceid=${LIBRARY_RESOURCE[$name]}"
  [ "${LIBRARY_RESOURCE[$name]}" = 1 ] && resource='!resourceid'
  check "the manifest's typelib $name: ${LIBRARY_LIBID[$name]} ${LIBRARY_VERSION[$name]}, resource ${LIBRARY_RESOURCE[$name]}" \
    manifest_has typelib "tlbid=${LIBRARY_LIBID[$name]}" "version=${LIBRARY_VERSION[$name]}" "$resource"
done
for name in "${INTERFACES[@]}"; do
  check "the manifest marshals $name ${INTERFACE_IID[$name]} from its library" manifest_has comInterfaceExternalProxyStub \
    "iid=${INTERFACE_IID[$name]}" "proxyStubClsid32=$MARSHALLER_CLSID" \
    "tlbid=${LIBRARY_LIBID[${INTERFACE_LIBRARY[$name]}]}"
done

application file "$build/tests/deploy/regfree_client.exe" regfree_client
client file regfree_client.exe

application embedded "$build/tests/deploy/regfree_client_embedded.exe"
client embedded regfree_client_embedded.exe

application cli "$build/corvanta-md5.exe" corvanta-md5
output=$("$run" 'C:\apps\cli\corvanta-md5.exe' --registered abc 2>&1 | no_crlf)
check "corvanta-md5.exe --registered abc under its manifest prints D6963F7D90015098 (got \"$output\")" \
  [ "$output" = D6963F7D90015098 ]
output=$("$run" 'C:\apps\cli\corvanta-md5.exe' --registered --standard abc 2>&1 | no_crlf)
check "corvanta-md5.exe --registered --standard abc under its manifest prints 900150983cd24fb0d6963f7d28e17f72 (got \"$output\")" \
  [ "$output" = 900150983cd24fb0d6963f7d28e17f72 ]

application bare "$build/tests/deploy/regfree_client.exe"
output=$("$run" 'C:\apps\bare\regfree_client.exe' 2>&1 | no_crlf)
check "without a manifest the client finds no class (REGDB_E_CLASSNOTREG)" \
  grep -qF 'FAIL by CLSID: status 0x80040154' <<<"$output"

application bare-cli "$build/corvanta-md5.exe"
"$run" 'C:\apps\bare-cli\corvanta-md5.exe' --registered abc >/dev/null 2>&1
status=$?
check "without a manifest corvanta-md5.exe --registered fails (exit $status)" [ "$status" -ne 0 ]

check "nothing of the component is registered afterwards" nothing_registered

trap - EXIT
finish "$arch" $on
