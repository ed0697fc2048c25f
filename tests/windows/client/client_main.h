// SPDX-License-Identifier: MIT
// What the client test program is given on its command line besides the
// module: a Unix FIFO to open, and the role of a second process that holds
// a file open with no sharing.
#pragma once

#include <string>

namespace corvanta::client {

// The Windows path of a FIFO that nothing writes to, or empty when the
// program was given none.
const std::wstring& FifoPath();

// The program started with this option, a path and the names of two
// events opens the file with no sharing, signals the first event and waits
// for the second.
inline constexpr wchar_t kHoldUnsharedOption[] = L"--hold-unshared";

}  // namespace corvanta::client
