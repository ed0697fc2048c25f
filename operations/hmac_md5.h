// SPDX-License-Identifier: MIT
// HMAC-MD5 (RFC 2104): MD5 over (K XOR opad) and MD5 over (K XOR ipad) and
// the message, with a key longer than a block replaced by its MD5.
#pragma once

#include <cstdint>
#include <span>

#include "engine/standard_md5.h"

namespace corvanta {

Md5Bytes HmacMd5(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

}  // namespace corvanta
