// A text's bytes in one of the encodings that the standard digests take,
// named case-insensitively: utf-8, utf-16le, utf-16be, windows-1252 and
// ansi (the system's ANSI code page, converted as the class MD5 converts
// it). In the UTF encodings a lone surrogate becomes U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "component/runtime/ansi_text.h"
#include "component/runtime/short_text.h"

namespace corvanta {

enum class TextEncoding { Utf8, Utf16Le, Utf16Be, Windows1252, Ansi };

// The encoding that `name` names. Error 5, with a description that names
// the argument `argument` and the encodings there are, for any other name.
TextEncoding EncodingNamed(TextView name, std::string_view argument = "Encoding");

// The bytes of a whole text of any length in one encoding. Error 7 when
// they do not fit in memory.
class EncodedText {
 public:
  EncodedText(TextView text, TextEncoding encoding);

  std::span<const std::uint8_t> Bytes() const { return {data_, length_}; }

 private:
  std::unique_ptr<std::uint8_t[]> owned_;
  std::unique_ptr<AnsiText> converted_;
  const std::uint8_t* data_ = nullptr;
  std::size_t length_ = 0;
};

}  // namespace corvanta
