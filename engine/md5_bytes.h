// SPDX-License-Identifier: MIT
// The 16 bytes of an MD5 digest, which every standard digest gives: words
// A to D, each lowest byte first.
#pragma once

#include <array>
#include <cstdint>

namespace corvanta {

using Md5Bytes = std::array<std::uint8_t, 16>;

}  // namespace corvanta
