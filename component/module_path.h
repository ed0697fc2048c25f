// SPDX-License-Identifier: MIT
// The full path of the file that holds this code: the DLL or shared module,
// or the executable when the component is linked into one.
#pragma once

#include <string>

#include "component/platform/platform.h"

namespace corvanta {

// The empty text when the platform cannot tell.
std::basic_string<OLECHAR> ModulePath();

// The folder part of a path, without the final separator.
std::basic_string<OLECHAR> FolderOf(const std::basic_string<OLECHAR>& path);

}  // namespace corvanta
