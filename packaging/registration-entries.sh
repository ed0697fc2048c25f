#!/usr/bin/env bash
# Prints the registry entries of one registered module, one a line:
#   KEY|NAME|VALUE
# KEY under HKEY_CLASSES_ROOT, NAME empty for the key's default value.
#   registration-entries.sh win32|win64 MODULE_PATH FOLDER
# MODULE_PATH and FOLDER are written as given (an installer passes its own
# placeholders for the installed file and its folder).
#
# These are the entries that the module's DllRegisterServer writes: the
# class under its CLSID, the ProgID, and what the platform's
# RegisterTypeLib writes for the embedded type library (the library under
# its LIBID for the module's system kind, and the interface marshalled from
# it). The installer tests compare the two in the registry itself.
set -euo pipefail
source "$(dirname "$0")/identifiers.sh"

[ $# -eq 3 ] || { echo "usage: $0 win32|win64 MODULE_PATH FOLDER" >&2; exit 2; }
syskind=$1 module=$2 folder=$3
case $syskind in win32 | win64) ;; *) echo "unknown system kind $syskind" >&2; exit 2 ;; esac

entry() { printf '%s|%s|%s\n' "$1" "$2" "$3"; }

class="CLSID\\$CLSID"
entry "$class" "" "$PROGID"
entry "$class\\InprocServer32" "" "$module"
entry "$class\\InprocServer32" ThreadingModel Apartment
entry "$class\\ProgID" "" "$PROGID"
entry "$class\\TypeLib" "" "$LIBID"
entry "$class\\Version" "" "$VERSION_TEXT"
entry "$PROGID" "" "$PROGID"
entry "$PROGID\\CLSID" "" "$CLSID"

# The library declares no flags, so FLAGS is 0.
library="TypeLib\\$LIBID\\$VERSION_TEXT"
entry "$library" "" "$LIBRARY_NAME"
entry "$library\\0\\$syskind" "" "$module"
entry "$library\\FLAGS" "" 0
entry "$library\\HELPDIR" "" "$folder"

interface="Interface\\$IID"
entry "$interface" "" "$INTERFACE_NAME"
entry "$interface\\ProxyStubClsid" "" "$MARSHALLER_CLSID"
entry "$interface\\ProxyStubClsid32" "" "$MARSHALLER_CLSID"
entry "$interface\\TypeLib" "" "$LIBID"
entry "$interface\\TypeLib" Version "$VERSION_TEXT"
