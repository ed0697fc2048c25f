#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the assembly manifest CorvantaMD5.manifest of one module on
# standard output.
#   assembly-manifest.sh x86|amd64
# An application whose own manifest depends on the assembly CorvantaMD5
# (same version and processor architecture) finds the classes in it, by
# CLSID and by ProgID, with the module and this file beside the application
# and nothing in the registry. The classes, libraries and interfaces are
# those of component/registration.txt; the version is the release's.
set -euo pipefail
source "$(dirname "$0")/identifiers.sh"

[ $# -eq 1 ] || { echo "usage: $0 x86|amd64" >&2; exit 2; }
case $1 in x86 | amd64) ;; *) echo "unknown processor architecture $1" >&2; exit 2 ;; esac

cat <<EOF
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <assemblyIdentity type="win32" name="$LIBRARY_NAME" version="$ASSEMBLY_VERSION" processorArchitecture="$1"/>
  <file name="$MODULE_FILE">
EOF
for name in "${CLASSES[@]}"; do
  library=${INTERFACE_LIBRARY[${CLASS_INTERFACE[$name]}]}
  echo "    <comClass clsid=\"${CLASS_CLSID[$name]}\" progid=\"${CLASS_PROGID[$name]}\" threadingModel=\"${CLASS_THREADING[$name]}\" tlbid=\"${LIBRARY_LIBID[$library]}\" description=\"$name\"/>"
done
for name in "${LIBRARIES[@]}"; do
  resource=
  [ "${LIBRARY_RESOURCE[$name]}" = 1 ] || resource=" resourceid=\"${LIBRARY_RESOURCE[$name]}\""
  echo "    <typelib tlbid=\"${LIBRARY_LIBID[$name]}\" version=\"${LIBRARY_VERSION[$name]}\" helpdir=\"\" flags=\"\"$resource/>"
done
echo "  </file>"
for name in "${INTERFACES[@]}"; do
  echo "  <comInterfaceExternalProxyStub name=\"$name\" iid=\"${INTERFACE_IID[$name]}\" proxyStubClsid32=\"$MARSHALLER_CLSID\" tlbid=\"${LIBRARY_LIBID[${INTERFACE_LIBRARY[$name]}]}\"/>"
done
echo "</assembly>"
