// SPDX-License-Identifier: MIT
// The registry entries of the component, as component/registration.txt
// describes them: each type library, each class under its CLSID as an
// in-process server of this module with its ProgID, and each interface
// marshalled from its type library.
#pragma once

#include "component/platform/platform.h"

namespace corvanta {

// Writes every entry; SELFREG_E_TYPELIB or SELFREG_E_CLASS on failure.
HRESULT RegisterServer() noexcept;

// Removes every entry that RegisterServer writes; entries that are already
// gone are no failure.
HRESULT UnregisterServer() noexcept;

}  // namespace corvanta
