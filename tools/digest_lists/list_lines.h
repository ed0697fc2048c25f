// SPDX-License-Identifier: MIT
// The lines of a digest list, as both programs write and read them: the
// GNU form "DIGEST  NAME" and the BSD form "MD5 (NAME) = DIGEST". A name
// that holds a backslash, a newline or a carriage return is written with
// "\\", "\n" and "\r" in their place, and its line starts with a
// backslash, as md5sum writes such names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvanta::lists {

// A name as it is shown on one line.
struct ShownName {
  std::string text;      // escaped when `escaped`
  bool escaped = false;  // the line that holds it starts with a backslash
};

// The name on a digest line: escaped when it holds a backslash, a newline
// or a carriage return.
ShownName ShowName(std::string_view name);

// The name on a line of a check's result ("NAME: OK"), as md5sum 9.1
// shows it there: escaped only when it holds a newline.
ShownName ShowCheckedName(std::string_view name);

// "DIGEST  NAME" ("DIGEST *NAME" with `binary`), or "\DIGEST  NAME" with
// the name escaped; no line end.
std::string DigestLine(std::string_view digest, std::string_view name, bool binary = false);

// DigestLine's line and a line end, in place of what `line` held: a line
// kept from one file to the next is made without allocating again.
void MakeDigestLine(std::string& line, std::string_view digest, std::string_view name, bool binary = false);

// "MD5 (NAME) = DIGEST", or "\MD5 (NAME) = DIGEST" with the name escaped.
std::string TagLine(std::string_view digest, std::string_view name);

// One line of a list, without its line end.
struct ListedDigest {
  std::string digest;  // the hexadecimal digits, uppercase
  std::string name;    // with its escapes undone
};

// The digits of a listed digest: the 16 of the digest text, or the 32 of
// the usual MD5 digest that md5sum lists (--standard).
inline constexpr std::size_t kDigestTextDigits = 16;
inline constexpr std::size_t kStandardDigestDigits = 32;

// How strictly a line is read.
// - Exact: corvanta-md5's own lines. No blank around them; the GNU form
//   with two spaces or a space and "*" between the digits and a name that
//   is not empty; the BSD form with single spaces; no NUL anywhere. Every
//   other line is malformed, blank and "#" lines too.
// - Coreutils: as md5sum 9.1 reads its lists. Blank and "#" lines are
//   skipped; blanks may lead the line; one blank, or a blank and a space
//   or "*", ends the digits of the GNU form; the BSD form takes "MD5(",
//   blanks around "=" and the last ")" of the line as the name's end; a
//   NUL ends the line's text.
// In both, one carriage return at the end is dropped, the digits may be
// of either case, and a line that starts with a backslash has its name's
// escapes undone, where any other escape or a lone backslash is malformed.
enum class ListDialect { Exact, Coreutils };

enum class LineKind { Listed, Malformed, Skipped };

// What the Coreutils dialect has learnt of a run's GNU lines. A line with
// one blank between the digits and the name (the form that BSD's md5 -r
// writes) and a line with a mode mark do not mix: after the first of one
// kind, in any list of the run, a line of the other kind is malformed, or,
// after a line with one blank, a space or "*" after the blank is the
// name's.
struct ListReading {
  enum class Spacing { Unknown, ModeMark, OneBlank };
  Spacing spacing = Spacing::Unknown;
};

LineKind ReadListLine(std::string_view line, std::size_t digits, ListDialect dialect, ListedDigest& listed,
                      ListReading& reading);

}  // namespace corvanta::lists
