#include "fuzz/reference_digest.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>

namespace corvanta::fuzz {

namespace {

std::int32_t WordAt(const unsigned char* digest, int first) {
  const std::uint32_t pattern = std::uint32_t{digest[first]} | std::uint32_t{digest[first + 1]} << 8 |
                                std::uint32_t{digest[first + 2]} << 16 | std::uint32_t{digest[first + 3]} << 24;
  return static_cast<std::int32_t>(pattern);
}

}  // namespace

ReferenceDigest ReferenceOf(const std::uint8_t* bytes, std::size_t size) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes, size, digest, &length, EVP_md5(), nullptr) != 1 || length != 16) {
    std::fputs("OpenSSL could not compute an MD5 digest\n", stderr);
    std::abort();
  }
  ReferenceDigest reference;
  char hex[3];
  for (const int index : {8, 9, 10, 11, 0, 1, 2, 3}) {
    std::snprintf(hex, sizeof hex, "%02X", digest[index]);
    reference.text += hex;
  }
  char decimal[12];
  for (int word = 0; word < 4; ++word) {
    std::snprintf(decimal, sizeof decimal, "%d", WordAt(digest, word * 4));
    reference.registers[static_cast<std::size_t>(word)] = decimal;
  }
  return reference;
}

}  // namespace corvanta::fuzz
