#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the manifest of an application that uses the component without
# registration: it depends on the assembly CorvantaMD5 of the given
# processor architecture.
#   application-manifest.sh x86|amd64 APPLICATION_NAME
set -euo pipefail
source "$(dirname "$0")/../../packaging/identifiers.sh"

[ $# -eq 2 ] || { echo "usage: $0 x86|amd64 APPLICATION_NAME" >&2; exit 2; }
cat <<MANIFEST
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <assemblyIdentity type="win32" name="$2" version="1.0.0.0" processorArchitecture="$1"/>
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="$LIBRARY_NAME" version="$ASSEMBLY_VERSION" processorArchitecture="$1"/>
    </dependentAssembly>
  </dependency>
</assembly>
MANIFEST
