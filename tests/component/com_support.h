// SPDX-License-Identifier: MIT
// Helpers for tests that talk to the component as a client does: owned
// texts and variants, released interface pointers, and object creation
// through the module's class object.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "component/exports.h"
#include "component/identifiers.h"
#include "component/md5_interface.h"
#include "component/md5_members.h"
#include "component/member_table.h"
#include "component/platform/platform.h"
#include "support/interface_ref.h"

namespace corvanta::testing {

// The row of the member `name` in the member table of _MD5.
inline const MemberInfo& RowOf(std::string_view name) {
  for (const MemberInfo& member : Md5Members()) {
    if (member.name == name) {
      return member;
    }
  }
  ADD_FAILURE() << "no member " << name << " in the member table";
  return Md5Members().front();
}

inline unsigned SlotOf(std::string_view name) { return RowOf(name).slot; }
inline DISPID DispidOf(std::string_view name) { return RowOf(name).dispid; }

// A BSTR that is freed with its owner.
class Text {
 public:
  Text() = default;
  explicit Text(std::string_view ascii) {
    std::basic_string<OLECHAR> wide(ascii.begin(), ascii.end());
    value_ = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text() { SysFreeString(value_); }

  BSTR* Out() {
    SysFreeString(value_);
    value_ = nullptr;
    return &value_;
  }
  BSTR* Ref() { return &value_; }
  BSTR Get() const { return value_; }
  std::string Ascii() const {
    std::string out;
    for (UINT i = 0; i < SysStringLen(value_); ++i) {
      out.push_back(static_cast<char>(value_[i]));
    }
    return out;
  }

 private:
  BSTR value_ = nullptr;
};

inline std::string AsciiOf(BSTR text) {
  std::string out;
  for (UINT i = 0; i < SysStringLen(text); ++i) {
    out.push_back(static_cast<char>(text[i]));
  }
  return out;
}

// A VARIANT that is cleared with its owner.
struct Variant {
  VARIANT value;
  Variant() { VariantInit(&value); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  ~Variant() { VariantClear(&value); }

  static void Long(Variant& v, LONG n) {
    VariantClear(&v.value);
    v.value.vt = VT_I4;
    v.value.lVal = n;
  }
  static void String(Variant& v, std::string_view ascii) {
    VariantClear(&v.value);
    Text text(ascii);
    v.value.vt = VT_BSTR;
    v.value.bstrVal = SysAllocStringLen(text.Get(), SysStringLen(text.Get()));
  }
};

// A new MD5 object through DllGetClassObject and its class object.
inline void CreateMd5(Ref<_MD5>& object) {
  Ref<IClassFactory> factory;
  ASSERT_EQ(DllGetClassObject(CLSID_MD5, IID_IClassFactory, factory.OutVoid()), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID__MD5, object.OutVoid()), S_OK);
  ASSERT_TRUE(object);
}

// A one-dimensional SAFEARRAY of bytes, destroyed with its owner.
class Bytes {
 public:
  explicit Bytes(const std::vector<BYTE>& bytes, LONG lowerBound = 0) {
    array_ = SafeArrayCreateVector(VT_UI1, lowerBound, static_cast<ULONG>(bytes.size()));
    if (!bytes.empty()) {
      std::copy(bytes.begin(), bytes.end(), static_cast<BYTE*>(array_->pvData));
    }
  }
  Bytes(const Bytes&) = delete;
  Bytes& operator=(const Bytes&) = delete;
  ~Bytes() { SafeArrayDestroy(array_); }
  SAFEARRAY** Ref() { return &array_; }
  SAFEARRAY* Get() const { return array_; }

 private:
  SAFEARRAY* array_ = nullptr;
};

// The source and description that the calling thread's error object holds.
inline std::pair<std::string, std::string> TakeErrorInfo() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || info == nullptr) {
    return {};
  }
  Text source;
  Text description;
  info->GetSource(source.Out());
  info->GetDescription(description.Out());
  info->Release();
  return {source.Ascii(), description.Ascii()};
}

}  // namespace corvanta::testing
