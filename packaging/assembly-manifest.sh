#!/usr/bin/env bash
# Writes the assembly manifest CorvantaMD5.manifest of one module on
# standard output.
#   assembly-manifest.sh x86|amd64
# An application whose own manifest depends on the assembly CorvantaMD5
# (same version and processor architecture) finds the class in it, by CLSID
# and by ProgID, with the module and this file beside the application and
# nothing in the registry.
set -euo pipefail
source "$(dirname "$0")/identifiers.sh"

[ $# -eq 1 ] || { echo "usage: $0 x86|amd64" >&2; exit 2; }
case $1 in x86 | amd64) ;; *) echo "unknown processor architecture $1" >&2; exit 2 ;; esac

cat <<EOF
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <assemblyIdentity type="win32" name="$LIBRARY_NAME" version="$ASSEMBLY_VERSION" processorArchitecture="$1"/>
  <file name="$MODULE_FILE">
    <comClass clsid="$CLSID" progid="$PROGID" threadingModel="Apartment" tlbid="$LIBID" description="$CLASS_NAME"/>
    <typelib tlbid="$LIBID" version="$VERSION_TEXT" helpdir="" flags=""/>
  </file>
  <comInterfaceExternalProxyStub name="$INTERFACE_NAME" iid="$IID" proxyStubClsid32="$MARSHALLER_CLSID" tlbid="$LIBID"/>
</assembly>
EOF
