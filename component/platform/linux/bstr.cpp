// SPDX-License-Identifier: MIT
#include "bstr.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kPrefixBytes = sizeof(std::uint32_t);

// Allocates a BSTR whose payload is `byteLength` bytes, plus the prefix and a
// two-byte terminator. The payload is copied from `source` when given and
// zero-filled otherwise.
BSTR AllocateBytes(const void* source, std::uint32_t byteLength) {
  // The prefix holds a 32-bit byte count; refuse anything that does not fit.
  if (byteLength > 0xFFFFFFFFu - kPrefixBytes - 2 * sizeof(OLECHAR)) {
    return nullptr;
  }
  const std::size_t total = kPrefixBytes + std::size_t{byteLength} + 2 * sizeof(OLECHAR);
  auto* block = static_cast<unsigned char*>(std::malloc(total));
  if (block == nullptr) {
    return nullptr;
  }
  std::memcpy(block, &byteLength, kPrefixBytes);
  unsigned char* payload = block + kPrefixBytes;
  if (source != nullptr) {
    std::memcpy(payload, source, byteLength);
  } else {
    std::memset(payload, 0, byteLength);
  }
  // An odd byte length still ends in a full NUL code unit.
  std::memset(payload + byteLength, 0, 2 * sizeof(OLECHAR));
  return reinterpret_cast<BSTR>(payload);
}

}  // namespace

BSTR SysAllocString(const OLECHAR* psz) {
  if (psz == nullptr) {
    return nullptr;
  }
  UINT length = 0;
  while (psz[length] != 0) {
    ++length;
  }
  return SysAllocStringLen(psz, length);
}

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
  if (ui > 0x7FFFFFFFu / sizeof(OLECHAR)) {
    return nullptr;
  }
  return AllocateBytes(strIn, ui * static_cast<UINT>(sizeof(OLECHAR)));
}

BSTR SysAllocStringByteLen(const char* psz, UINT len) { return AllocateBytes(psz, len); }

void SysFreeString(BSTR bstrString) {
  if (bstrString != nullptr) {
    std::free(reinterpret_cast<unsigned char*>(bstrString) - kPrefixBytes);
  }
}

UINT SysStringByteLen(BSTR bstr) {
  if (bstr == nullptr) {
    return 0;
  }
  std::uint32_t byteLength = 0;
  std::memcpy(&byteLength, reinterpret_cast<const unsigned char*>(bstr) - kPrefixBytes, kPrefixBytes);
  return byteLength;
}

UINT SysStringLen(BSTR pbstr) { return SysStringByteLen(pbstr) / static_cast<UINT>(sizeof(OLECHAR)); }
