// SPDX-License-Identifier: MIT
// Fuzzing of the text digest: MD5 of random UTF-16 (lone surrogates, NULs,
// characters that Windows-1252 cannot write, texts past the longest call)
// must give what the conversion to Windows-1252 followed by MD5Init,
// MD5Update, MD5Final and GetValues gives, and that must be OpenSSL's digest
// of the converted bytes. The conversion itself is checked against the
// platform's table of windows_1252_table.h, unit by unit.
//
// Input: a repeat byte, then the text as 16-bit units, lowest byte first.
#include <algorithm>
#include <vector>

#include "component/platform/platform.h"
#include "component/platform/windows_1252_table.h"
#include "component/runtime/message_limits.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "operations/string_digest.h"

namespace corvanta::fuzz {
namespace {

constexpr std::size_t kLongestText = 33000;

// The byte of each UTF-16 unit, read from the runs of the platform's table
// one by one: the default character where no run has the unit.
const std::vector<std::uint8_t>& BytesOfUnits() {
  static const std::vector<std::uint8_t> table = [] {
    std::vector<std::uint8_t> bytes(0x10000, windows_1252::kDefaultByte);
    for (const windows_1252::Run& run : windows_1252::kRuns) {
      for (unsigned k = 0; k < run.count; ++k) {
        bytes[run.first + k] = static_cast<std::uint8_t>(run.byte + k);
      }
    }
    return bytes;
  }();
  return table;
}

// One byte for each unit: each half of a surrogate pair is converted on its
// own, as a lone surrogate is.
std::vector<std::uint8_t> ExpectedBytes(const std::vector<OLECHAR>& text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size());
  for (const OLECHAR unit : text) {
    bytes.push_back(BytesOfUnits()[unit]);
  }
  return bytes;
}

std::vector<std::uint8_t> Converted(const std::vector<OLECHAR>& text) {
  if (text.empty()) {
    return {};
  }
  const int length = static_cast<int>(text.size());
  const int needed = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  Require(needed > 0, "WideCharToMultiByte gave no length");
  std::vector<char> out(static_cast<std::size_t>(needed));
  const int written = WideCharToMultiByte(CP_ACP, 0, text.data(), length, out.data(), needed, nullptr, nullptr);
  RequireEqual(written, needed, "WideCharToMultiByte: bytes written");
  return {out.begin(), out.end()};
}

void Run(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::uint8_t repeatByte = input.Byte();
  const std::size_t repeat = repeatByte < 0xF0 ? 1 : 1 + (repeatByte - 0xEFu) * 2048;
  std::vector<OLECHAR> units;
  while (input.RestSize() >= 2) {
    units.push_back(input.Uint16());
  }
  std::vector<OLECHAR> text;
  for (std::size_t i = 0; i < repeat && text.size() < kLongestText; ++i) {
    text.insert(text.end(), units.begin(), units.end());
  }
  text.resize(std::min(text.size(), kLongestText));
  const TextView view(text.data(), text.size());

  const std::vector<std::uint8_t> bytes = Converted(text);
  Require(bytes == ExpectedBytes(text), "the Windows-1252 conversion");
  const auto length = static_cast<std::int32_t>(bytes.size());

  DigestObject object;
  object.MD5Init();
  const std::vector<std::uint8_t> junk(100, 0x5A);
  object.MD5Update(100, ByteArray(junk.data(), 0, 100));
  if (length > kLargestPiece) {
    // From index 0, a call of 32,768 bytes or more fails with error 6, after
    // the whole count has gone into TotalBytes.
    RequireEqual(ErrorOf([&] { MD5(object, view); }), 6, "MD5 of " + std::to_string(length) + " bytes");
    RequireEqual(object.TotalBytes, length, "TotalBytes after a text too long");
    return;
  }

  DigestText digest;
  RequireEqual(ErrorOf([&] { digest = MD5(object, view); }), 0, "MD5");
  const ReferenceDigest reference = ReferenceOf(bytes.data(), bytes.size());
  RequireEqual(Ascii(digest), reference.text, "the result of MD5");
  RequireReadouts(object, reference, "after MD5");
  RequireEqual(object.TotalBytes, TotalAfterFinal(length), "TotalBytes after MD5");

  DigestObject stepByStep;
  stepByStep.MD5Init();
  stepByStep.MD5Update(length, ByteArray(bytes.data(), 0, static_cast<std::uint32_t>(bytes.size())));
  stepByStep.MD5Final();
  RequireEqual(Ascii(stepByStep.GetValues()), Ascii(digest), "MD5Init, MD5Update, MD5Final and GetValues");

  // The same text again gives the same result, whatever came between.
  object.MD5Update(100, ByteArray(junk.data(), 0, 100));
  RequireEqual(Ascii(MD5(object, view)), reference.text, "MD5 a second time");
}

}  // namespace
}  // namespace corvanta::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvanta::fuzz::Run(data, size);
  return 0;
}
