// SPDX-License-Identifier: MIT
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

// A file name on Linux is bytes, mostly UTF-8. Its UTF-16 form keeps every
// byte: each byte that is not part of a well-formed sequence becomes the
// lone surrogate U+DC80 to U+DCFF of the same low byte (bytes below 0x80
// are always well formed). `wellFormed`, when given, tells whether there
// was no such byte.
Utf16Text FileNameToUtf16(std::string_view bytes, bool* wellFormed = nullptr);

// The bytes of the file name whose UTF-16 form FileNameToUtf16 makes, or
// false when `text` is the form of no name: it holds a lone surrogate
// outside U+DC80 to U+DCFF, or one that stands for a byte that would be
// part of a well-formed sequence. Every file access on Linux turns the
// paths it is given into names with this function.
bool Utf16ToFileName(TextView text, std::string& bytes);

}  // namespace corvanta
