// SPDX-License-Identifier: MIT
#include "operations/text_encoding.h"

#include <new>
#include <string>

#include "component/platform/ascii_case.h"
#include "component/runtime/runtime_error.h"
#include "component/runtime/utf8_text.h"

namespace corvanta {

namespace {

// Turns UTF-16 text into the bytes of one named encoding for a digest to read. Encode is where the
// EncodedText constructors meet: it refuses an odd last byte outside utf-16le, sets aside a
// trailing high surrogate when the text is a piece of a stream, then takes one of two routes. The
// UTF encodings are written here by EncodeUtf, into the object's short buffer or a block of its
// own; the code page encodings are left to AnsiText. On both routes data_ ends up pointing at
// storage that the object owns.
struct NamedEncoding {
  std::string_view name;
  TextEncoding encoding;
};

constexpr NamedEncoding kEncodings[] = {
    {"utf-8", TextEncoding::Utf8},       {"utf-16le", TextEncoding::Utf16Le},
    {"utf-16be", TextEncoding::Utf16Be}, {"windows-1252", TextEncoding::Windows1252},
    {"ansi", TextEncoding::Ansi},
};

constexpr UINT kWindows1252 = 1252;

[[noreturn]] void RaiseUnknownEncoding(TextView name, std::string_view argument) {
  Utf16Text text;
  const auto append = [&text](std::string_view ascii) { text.append(ascii.begin(), ascii.end()); };
  append(RuntimeError::DescriptionOf(ErrorNumber::InvalidProcedureCall));
  append(": ");
  append(argument);
  append(" \"");
  for (const OLECHAR unit : name) {
    // A null unit in the name is shown as U+FFFD, so the description holds no embedded null.
    text += unit == OLECHAR{0} ? OLECHAR{0xFFFD} : unit;
  }
  append("\" is no encoding; the encodings are");
  for (std::size_t i = 0; i < std::size(kEncodings); ++i) {
    append(i == 0 ? " " : ", ");
    append(kEncodings[i].name);
  }
  Raise(ErrorNumber::InvalidProcedureCall, std::move(text));
}

bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The units of a piece of a text: the high surrogate carried from the
// piece before, if any, then the piece's own.
class PieceUnits {
 public:
  PieceUnits(OLECHAR lead, TextView rest) : lead_(lead), rest_(rest) {}

  // A lead of 0 means none. Otherwise it counts as unit 0 and shifts the piece's own units up by
  // one.
  std::size_t size() const { return rest_.size() + (lead_ != 0 ? 1 : 0); }
  std::uint32_t operator[](std::size_t i) const {
    if (lead_ != 0) {
      return i == 0 ? static_cast<std::uint16_t>(lead_) : static_cast<std::uint16_t>(rest_[i - 1]);
    }
    return static_cast<std::uint16_t>(rest_[i]);
  }

 private:
  OLECHAR lead_;
  TextView rest_;
};

// The code point at `i`, and how many units it takes: a surrogate pair is
// one code point, a lone surrogate U+FFFD.
std::uint32_t CodePointAt(const PieceUnits& text, std::size_t i, std::size_t& units) {
  const std::uint32_t unit = text[i];
  units = 1;
  // The bound is tested before the next unit is read. For D83D DE00 the result is 0x10000 + (0x3D
  // << 10) + 0x200 = 0x1F600, taking two units.
  if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
    units = 2;
    return 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
  }
  return IsHighSurrogate(unit) || IsLowSurrogate(unit) ? 0xFFFD : unit;
}

std::size_t Utf8Length(std::uint32_t code) { return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4; }

// Returns the place after the last byte written, so calls can be chained. U+20AC needs three bytes
// and gives E2 82 AC.
std::uint8_t* WriteUtf8(std::uint32_t code, std::uint8_t* out) {
  const auto byte = [](std::uint32_t value) { return static_cast<std::uint8_t>(value); };
  switch (Utf8Length(code)) {
    case 1:
      *out++ = byte(code);
      break;
    case 2:
      *out++ = byte(0xC0 | (code >> 6));
      *out++ = byte(0x80 | (code & 0x3F));
      break;
    case 3:
      *out++ = byte(0xE0 | (code >> 12));
      *out++ = byte(0x80 | ((code >> 6) & 0x3F));
      *out++ = byte(0x80 | (code & 0x3F));
      break;
    default:
      *out++ = byte(0xF0 | (code >> 18));
      *out++ = byte(0x80 | ((code >> 12) & 0x3F));
      *out++ = byte(0x80 | ((code >> 6) & 0x3F));
      *out++ = byte(0x80 | (code & 0x3F));
      break;
  }
  return out;
}

std::unique_ptr<std::uint8_t[]> Allocate(std::size_t bytes) {
  // The nothrow form returns null on failure, which becomes the component's own error here and not
  // a std::bad_alloc. A request for zero bytes still gets a block.
  std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[bytes == 0 ? 1 : bytes]);
  if (!block) {
    Raise(ErrorNumber::OutOfMemory);
  }
  return block;
}

std::string_view NameOf(TextEncoding encoding) {
  for (const NamedEncoding& known : kEncodings) {
    if (known.encoding == encoding) {
      return known.name;
    }
  }
  return {};
}

[[noreturn]] void RaiseOddLength(std::size_t units, std::string_view argument, TextEncoding encoding) {
  std::string text(RuntimeError::DescriptionOf(ErrorNumber::InvalidProcedureCall));
  text += ": ";
  text += argument;
  text += " is a string of an odd length, ";
  // The length is given in bytes: three units and the odd byte make 7.
  text += std::to_string(2 * units + 1);
  text += " bytes: its last byte is no character in ";
  text += NameOf(encoding);
  text += " (utf-16le takes the string's bytes as they are)";
  Raise(ErrorNumber::InvalidProcedureCall, Utf16Text(text.begin(), text.end()));
}

void WriteUtf16(std::uint32_t unit, bool lowestFirst, std::uint8_t* out) {
  out[lowestFirst ? 0 : 1] = static_cast<std::uint8_t>(unit);
  out[lowestFirst ? 1 : 0] = static_cast<std::uint8_t>(unit >> 8);
}

// The bytes of `text` in a UTF encoding, then `oddByte`, written where
// room(length) gives a place for that many; returns their length.
template <typename Room>
std::size_t EncodeUtf(const PieceUnits& text, TextEncoding encoding, std::optional<std::uint8_t> oddByte, Room&& room) {
  // With nothing to write, room is not called and the caller's data pointer stays null.
  if (text.size() == 0 && !oddByte) {
    return 0;
  }
  if (encoding == TextEncoding::Utf8) {
    std::size_t length = 0;
    // The first pass only measures, so that room is asked once for the exact length. The second
    // pass steps through the text in the same way and must produce the same number of bytes.
    for (std::size_t i = 0, count = 0; i < text.size(); i += count) {
      length += Utf8Length(CodePointAt(text, i, count));
    }
    std::uint8_t* out = room(length);
    for (std::size_t i = 0, count = 0; i < text.size(); i += count) {
      out = WriteUtf8(CodePointAt(text, i, count), out);
    }
    return length;
  }
  // Keeps 2 * size + 1 within size_t, odd byte included.
  if (text.size() > (SIZE_MAX - 1) / 2) {
    Raise(ErrorNumber::OutOfMemory);
  }
  const std::size_t length = 2 * text.size() + (oddByte ? 1 : 0);
  const bool lowestFirst = encoding == TextEncoding::Utf16Le;
  std::uint8_t* out = room(length);
  for (std::size_t i = 0, count = 0; i < text.size(); i += count) {
    // A pair keeps both of its units; a lone surrogate is U+FFFD.
    const std::uint32_t code = CodePointAt(text, i, count);
    // The joined code point of a pair does not fit 16 bits, so its two units are copied from the
    // text, each in the chosen byte order.
    if (count == 2) {
      WriteUtf16(text[i], lowestFirst, out);
      WriteUtf16(text[i + 1], lowestFirst, out + 2);
    } else {
      WriteUtf16(code, lowestFirst, out);
    }
    out += 2 * count;
  }
  if (oddByte) {
    *out = *oddByte;
  }
  return length;
}

}  // namespace

TextEncoding EncodingNamed(TextView name, std::string_view argument) {
  for (const NamedEncoding& known : kEncodings) {
    // ASCII case is ignored, so "UTF-8" finds utf-8.
    if (EqualsIgnoringCase(name, known.name)) {
      return known.encoding;
    }
  }
  RaiseUnknownEncoding(name, argument);
}

bool IsUtfEncoding(TextEncoding encoding) {
  return encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}

std::span<const std::uint8_t> ReplacementBytes(TextEncoding encoding) {
  static constexpr std::uint8_t kUtf8[] = {0xEF, 0xBF, 0xBD};
  static constexpr std::uint8_t kUtf16Le[] = {0xFD, 0xFF};
  static constexpr std::uint8_t kUtf16Be[] = {0xFF, 0xFD};
  switch (encoding) {
    case TextEncoding::Utf8:
      return kUtf8;
    case TextEncoding::Utf16Le:
      return kUtf16Le;
    case TextEncoding::Utf16Be:
      return kUtf16Be;
    case TextEncoding::Windows1252:
    case TextEncoding::Ansi:
      break;
  }
  // The code page encodings have no replacement here and give an empty span.
  return {};
}

EncodedText::EncodedText(TextView text, TextEncoding encoding) : EncodedText(StringText{text, {}}, encoding, "Text") {}

EncodedText::EncodedText(const StringText& text, TextEncoding encoding, std::string_view argument) {
  // A whole text has no next piece, so nothing is held back and a high surrogate at its end is
  // encoded as U+FFFD.
  Encode(text, encoding, argument, OLECHAR{0}, false);
}

EncodedText::EncodedText(const StringText& text, TextEncoding encoding, std::string_view argument, OLECHAR carried) {
  Encode(text, encoding, argument, carried, IsUtfEncoding(encoding));
}

void EncodedText::Encode(const StringText& text, TextEncoding encoding, std::string_view argument, OLECHAR lead,
                         bool holdsBack) {
  // Tested before any member is set. Only utf-16le can take half a unit as it stands.
  if (text.oddByte && encoding != TextEncoding::Utf16Le) {
    RaiseOddLength(text.units.size(), argument, encoding);
  }
  TextView units = text.units;
  // An odd byte follows the last unit directly, so no later piece could complete a surrogate
  // there; it is then encoded as lone.
  if (holdsBack && !text.oddByte) {
    // The new surrogate replaces the old one as the carried unit. If the lead is D83D and the
    // piece is a single D83D, the lead is encoded as U+FFFD and the second D83D waits.
    if (!units.empty() && IsHighSurrogate(static_cast<std::uint16_t>(units.back()))) {
      carried_ = units.back();
      units.remove_suffix(1);
    } else if (units.empty() && lead != 0) {
      // A piece without units leaves the carried surrogate waiting.
      carried_ = lead;
      return;
    }
  }
  if (IsUtfEncoding(encoding)) {
    length_ = EncodeUtf(PieceUnits(lead, units), encoding, text.oddByte, [this](std::size_t length) {
      // Up to 64 bytes stay inside the object: 32 units of UTF-16 fit, while 33 need 66 bytes and
      // a block.
      if (length <= sizeof short_) {
        data_ = short_;
        return short_;
      }
      owned_ = Allocate(length);
      data_ = owned_.get();
      return owned_.get();
    });
    return;
  }
  if (units.empty()) {
    return;
  }
  // The AnsiText is kept in converted_ because data_ points into it for as long as this object
  // lives.
  converted_.reset(new (std::nothrow) AnsiText(units, encoding == TextEncoding::Ansi ? CP_ACP : kWindows1252));
  if (!converted_) {
    Raise(ErrorNumber::OutOfMemory);
  }
  data_ = converted_->Data();
  length_ = static_cast<std::size_t>(converted_->Length());
}

}  // namespace corvanta
