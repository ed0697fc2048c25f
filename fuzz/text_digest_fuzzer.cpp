// Fuzzing of the text digest: MD5 of random UTF-16 (lone surrogates, NULs,
// characters that Windows-1252 cannot write, texts past the longest call)
// must give what the conversion to Windows-1252 followed by MD5Init,
// MD5Update, MD5Final and GetValues gives, and that must be OpenSSL's digest
// of the converted bytes. The conversion itself is checked against the
// code page's table, character by character.
//
// Input: a repeat byte, then the text as 16-bit units, lowest byte first.
#include <algorithm>
#include <vector>

#include "component/platform/platform.h"
#include "engine/message_limits.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace corvanta::fuzz {
namespace {

constexpr std::size_t kLongestText = 33000;

// The characters of Windows-1252's bytes 0x80 to 0x9F. The five bytes that
// the code page leaves undefined stand for the C1 controls of their own value.
constexpr char32_t kBytes80To9F[32] = {
    U'\u20AC', U'\u0081', U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', U'\u008D', U'\u017D', U'\u008F',
    U'\u0090', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', U'\u009D', U'\u017E', U'\u0178',
};

char32_t CharacterOfByte(std::uint8_t byte) {
  return byte >= 0x80 && byte <= 0x9F ? kBytes80To9F[byte - 0x80] : char32_t{byte};
}

// The byte that writes each character of the Basic Multilingual Plane,
// found by inverting the code page: "?" where no byte writes it.
const std::vector<std::uint8_t>& BytesOfCharacters() {
  static const std::vector<std::uint8_t> table = [] {
    std::vector<std::uint8_t> bytes(0x10000, '?');
    for (int byte = 255; byte >= 0; --byte) {
      bytes[CharacterOfByte(static_cast<std::uint8_t>(byte))] = static_cast<std::uint8_t>(byte);
    }
    return bytes;
  }();
  return table;
}

// A surrogate pair is one character, which no byte writes; a lone
// surrogate is one character too.
std::vector<std::uint8_t> ExpectedBytes(const std::vector<OLECHAR>& text) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool pair =
        text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    bytes.push_back(pair ? std::uint8_t{'?'} : BytesOfCharacters()[text[i]]);
    i += pair ? 1 : 0;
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
    RequireEqual(ErrorOf([&] { object.MD5(view); }), 6, "MD5 of " + std::to_string(length) + " bytes");
    RequireEqual(object.TotalBytes, length, "TotalBytes after a text too long");
    return;
  }

  DigestText digest;
  RequireEqual(ErrorOf([&] { digest = object.MD5(view); }), 0, "MD5");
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
  RequireEqual(Ascii(object.MD5(view)), reference.text, "MD5 a second time");
}

}  // namespace
}  // namespace corvanta::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvanta::fuzz::Run(data, size);
  return 0;
}
