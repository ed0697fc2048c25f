// SPDX-License-Identifier: MIT
// The component as a client holds it: MD5 and Digest objects made through
// the module's class object, and owned texts.
#pragma once

#include <string>

#include "component/digest_interface.h"
#include "component/exports.h"
#include "component/identifiers.h"
#include "component/md5_interface.h"
#include "component/platform/platform.h"

namespace corvanta::bench {

// A new object of a class of the component through the module's class
// object, released with its owner.
template <typename Interface, const CLSID& Class, const IID& Id>
class ComponentObject {
 public:
  ComponentObject() {
    IClassFactory* factory = nullptr;
    if (DllGetClassObject(Class, IID_IClassFactory, reinterpret_cast<void**>(&factory)) == S_OK) {
      factory->CreateInstance(nullptr, Id, reinterpret_cast<void**>(&object_));
      factory->Release();
    }
  }
  ComponentObject(const ComponentObject&) = delete;
  ComponentObject& operator=(const ComponentObject&) = delete;
  ~ComponentObject() {
    if (object_ != nullptr) {
      object_->Release();
    }
  }
  Interface* operator->() const { return object_; }
  Interface& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  Interface* object_ = nullptr;
};

using Md5Object = ComponentObject<_MD5, CLSID_MD5, IID__MD5>;
using DigestClassObjectRef = ComponentObject<IDigest, CLSID_Digest, IID_IDigest>;

// An owned BSTR.
class Text {
 public:
  explicit Text(const std::basic_string<OLECHAR>& text)
      : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text() { SysFreeString(value_); }
  BSTR* Ref() { return &value_; }
  BSTR Get() const { return value_; }

 private:
  BSTR value_;
};

// One late-bound call of a member with one text argument, passed as a
// plain VT_BSTR as late-bound clients do, whose result is a digest text
// of `digits` characters.
template <typename Object>
class InvokeCall {
 public:
  InvokeCall(const Object& object, const OLECHAR* name, BSTR argument, UINT digits = 16)
      : object_(object), digits_(digits) {
    VariantInit(&argument_);
    argument_.vt = VT_BSTR;
    argument_.bstrVal = argument;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    if (!object_ || object_->GetIDsOfNames(IID_NULL, names, 1, 0, &id_) != S_OK) {
      id_ = DISPID_UNKNOWN;
    }
  }
  bool Usable() const { return id_ != DISPID_UNKNOWN; }

  // True when the call gave a digest text.
  bool operator()() {
    DISPPARAMS parameters{&argument_, nullptr, 1, 0};
    VARIANT result;
    VariantInit(&result);
    const bool ok =
        object_->Invoke(id_, IID_NULL, 0, DISPATCH_METHOD, &parameters, &result, nullptr, nullptr) == S_OK &&
        result.vt == VT_BSTR && SysStringLen(result.bstrVal) == digits_;
    VariantClear(&result);
    return ok;
  }

 private:
  const Object& object_;
  UINT digits_;
  VARIANTARG argument_;
  DISPID id_ = DISPID_UNKNOWN;
};

// One call through the vtable of a member that takes one text.
template <HRESULT (STDMETHODCALLTYPE _MD5::*Member)(BSTR*, BSTR*)>
bool CallThroughVtable(const Md5Object& object, Text& argument) {
  BSTR result = nullptr;
  const bool ok = ((*object).*Member)(argument.Ref(), &result) == S_OK && SysStringLen(result) == 16;
  SysFreeString(result);
  return ok;
}

// One call of HashText through the vtable, in UTF-8, the encoding that
// Invoke passes when the caller names none.
inline bool HashTextThroughVtable(const DigestClassObjectRef& object, const Text& text, const Text& utf8) {
  BSTR result = nullptr;
  const bool ok = object->HashText(text.Get(), utf8.Get(), &result) == S_OK && SysStringLen(result) == 32;
  SysFreeString(result);
  return ok;
}

}  // namespace corvanta::bench
