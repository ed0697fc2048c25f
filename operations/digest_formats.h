// SPDX-License-Identifier: MIT
// The texts of a 16-byte digest: 32 hexadecimal digits in byte order, and
// base64 (RFC 4648, 24 characters with its padding).
#pragma once

#include "component/runtime/short_text.h"
#include "engine/standard_md5.h"

namespace corvanta {

using HexDigestText = ShortText<32>;
using Base64DigestText = ShortText<24>;

enum class HexCase { Lower, Upper };

HexDigestText DigestHex(const Md5Bytes& digest, HexCase letters = HexCase::Lower);

Base64DigestText DigestBase64(const Md5Bytes& digest);

}  // namespace corvanta
