// The registry entries of the component: the type library, the class MD5
// under its CLSID as an apartment-threaded in-process server of this
// module, the ProgID, and the interface _MD5 marshalled from the type
// library.
#pragma once

#include "component/platform/platform.h"

namespace corvanta {

// Writes every entry; SELFREG_E_TYPELIB or SELFREG_E_CLASS on failure.
HRESULT RegisterServer() noexcept;

// Removes every entry that RegisterServer writes; entries that are already
// gone are no failure.
HRESULT UnregisterServer() noexcept;

}  // namespace corvanta
