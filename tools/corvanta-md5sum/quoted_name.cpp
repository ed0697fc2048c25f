// SPDX-License-Identifier: MIT
#include "quoted_name.h"

#include <cstdint>
#include <vector>

#include "component/runtime/utf8_text.h"

namespace corvanta::md5sum {

namespace {

// One character of a name, or one byte of it that is not part of a
// well-formed UTF-8 sequence.
struct NamePiece {
  std::string bytes;
  bool printable = false;
};

bool IsPrintable(std::uint32_t code) {
  return code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0) && code != 0x2028 && code != 0x2029 &&
         (code & 0xFFFEu) != 0xFFFEu;
}

// The name's pieces, through its UTF-16 form, in which each byte that is
// not part of a well-formed sequence is a lone surrogate of its own.
std::vector<NamePiece> Pieces(std::string_view name) {
  const Utf16Text text = FileNameToUtf16(name);
  std::vector<NamePiece> pieces;
  for (std::size_t i = 0; i < text.size();) {
    const auto unit = static_cast<std::uint32_t>(text[i]);
    NamePiece piece;
    if (unit >= 0xDC80 && unit <= 0xDCFF) {
      piece.bytes.push_back(static_cast<char>(unit & 0xFFu));
      pieces.push_back(std::move(piece));
      ++i;
      continue;
    }
    const bool pair = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size();
    const std::size_t length = pair ? 2 : 1;
    const std::uint32_t code =
        pair ? 0x10000 + ((unit - 0xD800) << 10) + (static_cast<std::uint32_t>(text[i + 1]) - 0xDC00) : unit;
    Utf16ToUtf8(TextView(text).substr(i, length), piece.bytes);
    piece.printable = IsPrintable(code);
    pieces.push_back(std::move(piece));
    i += length;
  }
  return pieces;
}

// Characters that a shell would take for more than themselves.
bool IsSpecial(char c, std::size_t at) {
  switch (c) {
    case ' ':
    case '!':
    case '"':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '[':
    case '\\':
    case '^':
    case '`':
    case '|':
    case ':':
      return true;
    case '#':
    case '~':
      return at == 0;
    default:
      return false;
  }
}

void AppendEscape(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\v':
      out += "\\v";
      return;
    default:
      out.push_back('\\');
      out.push_back(static_cast<char>('0' + ((byte >> 6) & 7)));
      out.push_back(static_cast<char>('0' + ((byte >> 3) & 7)));
      out.push_back(static_cast<char>('0' + (byte & 7)));
  }
}

}  // namespace

std::string QuotedName(std::string_view name) {
  if (name.empty()) {
    return "''";
  }
  const std::vector<NamePiece> pieces = Pieces(name);
  bool special = false;
  bool unprintable = false;
  bool singleQuote = false;
  // Double quotes serve only a name whose other characters mean the same
  // between C's and a shell's double quotes.
  bool outsideDouble = false;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const NamePiece& piece = pieces[i];
    unprintable = unprintable || !piece.printable;
    if (piece.printable && piece.bytes.size() == 1) {
      const char c = piece.bytes[0];
      special = special || IsSpecial(c, i);
      singleQuote = singleQuote || c == '\'';
      const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      outsideDouble =
          outsideDouble || !(alphanumeric || std::string_view(" %+,-./:@]_'").find(c) != std::string_view::npos);
    }
  }
  if (!special && !unprintable) {
    return std::string(name);
  }
  if (singleQuote && !unprintable && !outsideDouble) {
    std::string quoted(1, '"');
    quoted.append(name);
    quoted.push_back('"');
    return quoted;
  }
  std::string out = "'";
  bool inEscapes = false;  // between $' and '
  for (const NamePiece& piece : pieces) {
    if (!piece.printable) {
      if (!inEscapes) {
        out += "'$'";
        inEscapes = true;
      }
      for (const char byte : piece.bytes) {
        AppendEscape(out, static_cast<unsigned char>(byte));
      }
      continue;
    }
    if (inEscapes) {
      out += "''";
      inEscapes = false;
    }
    out += piece.bytes == "'" ? std::string("'\\''") : piece.bytes;
  }
  out.push_back('\'');
  return out;
}

}  // namespace corvanta::md5sum
