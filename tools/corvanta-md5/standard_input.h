// SPDX-License-Identifier: MIT
// Standard input as raw bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvanta::cli {

// Whether standard input is a terminal rather than a pipe or a file.
bool InputIsTerminal();

// Reads standard input as bytes, with no conversion of line ends.
void UseBinaryInput();

// Reads up to `capacity` bytes; fewer only at the end of the input or when
// a read fails, which `failed` tells.
std::size_t ReadInput(std::uint8_t* buffer, std::size_t capacity, bool& failed);

}  // namespace corvanta::cli
