// SPDX-License-Identifier: MIT
// How a caller's path is opened for reading on Windows: the flags and
// attributes of every CreateFileW of such a path, in the file access and
// in the file stream alike.
#pragma once

#include "component/platform/platform.h"

namespace corvanta {

// Reads from the first byte on; and, should the path name a pipe, its
// server may learn who this process is but never act as it: the open
// connects to the server before the pipe is found and refused.
inline constexpr DWORD kCallerPathOpenFlags =
    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION;

}  // namespace corvanta
