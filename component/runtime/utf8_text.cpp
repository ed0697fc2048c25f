// SPDX-License-Identifier: MIT
#include "utf8_text.h"

#include <cstdint>

namespace corvanta {

namespace {

bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A byte of a file name that is not part of a well-formed sequence stands
// in UTF-16 as this plus the byte.
constexpr std::uint32_t kEscapedByteBase = 0xDC00;

// Expects a code point up to U+10FFFF that is no surrogate; the callers see to that, nothing here
// checks it. U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::uint32_t code, std::string& out) {
  const auto byte = [&out](std::uint32_t value) { out.push_back(static_cast<char>(static_cast<std::uint8_t>(value))); };
  if (code < 0x80) {
    byte(code);
  } else if (code < 0x800) {
    byte(0xC0 | (code >> 6));
    byte(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    byte(0xE0 | (code >> 12));
    byte(0x80 | ((code >> 6) & 0x3F));
    byte(0x80 | (code & 0x3F));
  } else {
    byte(0xF0 | (code >> 18));
    byte(0x80 | ((code >> 12) & 0x3F));
    byte(0x80 | ((code >> 6) & 0x3F));
    byte(0x80 | (code & 0x3F));
  }
}

// U+1F600 has offset 0xF600 and becomes D83D DE00. An escaped byte (DC80 to DCFF) is below 0x10000
// and passes through as one unit.
void AppendUtf16(std::uint32_t code, Utf16Text& out) {
  if (code < 0x10000) {
    out.push_back(static_cast<OLECHAR>(code));
  } else {
    const std::uint32_t offset = code - 0x10000;
    out.push_back(static_cast<OLECHAR>(0xD800 + (offset >> 10)));
    out.push_back(static_cast<OLECHAR>(0xDC00 + (offset & 0x3FF)));
  }
}

// The length of the well-formed sequence at the front of `bytes` and its
// code point, or 0 when the first byte starts none.
std::size_t DecodeSequence(std::string_view bytes, std::uint32_t& code) {
  // `bytes` must not be empty, as the first byte is read at once. The cast keeps bytes from 0x80
  // up from turning negative where char is signed.
  const auto at = [&bytes](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = at(0);
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  std::size_t length = 0;
  // The smallest code point that needs this length. It exposes overlong forms: E0 80 AF decodes to
  // 0x2F, below 0x800, and is refused.
  std::uint32_t lowest = 0;
  // C0 and C1 could start only overlong forms, 80 to BF are continuation bytes, and F5 and up
  // would exceed U+10FFFF; all of these give 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
    lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
    lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
    lowest = 0x10000;
  } else {
    return 0;
  }
  if (bytes.size() < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    // After a return of 0 from here `code` holds a partial value, so callers must set their own.
    if ((at(i) & 0xC0) != 0x80) {
      return 0;
    }
    code = (code << 6) | (at(i) & 0x3Fu);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not well formed.
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return 0;
  }
  return length;
}

}  // namespace

// On false, `utf8` still holds the part converted before the lone surrogate.
bool Utf16ToUtf8(TextView text, std::string& utf8) {
  utf8.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint32_t unit = static_cast<std::uint16_t>(text[i]);
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(static_cast<std::uint16_t>(text[i + 1]))) {
      const std::uint32_t low = static_cast<std::uint16_t>(text[++i]);
      AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), utf8);
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      return false;
    } else {
      AppendUtf8(unit, utf8);
    }
  }
  return true;
}

Utf16Text Utf8ToUtf16(std::string_view utf8) {
  Utf16Text text;
  // Enough for any input: one to three bytes make one unit, and four make two.
  text.reserve(utf8.size());
  while (!utf8.empty()) {
    std::uint32_t code = 0;
    std::size_t length = DecodeSequence(utf8, code);
    // Only one byte is skipped on failure, so a valid character right after it is kept: E2 82 41
    // gives U+FFFD, U+FFFD, "A".
    if (length == 0) {
      code = 0xFFFD;
      length = 1;
    }
    AppendUtf16(code, text);
    utf8.remove_prefix(length);
  }
  return text;
}

Utf16Text FileNameToUtf16(std::string_view bytes, bool* wellFormed) {
  // The ASCII that most names are made of is a unit a byte, copied first.
  std::size_t ascii = 0;
  while (ascii < bytes.size() && static_cast<std::uint8_t>(bytes[ascii]) < 0x80) {
    ++ascii;
  }
  Utf16Text text(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(ascii));
  bytes.remove_prefix(ascii);
  text.reserve(text.size() + bytes.size());
  bool allWellFormed = true;
  while (!bytes.empty()) {
    std::uint32_t code = 0;
    std::size_t length = DecodeSequence(bytes, code);
    if (length == 0) {
      code = kEscapedByteBase + static_cast<std::uint8_t>(bytes[0]);
      length = 1;
      allWellFormed = false;
    }
    AppendUtf16(code, text);
    bytes.remove_prefix(length);
  }
  if (wellFormed != nullptr) {
    *wellFormed = allWellFormed;
  }
  return text;
}

bool Utf16ToFileName(TextView text, std::string& bytes) {
  // A name's bytes are at least as many as its units, one each for the
  // ASCII that most names are made of, which is copied first.
  bytes.resize(text.size());
  std::size_t i = 0;
  while (i < text.size() && static_cast<std::uint16_t>(text[i]) < 0x80) {
    bytes[i] = static_cast<char>(text[i]);
    ++i;
  }
  bytes.resize(i);
  bool escaped = false;
  for (; i < text.size(); ++i) {
    const std::uint32_t unit = static_cast<std::uint16_t>(text[i]);
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(static_cast<std::uint16_t>(text[i + 1]))) {
      const std::uint32_t low = static_cast<std::uint16_t>(text[++i]);
      AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), bytes);
    } else if (unit >= kEscapedByteBase + 0x80 && unit <= kEscapedByteBase + 0xFF) {
      bytes.push_back(static_cast<char>(static_cast<std::uint8_t>(unit - kEscapedByteBase)));
      escaped = true;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      return false;
    } else {
      AppendUtf8(unit, bytes);
    }
  }
  // Escaped bytes that together make a well-formed sequence (U+DCC3 U+DCA9
  // for the bytes C3 A9) are not the form of that name, which is U+00E9:
  // one name has one form.
  return !escaped || FileNameToUtf16(bytes) == text;
}

}  // namespace corvanta
