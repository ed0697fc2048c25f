// The component as a client holds it: an MD5 object made through the
// module's class object, and owned texts.
#pragma once

#include <string>

#include "component/exports.h"
#include "component/identifiers.h"
#include "component/md5_interface.h"
#include "component/platform/platform.h"

namespace corvanta::bench {

// A new MD5 object, released with its owner.
class Md5Object {
 public:
  Md5Object() {
    IClassFactory* factory = nullptr;
    if (DllGetClassObject(CLSID_MD5, IID_IClassFactory, reinterpret_cast<void**>(&factory)) == S_OK) {
      factory->CreateInstance(nullptr, IID__MD5, reinterpret_cast<void**>(&object_));
      factory->Release();
    }
  }
  Md5Object(const Md5Object&) = delete;
  Md5Object& operator=(const Md5Object&) = delete;
  ~Md5Object() {
    if (object_ != nullptr) {
      object_->Release();
    }
  }
  _MD5* operator->() const { return object_; }
  _MD5& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  _MD5* object_ = nullptr;
};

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
// plain VT_BSTR as late-bound clients do.
class InvokeCall {
 public:
  InvokeCall(const Md5Object& object, const OLECHAR* name, BSTR argument) : object_(object) {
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
        result.vt == VT_BSTR && SysStringLen(result.bstrVal) == 16;
    VariantClear(&result);
    return ok;
  }

 private:
  const Md5Object& object_;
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

}  // namespace corvanta::bench
