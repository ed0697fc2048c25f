/*
 * Resolves an encoding's name to a TextEncoding and turns a UTF-16 text into that encoding's
 * bytes. EncodingNamed searches one table, and the error for an unknown name lists the same table.
 * The EncodedText constructor does all the conversion at once: the code page encodings go through
 * AnsiText, while the UTF encodings are written into a block it allocates itself. Either way data_
 * and length_ describe the result, and the member that owns the memory stays with the object.
 */
#include "operations/text_encoding.h"

#include <new>
#include <string>

#include "component/runtime/runtime_error.h"
#include "component/runtime/utf8_text.h"

namespace corvanta {

namespace {

struct NamedEncoding {
  std::string_view name;
  TextEncoding encoding;
};

// Names must be in lower case here, because SameNameIgnoringCase folds the given name and not the
// known one. A row added here is also listed in the error text.
constexpr NamedEncoding kEncodings[] = {
    {"utf-8", TextEncoding::Utf8},       {"utf-16le", TextEncoding::Utf16Le},
    {"utf-16be", TextEncoding::Utf16Be}, {"windows-1252", TextEncoding::Windows1252},
    {"ansi", TextEncoding::Ansi},
};

constexpr UINT kWindows1252 = 1252;

bool SameNameIgnoringCase(TextView given, std::string_view known) {
  if (given.size() != known.size()) {
    return false;
  }
  for (std::size_t i = 0; i < known.size(); ++i) {
    OLECHAR unit = given[i];
    if (unit >= 'A' && unit <= 'Z') {
      unit = static_cast<OLECHAR>(unit - 'A' + 'a');
    }
    if (unit != static_cast<OLECHAR>(known[i])) {
      return false;
    }
  }
  return true;
}

[[noreturn]] void RaiseUnknownEncoding(TextView name, std::string_view argument) {
  Utf16Text text;
  const auto append = [&text](std::string_view ascii) { text.append(ascii.begin(), ascii.end()); };
  append(RuntimeError::DescriptionOf(ErrorNumber::InvalidProcedureCall));
  append(": ");
  append(argument);
  append(" \"");
  for (const OLECHAR unit : name) {
    // A zero unit is shown as U+FFFD, so the description has no embedded terminator that would cut
    // it short for a reader of C strings.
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

// The code point at `i`, and how many units it takes: a surrogate pair is
// one code point, a lone surrogate U+FFFD.
std::uint32_t CodePointAt(TextView text, std::size_t i, std::size_t& units) {
  const std::uint32_t unit = static_cast<std::uint16_t>(text[i]);
  units = 1;
  if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(static_cast<std::uint16_t>(text[i + 1]))) {
    units = 2;
    // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((unit - 0xD800) << 10) + (static_cast<std::uint16_t>(text[i + 1]) - 0xDC00u);
  }
  return IsHighSurrogate(unit) || IsLowSurrogate(unit) ? 0xFFFD : unit;
}

std::size_t Utf8Length(std::uint32_t code) { return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4; }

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
  // At least one byte is requested, and the nothrow form turns a failed allocation into a null
  // that becomes error 7 instead of std::bad_alloc.
  std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[bytes == 0 ? 1 : bytes]);
  if (!block) {
    Raise(ErrorNumber::OutOfMemory);
  }
  return block;
}

}  // namespace

TextEncoding EncodingNamed(TextView name, std::string_view argument) {
  for (const NamedEncoding& known : kEncodings) {
    if (SameNameIgnoringCase(name, known.name)) {
      return known.encoding;
    }
  }
  RaiseUnknownEncoding(name, argument);
}

EncodedText::EncodedText(TextView text, TextEncoding encoding) {
  // An empty text keeps the null data_ and zero length_ of the member initialisers, so Bytes() is
  // an empty span and nothing is allocated.
  if (text.empty()) {
    return;
  }
  switch (encoding) {
    case TextEncoding::Ansi:
    case TextEncoding::Windows1252: {
      converted_.reset(new (std::nothrow) AnsiText(text, encoding == TextEncoding::Ansi ? CP_ACP : kWindows1252));
      if (!converted_) {
        Raise(ErrorNumber::OutOfMemory);
      }
      data_ = converted_->Data();
      length_ = static_cast<std::size_t>(converted_->Length());
      return;
    }
    case TextEncoding::Utf8: {
      std::size_t length = 0;
      // The first pass only measures, and the second writes with the same CodePointAt, so the
      // block is filled exactly. "a" and U+20AC need 1 + 3 = 4 bytes.
      for (std::size_t i = 0, units = 0; i < text.size(); i += units) {
        length += Utf8Length(CodePointAt(text, i, units));
      }
      owned_ = Allocate(length);
      std::uint8_t* out = owned_.get();
      for (std::size_t i = 0, units = 0; i < text.size(); i += units) {
        out = WriteUtf8(CodePointAt(text, i, units), out);
      }
      length_ = length;
      break;
    }
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
      // Two bytes per unit are needed, and this keeps the doubling from wrapping round to a small
      // size.
      if (text.size() > SIZE_MAX / 2) {
        Raise(ErrorNumber::OutOfMemory);
      }
      owned_ = Allocate(2 * text.size());
      // The offset of the high byte within each unit: U+20AC is AC 20 with high = 1 and 20 AC with
      // high = 0.
      const int high = encoding == TextEncoding::Utf16Le ? 1 : 0;
      std::uint8_t* out = owned_.get();
      for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t unit = static_cast<std::uint16_t>(text[i]);
        // Both neighbours are examined because the loop goes unit by unit. In D83D D83D DE00 the
        // first unit becomes U+FFFD and the other two stay as a pair, which agrees with
        // CodePointAt.
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(static_cast<std::uint16_t>(text[i + 1]))) {
          // A pair keeps both of its units.
        } else if (IsLowSurrogate(unit) && i > 0 && IsHighSurrogate(static_cast<std::uint16_t>(text[i - 1]))) {
          // The second unit of a pair.
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
          unit = 0xFFFD;
        }
        out[2 * i + static_cast<std::size_t>(high)] = static_cast<std::uint8_t>(unit >> 8);
        out[2 * i + static_cast<std::size_t>(1 - high)] = static_cast<std::uint8_t>(unit);
      }
      length_ = 2 * text.size();
      break;
    }
  }
  data_ = owned_.get();
}

}  // namespace corvanta
