// SPDX-License-Identifier: MIT
// A text's bytes in one of the encodings that the standard digests take,
// named case-insensitively: utf-8, utf-16le, utf-16be, windows-1252 and
// ansi (the system's ANSI code page, converted as the class MD5 converts
// it). In the UTF encodings a lone surrogate becomes U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "component/runtime/ansi_text.h"
#include "component/runtime/short_text.h"

namespace corvanta {

enum class TextEncoding { Utf8, Utf16Le, Utf16Be, Windows1252, Ansi };

// The encoding that `name` names. Error 5, with a description that names
// the argument `argument` and the encodings there are, for any other name.
TextEncoding EncodingNamed(TextView name, std::string_view argument = "Encoding");

// Whether `encoding` is one of the UTF encodings, where a surrogate pair
// cut between two pieces of a streamed text is joined again.
bool IsUtfEncoding(TextEncoding encoding);

// The bytes that a lone surrogate becomes in a UTF encoding: U+FFFD's.
std::span<const std::uint8_t> ReplacementBytes(TextEncoding encoding);

// A text as its string holds it: its UTF-16 units and, in a string of an
// odd number of bytes (as byte strings of script code are), its last byte.
struct StringText {
  TextView units;
  std::optional<std::uint8_t> oddByte;
};

// The bytes of a text of any length in one encoding. Error 7 when they do
// not fit in memory; error 5, naming the argument `argument` and its odd
// length, for a string with an odd last byte in any encoding but
// utf-16le, where that byte is digested as it is.
class EncodedText {
 public:
  // A whole text.
  EncodedText(TextView text, TextEncoding encoding);
  EncodedText(const StringText& text, TextEncoding encoding, std::string_view argument);

  // One piece of a text streamed in pieces. `carried` is the high
  // surrogate that ended the piece before in the same UTF encoding (0 for
  // none): the first unit of this piece completes its pair, or it is lone.
  // In a UTF encoding a high surrogate that ends this piece (with no odd
  // byte after it) is left out, for the next piece: Carried() gives it.
  EncodedText(const StringText& text, TextEncoding encoding, std::string_view argument, OLECHAR carried);

  // The bytes may be held in the object itself: it stays where it is made.
  EncodedText(const EncodedText&) = delete;
  EncodedText& operator=(const EncodedText&) = delete;

  std::span<const std::uint8_t> Bytes() const { return {data_, length_}; }

  // The high surrogate left for the next piece, or 0.
  OLECHAR Carried() const { return carried_; }

 private:
  void Encode(const StringText& text, TextEncoding encoding, std::string_view argument, OLECHAR lead, bool holdsBack);

  std::unique_ptr<std::uint8_t[]> owned_;
  // The bytes of a short text in a UTF encoding, which then need no
  // allocation of their own.
  std::uint8_t short_[64];
  std::unique_ptr<AnsiText> converted_;
  const std::uint8_t* data_ = nullptr;
  std::size_t length_ = 0;
  OLECHAR carried_ = 0;
};

}  // namespace corvanta
