// SPDX-License-Identifier: MIT
#include "fuzz/reference_text.h"

#include <iconv.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace corvanta::fuzz {

namespace {

// Produces expected bytes for text and HMAC checks from iconv and OpenSSL. ReferenceBytesOfText
// repairs lone surrogates for the UTF encodings, lays the units out as UTF-16LE and converts them
// in one iconv call. An unusable text gives an empty optional, while a library that cannot do its
// work aborts the process.
bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

const char* IconvName(ReferenceEncoding encoding) {
  switch (encoding) {
    case ReferenceEncoding::Utf8:
      return "UTF-8";
    case ReferenceEncoding::Utf16Le:
      return "UTF-16LE";
    case ReferenceEncoding::Utf16Be:
      return "UTF-16BE";
    case ReferenceEncoding::Windows1252:
      return "WINDOWS-1252";
  }
  return "";
}

}  // namespace

std::u16string WithoutLoneSurrogates(std::u16string_view text) {
  std::u16string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // A pair is skipped whole, so its low half is not taken for a lone one: D800 D800 DC00 becomes
    // FFFD D800 DC00. The length never changes.
    if (IsHigh(out[i]) && i + 1 < out.size() && IsLow(out[i + 1])) {
      ++i;
    } else if (IsHigh(out[i]) || IsLow(out[i])) {
      out[i] = u'\uFFFD';
    }
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> ReferenceBytesOfText(std::u16string_view text, ReferenceEncoding encoding) {
  // For Windows-1252 lone surrogates stay in, so that iconv refuses the text instead of converting
  // a replacement.
  const std::u16string units =
      encoding == ReferenceEncoding::Windows1252 ? std::u16string(text) : WithoutLoneSurrogates(text);
  std::vector<char> in;
  for (const char16_t unit : units) {
    // Low byte first on every host, to match the "UTF-16LE" given to iconv_open: U+20AC becomes AC
    // 20.
    in.push_back(static_cast<char>(unit & 0xFF));
    in.push_back(static_cast<char>(unit >> 8));
  }
  const iconv_t converter = iconv_open(IconvName(encoding), "UTF-16LE");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    std::fputs("iconv cannot convert from UTF-16LE\n", stderr);
    std::abort();
  }
  // Enough for the worst case, three UTF-8 bytes for one unit; the extra 4 keep the buffer from
  // being empty for an empty text.
  std::vector<char> out(4 * units.size() + 4);
  char* from = in.data();
  std::size_t fromLeft = in.size();
  char* to = out.data();
  std::size_t toLeft = out.size();
  const std::size_t result = iconv(converter, &from, &fromLeft, &to, &toLeft);
  iconv_close(converter);
  // A positive result is iconv's count of characters converted irreversibly.
  if (result == static_cast<std::size_t>(-1) || result != 0) {
    // A character that the code page lacks (or a lone surrogate there), or
    // one that iconv wrote as something else.
    return std::nullopt;
  }
  // iconv has moved `to` just past the last byte written.
  return std::vector<std::uint8_t>(out.data(), to);
}

std::vector<std::uint8_t> ReferenceHmacOf(const std::vector<std::uint8_t>& key,
                                          const std::vector<std::uint8_t>& message) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  static const std::uint8_t kNone = 0;
  // An empty vector may give a null pointer, which HMAC does not treat as an empty key; kNone
  // supplies a valid address with length 0.
  if (HMAC(EVP_md5(), key.empty() ? &kNone : key.data(), static_cast<int>(key.size()),
           message.empty() ? &kNone : message.data(), message.size(), digest, &length) == nullptr ||
      length != 16) {
    std::fputs("OpenSSL could not compute an HMAC-MD5\n", stderr);
    std::abort();
  }
  return {digest, digest + 16};
}

std::string HexOf(const std::vector<std::uint8_t>& bytes) {
  std::string hex;
  for (const std::uint8_t byte : bytes) {
    hex += "0123456789abcdef"[byte >> 4];
    hex += "0123456789abcdef"[byte & 15];
  }
  return hex;
}

}  // namespace corvanta::fuzz
