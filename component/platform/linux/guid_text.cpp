// SPDX-License-Identifier: MIT
#include "guid_text.h"

#include "class_factory_interface.h"
#include "registry.h"

namespace {

// Converts class identifiers between binary form and the 38-character braced text, and finds one
// by its ProgID. CLSIDFromProgID reads that text from the registry and passes it to
// CLSIDFromString, so both accept the same format.
constexpr int kGuidTextLength = 38;

int HexDigit(OLECHAR c) {
  if (c >= u'0' && c <= u'9') {
    return c - u'0';
  }
  if (c >= u'A' && c <= u'F') {
    return c - u'A' + 10;
  }
  if (c >= u'a' && c <= u'f') {
    return c - u'a' + 10;
  }
  return -1;
}

// Reads `digits` hexadecimal digits at `text`.
bool ReadHex(const OLECHAR* text, int digits, std::uint32_t* out) {
  // At most 8 digits are asked for, which just fill 32 bits. Each digit shifts the earlier ones up
  // by four bits: "1F" gives 1, then 1 << 4 | 15 = 31.
  std::uint32_t value = 0;
  for (int i = 0; i < digits; ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) {
      return false;
    }
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  *out = value;
  return true;
}

}  // namespace

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
  if (pclsid == nullptr) {
    return E_INVALIDARG;
  }
  if (lpsz == nullptr) {
    *pclsid = GUID_NULL;
    return S_OK;
  }
  // Proves that the first 38 units exist before the fixed positions below are read; a shorter text
  // would otherwise be read past its end.
  for (int i = 0; i < kGuidTextLength; ++i) {
    if (lpsz[i] == 0) {
      return CO_E_CLASSSTRING;
    }
  }
  if (lpsz[kGuidTextLength] != 0 || lpsz[0] != u'{' || lpsz[9] != u'-' || lpsz[14] != u'-' || lpsz[19] != u'-' ||
      lpsz[24] != u'-' || lpsz[37] != u'}') {
    return CO_E_CLASSSTRING;
  }
  // Parsed into a local, so a malformed digit anywhere leaves the caller's *pclsid unchanged.
  GUID guid{};
  std::uint32_t part = 0;
  if (!ReadHex(lpsz + 1, 8, &guid.Data1)) {
    return CO_E_CLASSSTRING;
  }
  if (!ReadHex(lpsz + 10, 4, &part)) {
    return CO_E_CLASSSTRING;
  }
  guid.Data2 = static_cast<std::uint16_t>(part);
  if (!ReadHex(lpsz + 15, 4, &part)) {
    return CO_E_CLASSSTRING;
  }
  guid.Data3 = static_cast<std::uint16_t>(part);
  // Two bytes before the last dash, six after it.
  constexpr int kByteOffsets[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(lpsz + kByteOffsets[i], 2, &part)) {
      return CO_E_CLASSSTRING;
    }
    guid.Data4[i] = static_cast<std::uint8_t>(part);
  }
  *pclsid = guid;
  return S_OK;
}

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
  // The buffer needs 39 units, the text and its NUL; a smaller one is left untouched.
  if (lpsz == nullptr || cchMax < kGuidTextLength + 1) {
    return 0;
  }
  constexpr char kDigits[] = "0123456789ABCDEF";
  int at = 0;
  // Writes the highest digit first and keeps leading zeros: value 0x2A in 4 digits starts at shift
  // 12 and gives "002A".
  auto put = [&](std::uint32_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
      lpsz[at++] = static_cast<OLECHAR>(kDigits[(value >> shift) & 0xF]);
    }
  };
  lpsz[at++] = u'{';
  put(rguid.Data1, 8);
  lpsz[at++] = u'-';
  put(rguid.Data2, 4);
  lpsz[at++] = u'-';
  put(rguid.Data3, 4);
  lpsz[at++] = u'-';
  put(rguid.Data4[0], 2);
  put(rguid.Data4[1], 2);
  lpsz[at++] = u'-';
  for (int i = 2; i < 8; ++i) {
    put(rguid.Data4[i], 2);
  }
  lpsz[at++] = u'}';
  lpsz[at++] = 0;
  // The count includes the terminator, so success returns 39.
  return at;
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
  if (lpszProgID == nullptr || lpclsid == nullptr) {
    return E_INVALIDARG;
  }
  HKEY progId = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, lpszProgID, 0, KEY_READ, &progId) != ERROR_SUCCESS) {
    return CO_E_CLASSSTRING;
  }
  HKEY classKey = nullptr;
  const LSTATUS opened = RegOpenKeyExW(progId, u"CLSID", 0, KEY_READ, &classKey);
  // The subkey handle stands on its own, so the parent is closed here, before the result is
  // checked, and no path leaks it.
  RegCloseKey(progId);
  if (opened != ERROR_SUCCESS) {
    return CO_E_CLASSSTRING;
  }
  OLECHAR text[kGuidTextLength + 2] = {};
  // Offers 39 of the 40 units, 78 bytes, keeping one back for the NUL written below. Text stored
  // with its terminator uses all 78 bytes and the NUL goes to text[39]; without it, 76 bytes put
  // the NUL at text[38].
  DWORD size = sizeof(text) - sizeof(OLECHAR);
  DWORD type = REG_NONE;
  const LSTATUS read = RegQueryValueExW(classKey, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(classKey);
  if (read != ERROR_SUCCESS || type != REG_SZ) {
    return CO_E_CLASSSTRING;
  }
  // A stored text may or may not carry its terminator.
  text[size / sizeof(OLECHAR)] = 0;
  return CLSIDFromString(text, lpclsid);
}
