// SPDX-License-Identifier: MIT
// Small helpers shared by the engine and operation tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "component/runtime/runtime_error.h"
#include "engine/digest_object.h"

namespace corvanta::testing {

template <std::size_t N>
std::string Ascii(const ShortText<N>& text) {
  std::string out;
  for (const OLECHAR c : text.View()) {
    out.push_back(static_cast<char>(c));
  }
  return out;
}

inline std::basic_string<OLECHAR> OleText(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

inline ByteArray View(const std::vector<std::uint8_t>& bytes, std::int32_t lowerBound = 0) {
  return {bytes.data(), lowerBound, static_cast<std::uint32_t>(bytes.size())};
}

// The number of the runtime error that `action` raises, 0 when it raises none.
template <typename Action>
int ErrorOf(Action&& action) {
  try {
    action();
  } catch (const RuntimeError& error) {
    return static_cast<int>(error.Number());
  }
  return 0;
}

// The four registers as decimal texts, A to D.
inline std::vector<std::string> RegisterTexts(const DigestObject& object) {
  return {Ascii(object.RegisterA()), Ascii(object.RegisterB()), Ascii(object.RegisterC()), Ascii(object.RegisterD())};
}

}  // namespace corvanta::testing
