// SPDX-License-Identifier: MIT
#include "quoted_name.h"

#include <cstdint>

namespace corvanta::md5sum {

namespace {

// The length of the UTF-8 sequence at `at` that stands for a printable
// character; 0 for a byte that does not start one.
std::size_t PrintableLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x20 || lead == 0x7F) {
    return 0;
  }
  if (lead < 0x80) {
    return 1;
  }
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > text.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0u) != 0x80u) {
      return 0;
    }
    code = (code << 6) | (next & 0x3Fu);
  }
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool unprintable = (code >= 0x80 && code < 0xA0) || code == 0x2028 || code == 0x2029 ||
                           (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF || (code & 0xFFFEu) == 0xFFFEu;
  return overlong || unprintable ? 0 : length;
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
  bool special = false;
  bool unprintable = false;
  bool singleQuote = false;
  bool changedInDouble = false;  // $ ` " \ mean something between double quotes
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = PrintableLength(name, i);
    if (length == 0) {
      unprintable = true;
      ++i;
      continue;
    }
    if (length == 1) {
      const char c = name[i];
      special = special || IsSpecial(c, i);
      singleQuote = singleQuote || c == '\'';
      changedInDouble = changedInDouble || c == '$' || c == '`' || c == '"' || c == '\\' || c == '!';
    }
    i += length;
  }
  if (!special && !unprintable) {
    return std::string(name);
  }
  if (singleQuote && !unprintable && !changedInDouble) {
    std::string quoted(1, '"');
    quoted.append(name);
    quoted.push_back('"');
    return quoted;
  }
  std::string out = "'";
  bool inEscapes = false;  // between $' and '
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = PrintableLength(name, i);
    if (length == 0) {
      if (!inEscapes) {
        out += "'$'";
        inEscapes = true;
      }
      AppendEscape(out, static_cast<unsigned char>(name[i]));
      ++i;
      continue;
    }
    if (inEscapes) {
      out += "''";
      inEscapes = false;
    }
    if (length == 1 && name[i] == '\'') {
      out += "'\\''";
    } else {
      out.append(name.substr(i, length));
    }
    i += length;
  }
  out.push_back('\'');
  return out;
}

}  // namespace corvanta::md5sum
