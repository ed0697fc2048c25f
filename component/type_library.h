// The type description of _MD5 for IDispatch::GetTypeInfo. On Windows it
// comes from the TYPELIB resource embedded in the module; the Linux layer
// has no type libraries, so there the interface offers none.
#pragma once

#include "component/platform/platform.h"

namespace corvanta {

// How many type descriptions IDispatch::GetTypeInfoCount reports.
UINT TypeInfoCount() noexcept;

// A new reference to the type description of _MD5, or a failure status.
HRESULT LoadInterfaceTypeInfo(ITypeInfo** typeInfo) noexcept;

}  // namespace corvanta
