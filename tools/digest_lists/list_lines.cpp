// SPDX-License-Identifier: MIT
#include "list_lines.h"

#include <algorithm>

namespace corvanta::lists {

namespace {

// Writes and reads the lines of digest lists, in the plain form "DIGEST  NAME" and the tagged form
// "MD5 (NAME) = DIGEST". ReadListLine strips what surrounds a line, notes a leading backslash, and
// hands the rest to ReadBsdRest or ReadGnu; both check the digest with ReadDigits and store the
// name through Named. The dialect decides how much variation is accepted. ListReading carries the
// spacing found in one plain line to the next, so the lines of a list have to be read in order
// with the same object. On the writing side, ShowName and Escaped produce the escapes that
// Unescape takes back.
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Changes only a to f, which is enough because ReadDigits calls it after IsHexDigit. Digests that
// differ only in case come out equal.
char Upper(char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  return text;
}

// The text before the first NUL: what the system takes of a name.
std::string_view BeforeNul(std::string_view text) { return text.substr(0, text.find('\0')); }

// Undoes Escaped: a backslash followed by n becomes a newline. Any other letter after a backslash,
// or a backslash at the end, gives false and leaves in name the part read so far.
bool Unescape(std::string_view escaped, std::string& name) {
  name.clear();
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] != '\\') {
      name.push_back(escaped[i]);
      continue;
    }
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

// Exactly `digits` hexadecimal digits.
bool ReadDigits(std::string_view text, std::size_t digits, std::string& digest) {
  // A false result can leave part of the digits in digest, so callers use it only after true.
  if (text.size() != digits) {
    return false;
  }
  digest.clear();
  for (const char c : text) {
    if (!IsHexDigit(c)) {
      return false;
    }
    digest.push_back(Upper(c));
  }
  return true;
}

LineKind Named(std::string_view name, bool escaped, ListedDigest& listed) {
  // Without the leading backslash on the line, a backslash in the name is an ordinary character
  // and must not be unescaped.
  if (!escaped) {
    listed.name = name;
    return LineKind::Listed;
  }
  return Unescape(name, listed.name) ? LineKind::Listed : LineKind::Malformed;
}

// "NAME) = DIGEST", after "MD5 (".
LineKind ReadBsdRest(std::string_view rest, std::size_t digits, ListDialect dialect, bool escaped,
                     ListedDigest& listed) {
  std::string_view name;
  std::string_view digest;
  if (dialect == ListDialect::Exact) {
    // Measured from the end, so the name itself may hold ") = ". With 32 digits, "f.txt) = DIGEST"
    // has 41 characters: the separator is at 5, the name before it, the digest from 9. The size is
    // tested first because the unsigned subtraction would wrap on a shorter text.
    if (rest.size() < digits + 4 || rest.substr(rest.size() - digits - 4, 4) != ") = ") {
      return LineKind::Malformed;
    }
    name = rest.substr(0, rest.size() - digits - 4);
    digest = rest.substr(rest.size() - digits);
    if (name.empty()) {
      return LineKind::Malformed;
    }
  } else {
    // The last parenthesis ends the name, so "a(1)) = DIGEST" names "a(1)". Blanks around the "="
    // may be missing or repeated, but one after the digest makes it too long for ReadDigits.
    const std::size_t close = rest.rfind(')');
    if (close == std::string_view::npos) {
      return LineKind::Malformed;
    }
    name = BeforeNul(rest.substr(0, close));
    std::string_view after = SkipBlanks(rest.substr(close + 1));
    if (after.empty() || after.front() != '=') {
      return LineKind::Malformed;
    }
    digest = BeforeNul(SkipBlanks(after.substr(1)));
  }
  if (!ReadDigits(digest, digits, listed.digest)) {
    return LineKind::Malformed;
  }
  return Named(name, escaped, listed);
}

// "DIGEST  NAME" or "DIGEST *NAME".
LineKind ReadGnu(std::string_view line, std::size_t digits, ListDialect dialect, bool escaped, ListedDigest& listed,
                 ListReading& reading) {
  // Asks for the digest and at least two characters more, a blank and one of the name, so rest[0]
  // and rest[1] below exist.
  if (line.size() <= digits + 1 || !ReadDigits(line.substr(0, digits), digits, listed.digest)) {
    return LineKind::Malformed;
  }
  std::string_view rest = line.substr(digits);
  if (dialect == ListDialect::Exact) {
    if (rest.size() < 3 || rest[0] != ' ' || (rest[1] != ' ' && rest[1] != '*')) {
      return LineKind::Malformed;
    }
    return Named(rest.substr(2), escaped, listed);
  }
  if (!IsBlank(rest[0])) {
    return LineKind::Malformed;
  }
  rest.remove_prefix(1);
  // A space or "*" marks the mode, unless it is all that is left: then it
  // is the name.
  using Spacing = ListReading::Spacing;
  // The first line to get here settles the list's form. "DIGEST  f" sets ModeMark and names "f"; a
  // later "DIGEST f" is then malformed. If "DIGEST f" comes first, it sets OneBlank, and a later
  // "DIGEST  f" names " f", its second space being part of the name.
  if (rest.size() <= 1 || (rest[0] != ' ' && rest[0] != '*')) {
    if (reading.spacing == Spacing::ModeMark) {
      return LineKind::Malformed;
    }
    reading.spacing = Spacing::OneBlank;
  } else if (reading.spacing != Spacing::OneBlank) {
    reading.spacing = Spacing::ModeMark;
    rest.remove_prefix(1);
  }
  return Named(rest, escaped, listed);
}

ShownName Escaped(std::string_view name) {
  ShownName shown;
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

}  // namespace

namespace {

// Whether a digest line shows the name as it is: unless it holds a
// backslash, a newline or a carriage return.
bool ShownAsItIs(std::string_view name) {
  return std::none_of(name.begin(), name.end(), [](char c) { return c == '\\' || c == '\n' || c == '\r'; });
}

}  // namespace

ShownName ShowName(std::string_view name) {
  // The flag returned beside the text tells the caller whether the line needs a leading backslash,
  // without which a reader would take the escapes literally.
  if (ShownAsItIs(name)) {
    return {std::string(name), false};
  }
  return Escaped(name);
}

ShownName ShowCheckedName(std::string_view name) {
  // Only a newline brings on escaping here, but then backslashes and carriage returns are escaped
  // too. A name with just a backslash is shown unchanged, unlike in ShowName.
  if (name.find('\n') == std::string_view::npos) {
    return {std::string(name), false};
  }
  return Escaped(name);
}

namespace {

// The digest line without its line end, appended to `line`.
void AppendDigestLine(std::string& line, std::string_view digest, std::string_view name, bool binary) {
  const bool plain = ShownAsItIs(name);
  if (!plain) {
    // Goes before the digest, not the name, since ReadListLine looks for it at the start of the
    // line.
    line += '\\';
  }
  line.append(digest);
  line += binary ? " *" : "  ";
  if (plain) {
    line.append(name);
  } else {
    line += ShowName(name).text;
  }
}

}  // namespace

std::string DigestLine(std::string_view digest, std::string_view name, bool binary) {
  std::string line;
  AppendDigestLine(line, digest, name, binary);
  return line;
}

void MakeDigestLine(std::string& line, std::string_view digest, std::string_view name, bool binary) {
  // Cleared before the arguments are read, so digest and name must not be views into line.
  line.clear();
  AppendDigestLine(line, digest, name, binary);
  line += '\n';
}

std::string TagLine(std::string_view digest, std::string_view name) {
  const ShownName shown = ShowName(name);
  std::string line = shown.escaped ? "\\MD5 (" : "MD5 (";
  line += shown.text;
  line += ") = ";
  line.append(digest);
  return line;
}

LineKind ReadListLine(std::string_view line, std::size_t digits, ListDialect dialect, ListedDigest& listed,
                      ListReading& reading) {
  // Lets lists with CR LF line ends be read. A name that ends in a carriage return survives,
  // because digest lines write it as an escape.
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  if (dialect == ListDialect::Coreutils) {
    // Tested before blanks are skipped: an indented "#" is no comment and ends up malformed, as
    // does a line of blanks alone.
    if (line.empty() || line.front() == '#') {
      return LineKind::Skipped;
    }
    line = SkipBlanks(line);
  } else if (line.find('\0') != std::string_view::npos) {
    // No file name holds a NUL: the system would take the part before it.
    return LineKind::Malformed;
  }
  const bool escaped = !line.empty() && line.front() == '\\';
  if (escaped) {
    line.remove_prefix(1);
  }
  constexpr std::string_view kTag = "MD5";
  // "M" is no hexadecimal digit, so a line that starts this way cannot be a plain digest line.
  if (line.starts_with(kTag)) {
    std::string_view rest = line.substr(kTag.size());
    if (!rest.empty() && rest.front() == ' ') {
      // The Coreutils dialect also accepts "MD5(" without the space; Exact does not.
      rest.remove_prefix(1);
    } else if (dialect == ListDialect::Exact) {
      return LineKind::Malformed;
    }
    if (rest.empty() || rest.front() != '(') {
      return LineKind::Malformed;
    }
    return ReadBsdRest(rest.substr(1), digits, dialect, escaped, listed);
  }
  if (dialect == ListDialect::Coreutils) {
    line = BeforeNul(line);
  }
  return ReadGnu(line, digits, dialect, escaped, listed, reading);
}

}  // namespace corvanta::lists
