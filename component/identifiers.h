// SPDX-License-Identifier: MIT
// The identifiers that clients bind to: the type library, the interface
// _MD5, the class MD5 and its ProgID. component/registration.txt describes
// them; the build writes them from there into corvanta_registration.h.
#pragma once

#include "component/platform/platform.h"
#include "corvanta_registration.h"

namespace corvanta {

// The names by which the code of the class MD5 knows its library,
// interface and ProgID.
inline constexpr const auto& kLibraryName = kLibraryName_CorvantaMD5;
inline constexpr const auto& kInterfaceName = kInterfaceName__MD5;
inline constexpr const auto& kProgId = kProgId_MD5;
inline constexpr const auto& kVersionText = kLibraryVersion_CorvantaMD5;

}  // namespace corvanta
