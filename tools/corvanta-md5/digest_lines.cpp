/*
 * Turns a digest and a name into one line of text and parses such a line back. ShowName escapes a
 * name only when it must and reports that, DigestLine then puts the marking backslash in front,
 * and ReadDigestLine passes the name of a marked line to Unescape. No state is kept between calls.
 */
#include "digest_lines.h"

namespace corvanta::cli {

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

char Upper(char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c; }

bool Unescape(std::string_view escaped, std::string& name) {
  name.clear();
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] != '\\') {
      name.push_back(escaped[i]);
      continue;
    }
    // The increment steps onto the character after the backslash, so a name that ends in a lone
    // backslash is refused here, not read past its end.
    if (++i == escaped.size()) {
      return false;
    }
    switch (escaped[i]) {
      case '\\':
        name.push_back('\\');
        break;
      case 'n':
        name.push_back('\n');
        break;
      case 'r':
        name.push_back('\r');
        break;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

ShownName ShowName(std::string_view name) {
  ShownName shown;
  if (name.find_first_of("\\\n\r") == std::string_view::npos) {
    shown.text = name;
    return shown;
  }
  shown.escaped = true;
  for (const char c : name) {
    switch (c) {
      case '\\':
        shown.text += "\\\\";
        break;
      case '\n':
        shown.text += "\\n";
        break;
      case '\r':
        shown.text += "\\r";
        break;
      default:
        shown.text.push_back(c);
    }
  }
  return shown;
}

std::string DigestLine(std::string_view digest, std::string_view name) {
  const ShownName shown = ShowName(name);
  std::string line = shown.escaped ? "\\" : "";
  line.append(digest);
  line += "  ";
  line += shown.text;
  return line;
}

bool ReadDigestLine(std::string_view line, ListedDigest& listed, std::size_t digits) {
  const bool escaped = !line.empty() && line[0] == '\\';
  if (escaped) {
    line.remove_prefix(1);
  }
  // The size test comes first: it keeps both separator reads in range and leaves at least one
  // character of name, so with 16 digits a line needs 19.
  if (line.size() <= digits + 2 || line[digits] != ' ' || (line[digits + 1] != ' ' && line[digits + 1] != '*')) {
    return false;
  }
  // From here on a refusal can leave `listed` partly overwritten, so its fields count only after
  // true.
  listed.digest.clear();
  for (std::size_t i = 0; i < digits; ++i) {
    if (!IsHexDigit(line[i])) {
      return false;
    }
    listed.digest.push_back(Upper(line[i]));
  }
  const std::string_view name = line.substr(digits + 2);
  // No file name holds a NUL: the system would take the part before it.
  if (name.find('\0') != std::string_view::npos) {
    return false;
  }
  if (!escaped) {
    listed.name = name;
    return true;
  }
  return Unescape(name, listed.name);
}

}  // namespace corvanta::cli
