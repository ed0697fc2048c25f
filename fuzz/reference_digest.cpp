// SPDX-License-Identifier: MIT
#include "fuzz/reference_digest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace corvanta::fuzz {

namespace {

// Computes MD5 through OpenSSL and writes it in the forms used for comparison. ReferenceBytesOf
// gives the raw digest and aborts if OpenSSL fails, so ReferenceOf needs no error result. WordAt
// reads four digest bytes, lowest first, as one signed word: 01 00 00 80 gives -2147483647.
std::int32_t WordAt(const std::array<std::uint8_t, 16>& digest, std::size_t first) {
  const std::uint32_t pattern = std::uint32_t{digest[first]} | std::uint32_t{digest[first + 1]} << 8 |
                                std::uint32_t{digest[first + 2]} << 16 | std::uint32_t{digest[first + 3]} << 24;
  return static_cast<std::int32_t>(pattern);
}

}  // namespace

std::array<std::uint8_t, 16> ReferenceBytesOf(const std::uint8_t* bytes, std::size_t size) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The length check also guards the copy of exactly 16 bytes below.
  if (EVP_Digest(bytes, size, digest, &length, EVP_md5(), nullptr) != 1 || length != 16) {
    std::fputs("OpenSSL could not compute an MD5 digest\n", stderr);
    std::abort();
  }
  std::array<std::uint8_t, 16> result;
  std::copy(digest, digest + 16, result.begin());
  return result;
}

ReferenceDigest ReferenceOf(const std::uint8_t* bytes, std::size_t size) {
  const std::array<std::uint8_t, 16> digest = ReferenceBytesOf(bytes, size);
  ReferenceDigest reference;
  char hex[3];
  for (const std::size_t index : {8u, 9u, 10u, 11u, 0u, 1u, 2u, 3u}) {
    std::snprintf(hex, sizeof hex, "%02X", digest[index]);
    reference.text += hex;
  }
  // Room for the longest value, "-2147483648", which is 11 characters, and the closing NUL.
  char decimal[12];
  for (std::size_t word = 0; word < 4; ++word) {
    std::snprintf(decimal, sizeof decimal, "%d", WordAt(digest, word * 4));
    reference.registers[word] = decimal;
  }
  return reference;
}

}  // namespace corvanta::fuzz
