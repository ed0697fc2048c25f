// SPDX-License-Identifier: MIT
// Small helpers shared by the tests of the standard digests.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "component/runtime/runtime_error.h"
#include "engine/standard_md5.h"
#include "operations/digest_formats.h"
#include "support/engine_support.h"

namespace corvanta::testing {

inline std::string Hex(const Md5Bytes& digest) { return Ascii(DigestHex(digest)); }

inline std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The description of a runtime error as ASCII, '?' for any other unit.
inline std::string DescriptionOf(const RuntimeError& error) {
  std::string text;
  const OLECHAR* detailed = error.DetailedDescription();
  if (detailed == nullptr) {
    return error.Description();
  }
  for (; *detailed != 0; ++detailed) {
    text.push_back(*detailed < 0x80 ? static_cast<char>(*detailed) : '?');
  }
  return text;
}

// The runtime error that `action` raises; fails the test when it raises none.
template <typename Action>
RuntimeError ErrorRaisedBy(Action&& action) {
  try {
    action();
  } catch (const RuntimeError& error) {
    return error;
  }
  ADD_FAILURE() << "no runtime error was raised";
  return RuntimeError(ErrorNumber::InvalidProcedureCall);
}

}  // namespace corvanta::testing
