// SPDX-License-Identifier: MIT
// The MD5 digest of a message as OpenSSL computes it, written in the forms
// that the digest object reads out: the digest text (digest bytes 8 to 11,
// then 0 to 3, in uppercase hexadecimal) and the four words A to D as
// signed decimal text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace corvanta::fuzz {

struct ReferenceDigest {
  std::string text;
  std::array<std::string, 4> registers;
};

ReferenceDigest ReferenceOf(const std::uint8_t* bytes, std::size_t size);

// OpenSSL's 16 digest bytes of the message.
std::array<std::uint8_t, 16> ReferenceBytesOf(const std::uint8_t* bytes, std::size_t size);

}  // namespace corvanta::fuzz
