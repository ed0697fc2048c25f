// SPDX-License-Identifier: MIT
// An object as script hosts hand one over (VT_DISPATCH) whose only member
// is its default value, DISPID_VALUE read as a property: a copy of a
// variant it holds, itself (an object whose default value is itself), or
// none at all. It counts the reads, and lives on the stack of its test: its
// references are counted only to be checked.
#pragma once

#include "component/platform/com_object.h"
#include "component/platform/platform.h"

namespace corvanta::testing {

class DefaultValueObject final : public InterfaceBase<IDispatch> {
 public:
  enum class Answer { Value, Itself, None };

  explicit DefaultValueObject(Answer answer = Answer::None) : answer_(answer) { VariantInit(&value_); }
  DefaultValueObject(const DefaultValueObject&) = delete;
  DefaultValueObject& operator=(const DefaultValueObject&) = delete;
  ~DefaultValueObject() { VariantClear(&value_); }

  // Answers with a copy of `value` from now on.
  void Holds(const VARIANT& value) {
    VariantCopy(&value_, const_cast<VARIANT*>(&value));
    answer_ = Answer::Value;
  }

  // A variant that holds this object, as a script passes it; the variant
  // holds no reference of its own, so it needs no clearing.
  VARIANT AsArgument() {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_DISPATCH;
    argument.pdispVal = this;
    return argument;
  }

  int Reads() const { return reads_; }
  // The references that calls took and have not given back.
  ULONG References() const { return references_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) {
      return E_POINTER;
    }
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    if (member != DISPID_VALUE || (flags & DISPATCH_PROPERTYGET) == 0 || answer_ == Answer::None) {
      return DISP_E_MEMBERNOTFOUND;
    }
    if (parameters == nullptr || parameters->cArgs != 0 || result == nullptr) {
      return DISP_E_BADPARAMCOUNT;
    }
    ++reads_;
    VariantInit(result);
    if (answer_ == Answer::Itself) {
      result->vt = VT_DISPATCH;
      result->pdispVal = this;
      AddRef();
      return S_OK;
    }
    return VariantCopy(result, &value_);
  }

 private:
  Answer answer_;
  VARIANT value_;
  int reads_ = 0;
  ULONG references_ = 0;
};

}  // namespace corvanta::testing
