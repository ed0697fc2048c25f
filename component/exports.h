// SPDX-License-Identifier: MIT
// The four exports of the module, with C linkage and the platform's
// calling convention.
#pragma once

#include "component/platform/platform.h"

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
STDAPI DllCanUnloadNow();
STDAPI DllRegisterServer();
STDAPI DllUnregisterServer();
