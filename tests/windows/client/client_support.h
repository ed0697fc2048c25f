// SPDX-License-Identifier: MIT
// Helpers for the Windows client tests: owning holders for interface
// pointers, BSTRs and SAFEARRAYs, and the path of the module under test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "component/identifiers.h"
#include "component/md5_interface.h"
#include "component/platform/platform.h"
#include "tests/support/interface_ref.h"

namespace corvanta::client {

// The module under test as the Windows path that was registered, given to
// the test program on its command line.
const std::wstring& ModulePath();

using corvanta::testing::Ref;

// The system kind of the module's type library and the key under which it
// is registered: the module's own architecture.
#if defined(_WIN64)
inline constexpr SYSKIND kSystemKind = SYS_WIN64;
inline constexpr wchar_t kSystemKindKey[] = L"win64";
#else
inline constexpr SYSKIND kSystemKind = SYS_WIN32;
inline constexpr wchar_t kSystemKindKey[] = L"win32";
#endif

// Owns one BSTR.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const wchar_t* text) : text_(SysAllocString(text)) {}
  Bstr(const wchar_t* text, UINT length) : text_(SysAllocStringLen(text, length)) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(text_); }

  BSTR Get() const { return text_; }
  BSTR* Out() {
    SysFreeString(text_);
    text_ = nullptr;
    return &text_;
  }
  // For a by-reference argument that the callee may replace.
  BSTR* InOut() { return &text_; }
  std::wstring Text() const { return text_ == nullptr ? std::wstring() : std::wstring(text_, SysStringLen(text_)); }

 private:
  BSTR text_ = nullptr;
};

// Narrows ASCII text for comparisons with literals.
inline std::string Ascii(const std::wstring& text) { return {text.begin(), text.end()}; }
inline std::string Ascii(const Bstr& text) { return Ascii(text.Text()); }

// Owns one SAFEARRAY of bytes.
class ByteSafeArray {
 public:
  // A one-dimensional array with the given lower bound holding `bytes`.
  explicit ByteSafeArray(const std::vector<std::uint8_t>& bytes, LONG lowerBound = 0);
  // An array of `rows` x `columns` bytes, all zero.
  ByteSafeArray(ULONG rows, ULONG columns);
  ByteSafeArray(const ByteSafeArray&) = delete;
  ByteSafeArray& operator=(const ByteSafeArray&) = delete;
  ~ByteSafeArray() { SafeArrayDestroy(array_); }

  SAFEARRAY* Get() const { return array_; }
  SAFEARRAY** InOut() { return &array_; }

 private:
  SAFEARRAY* array_ = nullptr;
};

inline std::vector<std::uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// A new MD5 object through the platform, by CLSID.
HRESULT CreateMd5(Ref<_MD5>& object);

// The error information that the calling thread holds: its description
// and source, both empty when there is none.
struct ErrorInfoText {
  std::string description;
  std::string source;
  bool present = false;
};
ErrorInfoText TakeErrorInfo();

// The status that carries runtime error `number`.
constexpr HRESULT RuntimeErrorStatus(int number) { return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, number); }

}  // namespace corvanta::client
