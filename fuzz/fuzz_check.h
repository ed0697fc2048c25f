// SPDX-License-Identifier: MIT
// Checks inside a fuzz target. A failed check prints what was expected
// and aborts, which the fuzzer records as a finding together with its input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "component/runtime/runtime_error.h"
#include "engine/digest_object.h"
#include "fuzz/reference_digest.h"

namespace corvanta::fuzz {

[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

inline void Require(bool condition, const std::string& what) {
  if (!condition) {
    Fail(what);
  }
}

// A short text of the component as the ASCII it holds.
template <std::size_t N>
std::string Ascii(const ShortText<N>& text) {
  std::string out;
  for (const OLECHAR c : text.View()) {
    out.push_back(static_cast<char>(c));
  }
  return out;
}

inline void RequireEqual(const std::string& actual, const std::string& expected, const std::string& what) {
  if (actual != expected) {
    Fail(what + ": got \"" + actual + "\", expected \"" + expected + "\"");
  }
}

inline void RequireEqual(long long actual, long long expected, const std::string& what) {
  if (actual != expected) {
    Fail(what + ": got " + std::to_string(actual) + ", expected " + std::to_string(expected));
  }
}

// The object's read-outs must be those of the reference digest.
inline void RequireReadouts(const DigestObject& object, const ReferenceDigest& expected, const std::string& where) {
  RequireEqual(Ascii(object.GetValues()), expected.text, where + ", GetValues");
  RequireEqual(Ascii(object.RegisterA()), expected.registers[0], where + ", RegisterA");
  RequireEqual(Ascii(object.RegisterB()), expected.registers[1], where + ", RegisterB");
  RequireEqual(Ascii(object.RegisterC()), expected.registers[2], where + ", RegisterC");
  RequireEqual(Ascii(object.RegisterD()), expected.registers[3], where + ", RegisterD");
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

// MD5Final leaves a whole number of blocks: the message, its padding of 1 to
// 64 bytes and the 8-byte length field.
inline std::int64_t TotalAfterFinal(std::int64_t messageBytes) { return (messageBytes + 8) / 64 * 64 + 64; }

}  // namespace corvanta::fuzz
