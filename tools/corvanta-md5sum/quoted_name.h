// SPDX-License-Identifier: MIT
// A file name in a message, quoted as md5sum quotes it there (in a UTF-8
// locale): as it is when no character of it means anything to a shell;
// otherwise in single quotes, or in double quotes when it holds a single
// quote and, beside it, only letters, digits, non-ASCII characters and
// " %+,-./:@]_"; each character that cannot be printed written as $'\n'
// or $'\ooo' between the quotes.
#pragma once

#include <string>
#include <string_view>

namespace corvanta::md5sum {

std::string QuotedName(std::string_view name);

}  // namespace corvanta::md5sum
