// The lines of a digest list, as -f writes them and -c reads them:
// "DIGEST  NAME". A name that holds a backslash, a newline or a carriage
// return is written with "\\", "\n" and "\r" in their place, and its line
// starts with a backslash, as md5sum writes such names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvanta::cli {

// A name as it is shown on one line.
struct ShownName {
  std::string text;      // escaped when `escaped`
  bool escaped = false;  // the line that holds it starts with a backslash
};

ShownName ShowName(std::string_view name);

// "DIGEST  NAME", or "\DIGEST  NAME" with the name escaped; no line end.
std::string DigestLine(std::string_view digest, std::string_view name);

// One line of a list, without its line end.
struct ListedDigest {
  std::string digest;  // the hexadecimal digits, uppercase
  std::string name;    // with its escapes undone
};

// The digits of a listed digest: the 16 of the digest text, or the 32 of
// the usual MD5 digest that md5sum lists (--standard).
inline constexpr std::size_t kDigestTextDigits = 16;
inline constexpr std::size_t kStandardDigestDigits = 32;

// False when the line is not well formed: `digits` hexadecimal digits, a
// space, a space or "*", and a name that is not empty, holds no NUL and, on
// a line that starts with a backslash, holds no backslash but those of its
// escapes.
bool ReadDigestLine(std::string_view line, ListedDigest& listed, std::size_t digits = kDigestTextDigits);

}  // namespace corvanta::cli
