// SPDX-License-Identifier: MIT
// The automation string: a pointer to UTF-16 code units, preceded by a
// 4-byte length in bytes and followed by a terminating NUL. A null BSTR is
// the empty text.
#pragma once

#include "win_types.h"

STDAPI_(BSTR) SysAllocString(const OLECHAR* psz);
STDAPI_(BSTR) SysAllocStringLen(const OLECHAR* strIn, UINT ui);
STDAPI_(BSTR) SysAllocStringByteLen(const char* psz, UINT len);
STDAPI_(void) SysFreeString(BSTR bstrString);
STDAPI_(UINT) SysStringLen(BSTR pbstr);
STDAPI_(UINT) SysStringByteLen(BSTR bstr);
