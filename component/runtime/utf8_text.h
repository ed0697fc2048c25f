// Conversion between UTF-8, the encoding of file names and command lines on
// Linux, and the UTF-16 text of the automation types.
#pragma once

#include <string>
#include <string_view>

#include "short_text.h"

namespace corvanta {

using Utf16Text = std::basic_string<OLECHAR>;

// The UTF-8 form of `text`, or false when the text holds a lone surrogate,
// which has no UTF-8 form.
bool Utf16ToUtf8(TextView text, std::string& utf8);

// The UTF-16 form of `utf8`; each byte that is not part of a well-formed
// sequence becomes U+FFFD.
Utf16Text Utf8ToUtf16(std::string_view utf8);

}  // namespace corvanta
