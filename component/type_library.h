// SPDX-License-Identifier: MIT
// The type descriptions that IDispatch::GetTypeInfo hands out. On Windows
// they come from the TYPELIB resources embedded in the module
// (component/windows/CorvantaMD5.rc); the Linux layer has no type
// libraries, so there an interface offers none.
#pragma once

#include "component/platform/platform.h"

namespace corvanta {

// The TYPELIB resource that describes _MD5 and the class MD5.
inline constexpr UINT kMd5TypeLibrary = 1;
// The TYPELIB resource that describes IDigest and the class Digest.
inline constexpr UINT kDigestTypeLibrary = 2;

// How many type descriptions IDispatch::GetTypeInfoCount reports.
UINT TypeInfoCount() noexcept;

// A new reference to the type description of the interface `iid` in the
// module's TYPELIB resource `resource`, or a failure status.
HRESULT LoadTypeInfo(UINT resource, REFIID iid, ITypeInfo** typeInfo) noexcept;

}  // namespace corvanta
