// Conversion of UTF-16 text to the system's default ANSI code page. This
// layer's default ANSI code page is Windows-1252, the one of Western
// installations: one byte for each character that it can write and the
// default character "?" for each code point that it cannot.
#pragma once

#include "win_types.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

// Only CP_ACP and 1252 are known. A count of -1 converts up to and
// including the terminating NUL. With cbMultiByte 0 the return value is the
// number of bytes needed; otherwise the number written, or 0 when the
// buffer is too small.
STDAPI_(int)
WideCharToMultiByte(UINT CodePage, DWORD dwFlags, const WCHAR* lpWideCharStr, int cchWideChar, char* lpMultiByteStr,
                    int cbMultiByte, const char* lpDefaultChar, BOOL* lpUsedDefaultChar);

STDAPI_(UINT) GetACP();
