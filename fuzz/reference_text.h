// SPDX-License-Identifier: MIT
// The bytes of a text in the encodings of the class Digest, as iconv gives
// them: in the UTF encodings a lone surrogate (which iconv refuses) is
// first replaced by U+FFFD, as the component documents; Windows-1252 (and
// ansi, which is Windows-1252 on the Linux layer) only for texts whose
// every character iconv can write there, for the component converts what
// is not in the code page as Windows does, to a similar character.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta::fuzz {

enum class ReferenceEncoding { Utf8, Utf16Le, Utf16Be, Windows1252 };

// The text with each lone surrogate replaced by U+FFFD.
std::u16string WithoutLoneSurrogates(std::u16string_view text);

// The bytes of `text` in `encoding`, or nothing where iconv cannot tell them.
std::optional<std::vector<std::uint8_t>> ReferenceBytesOfText(std::u16string_view text, ReferenceEncoding encoding);

// The 16 bytes of HMAC-MD5 of `message` under `key`, as OpenSSL computes them.
std::vector<std::uint8_t> ReferenceHmacOf(const std::vector<std::uint8_t>& key,
                                          const std::vector<std::uint8_t>& message);

// Lower-case hexadecimal of bytes.
std::string HexOf(const std::vector<std::uint8_t>& bytes);

}  // namespace corvanta::fuzz
