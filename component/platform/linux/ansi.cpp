#include "ansi.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr UINT kWindows1252 = 1252;

// Windows-1252 bytes 0x80 to 0x9F and the characters they write; the
// C1 controls U+0081, U+008D, U+008F, U+0090 and U+009D keep their bytes.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte for one code point, or -1 when the code page has none.
int ByteOf(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<int>(codePoint);
  }
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == codePoint) {
      return 0x80 + i;
    }
  }
  return -1;
}

// How many units from the front, up to `limit`, are ASCII, which converts
// unit for unit; they are written to `out` when it is given.
std::size_t AsciiPrefix(const WCHAR* text, std::size_t limit, char* out) {
  std::size_t i = 0;
  if (out == nullptr) {
    while (i < limit && text[i] < 0x80) {
      ++i;
    }
  } else {
    while (i < limit && text[i] < 0x80) {
      out[i] = static_cast<char>(text[i]);
      ++i;
    }
  }
  return i;
}

}  // namespace

UINT GetACP() { return kWindows1252; }

int WideCharToMultiByte(UINT CodePage, DWORD /*dwFlags*/, const WCHAR* lpWideCharStr, int cchWideChar,
                        char* lpMultiByteStr, int cbMultiByte, const char* lpDefaultChar, BOOL* lpUsedDefaultChar) {
  if ((CodePage != CP_ACP && CodePage != kWindows1252) || lpWideCharStr == nullptr || cchWideChar == 0 ||
      cbMultiByte < 0 || (cbMultiByte > 0 && lpMultiByteStr == nullptr)) {
    return 0;
  }
  std::size_t length = 0;
  if (cchWideChar < 0) {
    while (lpWideCharStr[length] != 0) {
      ++length;
    }
    ++length;  // the terminator is converted too
  } else {
    length = static_cast<std::size_t>(cchWideChar);
  }
  const char defaultChar = lpDefaultChar != nullptr ? *lpDefaultChar : '?';
  if (lpUsedDefaultChar != nullptr) {
    *lpUsedDefaultChar = FALSE;
  }
  // Text usually starts with ASCII, and often is nothing else: that part
  // goes in one tight pass, as far as the buffer and the count allow.
  std::size_t limit = std::min<std::size_t>(length, 0x7FFFFFFF);
  if (cbMultiByte > 0) {
    limit = std::min<std::size_t>(limit, static_cast<std::size_t>(cbMultiByte));
  }
  const std::size_t ascii = AsciiPrefix(lpWideCharStr, limit, cbMultiByte > 0 ? lpMultiByteStr : nullptr);
  int written = static_cast<int>(ascii);
  for (std::size_t i = ascii; i < length; ++i) {
    char32_t codePoint = lpWideCharStr[i];
    // A surrogate pair is one character; a lone surrogate is one too.
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF && i + 1 < length && lpWideCharStr[i + 1] >= 0xDC00 &&
        lpWideCharStr[i + 1] <= 0xDFFF) {
      codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (lpWideCharStr[i + 1] - 0xDC00);
      ++i;
    }
    int byte = ByteOf(codePoint);
    if (byte < 0) {
      byte = static_cast<unsigned char>(defaultChar);
      if (lpUsedDefaultChar != nullptr) {
        *lpUsedDefaultChar = TRUE;
      }
    }
    if (cbMultiByte > 0) {
      if (written == cbMultiByte) {
        return 0;
      }
      lpMultiByteStr[written] = static_cast<char>(byte);
    }
    if (written == 0x7FFFFFFF) {
      return 0;
    }
    ++written;
  }
  return written;
}
