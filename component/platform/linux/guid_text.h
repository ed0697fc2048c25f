// SPDX-License-Identifier: MIT
// GUIDs as registry text, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", and
// the look-up of a class by its ProgID.
#pragma once

#include "guid.h"

using LPCLSID = CLSID*;

// Parses the braced form; CO_E_CLASSSTRING for anything else.
STDAPI CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
// Writes the braced form with uppercase digits and a terminating NUL;
// returns the characters written, the NUL included, or 0 when cchMax is
// below 39.
STDAPI_(int) StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
// Reads HKEY_CLASSES_ROOT\<ProgID>\CLSID; CO_E_CLASSSTRING when the ProgID
// is not registered.
STDAPI CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
