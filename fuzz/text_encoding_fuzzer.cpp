// SPDX-License-Identifier: MIT
// Fuzzing of the text encoders of the class Digest against iconv: random
// UTF-16 (lone surrogates, pairs, NULs, characters of every plane), now
// and then with an odd last byte, in each encoding. The bytes of a whole
// text must be iconv's after each lone surrogate became U+FFFD (iconv
// refuses them; the component documents U+FFFD); in Windows-1252 wherever
// iconv can write the text. The same text streamed in random pieces, with
// bytes in between, must have the digest of the whole pieces' texts and
// bytes as iconv and OpenSSL give them, and count as TotalBytes only what
// has been added.
//
// Input: a byte of choices (the encoding, bytes between pieces, many
// surrogates), a count of cuts and the cuts, then the text as
// 16-bit units, lowest byte first (an odd last byte is the string's).
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "component/runtime/runtime_error.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/reference_digest.h"
#include "fuzz/reference_text.h"
#include "operations/streamed_message.h"
#include "operations/text_encoding.h"

namespace corvanta::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Encodings {
  TextEncoding ours;
  ReferenceEncoding reference;
};

constexpr Encodings kEncodings[] = {
    {TextEncoding::Utf8, ReferenceEncoding::Utf8},        {TextEncoding::Utf16Le, ReferenceEncoding::Utf16Le},
    {TextEncoding::Utf16Be, ReferenceEncoding::Utf16Be},  {TextEncoding::Windows1252, ReferenceEncoding::Windows1252},
    {TextEncoding::Ansi, ReferenceEncoding::Windows1252},
};

bool IsUtf(TextEncoding encoding) { return encoding != TextEncoding::Windows1252 && encoding != TextEncoding::Ansi; }

std::string HexOfDigest(const std::array<std::uint8_t, 16>& digest) {
  return HexOf(Bytes(digest.begin(), digest.end()));
}

Bytes Of(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

TextView ViewOf(const std::u16string& text) {
  static_assert(sizeof(OLECHAR) == sizeof(char16_t));
  return {reinterpret_cast<const OLECHAR*>(text.data()), text.size()};
}

// `odd` is the odd last byte, or -1.
void CheckWholeText(const std::u16string& units, int odd, const Encodings& encoding) {
  std::optional<std::uint8_t> oddByte;
  if (odd >= 0) {
    oddByte = static_cast<std::uint8_t>(odd);
  }
  const StringText text{ViewOf(units), oddByte};
  if (oddByte && encoding.ours != TextEncoding::Utf16Le) {
    RequireEqual(ErrorOf([&] { EncodedText(text, encoding.ours, "Text"); }), 5, "an odd byte outside utf-16le");
    return;
  }
  const EncodedText ours(text, encoding.ours, "Text");
  std::optional<Bytes> expected = ReferenceBytesOfText(units, encoding.reference);
  if (!expected) {
    Require(!IsUtf(encoding.ours), "iconv refuses a text without lone surrogates");
    return;  // a character that Windows-1252 writes as a similar one
  }
  if (oddByte) {
    expected->push_back(*oddByte);
  }
  RequireEqual(HexOf(Of(ours.Bytes())), HexOf(*expected), "the bytes of the whole text");
}

// The text streamed in pieces (between which come bytes when `bytesBetween`
// says so) against the digest of the whole, and TotalBytes after each piece.
void CheckPieces(const std::u16string& units, const std::vector<std::size_t>& cuts, const Encodings& encoding,
                 bool bytesBetween) {
  StreamedMessage message;
  Bytes whole;                // what the message must be
  std::u16string sinceBytes;  // the text since the last bytes
  std::size_t from = 0;
  bool known = true;
  const auto endText = [&] {
    if (!sinceBytes.empty()) {
      const std::optional<Bytes> bytes = ReferenceBytesOfText(sinceBytes, encoding.reference);
      known = known && bytes.has_value();
      if (bytes) {
        whole.insert(whole.end(), bytes->begin(), bytes->end());
      }
      sinceBytes.clear();
    }
  };
  for (std::size_t k = 0; k <= cuts.size(); ++k) {
    const std::size_t to = k < cuts.size() ? cuts[k] : units.size();
    const std::u16string piece = units.substr(from, to - from);
    message.AddText(StringText{ViewOf(piece), std::nullopt}, encoding.ours, "Text");
    if (IsUtf(encoding.ours)) {
      sinceBytes += piece;
    } else {
      // Each piece converts alone; a pair cut in two is two characters it lacks.
      sinceBytes = piece;
      endText();
    }
    from = to;
    if (bytesBetween && k % 2 == 0) {
      const std::uint8_t between[] = {static_cast<std::uint8_t>(k), 0xFF};
      message.AddBytes(between);
      endText();
      whole.insert(whole.end(), std::begin(between), std::end(between));
    }
    if (known && IsUtf(encoding.ours)) {
      // TotalBytes holds back a high surrogate that ends the text so far.
      std::u16string added = sinceBytes;
      if (!added.empty() && added.back() >= 0xD800 && added.back() <= 0xDBFF) {
        added.pop_back();
      }
      const std::size_t pending = ReferenceBytesOfText(added, encoding.reference)->size();
      RequireEqual(static_cast<long long>(message.TotalBytes()), static_cast<long long>(whole.size() + pending),
                   "TotalBytes after piece " + std::to_string(k));
    }
  }
  endText();
  const Md5Bytes digest = message.Finish();
  if (known) {
    RequireEqual(HexOf(Bytes(digest.begin(), digest.end())), HexOfDigest(ReferenceBytesOf(whole.data(), whole.size())),
                 "the digest of the text in " + std::to_string(cuts.size() + 1) + " pieces");
  }
  RequireEqual(static_cast<long long>(message.TotalBytes()), 0, "TotalBytes after Finish");
}

}  // namespace
}  // namespace corvanta::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvanta::fuzz;
  FuzzInput input(data, size);
  const std::uint8_t choice = input.Byte();
  const Encodings& encoding = kEncodings[choice % std::size(kEncodings)];
  const bool bytesBetween = choice / 8 % 2 == 1;
  std::vector<std::size_t> cuts(input.Byte() % 8);
  for (std::size_t& cut : cuts) {
    cut = input.Uint16();
  }
  // The rest: the text's units, with an odd last byte if one is left over.
  std::u16string units;
  const std::uint8_t* rest = input.Rest();
  const std::size_t restSize = input.RestSize();
  // Now and then with many surrogates, and many of them pairs.
  const bool surrogates = choice / 16 % 2 == 1;
  for (std::size_t i = 0; i + 1 < restSize; i += 2) {
    auto unit = static_cast<char16_t>(rest[i] | rest[i + 1] << 8);
    if (surrogates && (unit & 0x0C00) == 0x0C00) {
      unit = static_cast<char16_t>(0xD800 | (unit & 0x3FF));
    } else if (surrogates && !units.empty() && (units.back() & 0xFC00) == 0xD800 && (unit & 1) != 0) {
      unit = static_cast<char16_t>(0xDC00 | (unit & 0x3FF));
    }
    units += unit;
  }
  CheckWholeText(units, restSize % 2 == 1 ? int{rest[restSize - 1]} : -1, encoding);
  for (std::size_t& cut : cuts) {
    cut = units.empty() ? 0 : cut % (units.size() + 1);
  }
  std::sort(cuts.begin(), cuts.end());
  CheckPieces(units, cuts, encoding, bytesBetween);
  return 0;
}
