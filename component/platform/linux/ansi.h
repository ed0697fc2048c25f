// SPDX-License-Identifier: MIT
// Conversion of UTF-16 text to the system's default ANSI code page. This
// layer's default ANSI code page is Windows-1252, the one of Western
// installations, converted as the system converts it: one byte for each
// UTF-16 unit, the code page's own or the system's best fit for a character
// that it has not (windows_1252_table.h), otherwise the default character.
#pragma once

#include "win_types.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// Only CP_ACP and 1252 are known, and no flags: dwFlags must be 0. The
// default character is "?" unless lpDefaultChar gives another; a surrogate
// pair takes it twice. A count of -1 converts up to and including the
// terminating NUL. With cbMultiByte 0 the return value is the number of
// bytes needed; otherwise the number written, or 0 when the buffer is too
// small.
STDAPI_(int)
WideCharToMultiByte(UINT CodePage, DWORD dwFlags, const WCHAR* lpWideCharStr, int cchWideChar, char* lpMultiByteStr,
                    int cbMultiByte, const char* lpDefaultChar, BOOL* lpUsedDefaultChar);

STDAPI_(UINT) GetACP();
