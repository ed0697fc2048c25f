#include "component/dispatch_arguments.h"

#include <cmath>

#include "component/runtime/variable_reference.h"

namespace corvanta {

namespace {

constexpr VARTYPE kByteArray = VT_ARRAY | VT_UI1;
constexpr VARTYPE kVariantArray = VT_ARRAY | VT_VARIANT;

VARTYPE ExactType(ValueType type) {
  switch (type) {
    case ValueType::Text:
      return VT_BSTR;
    case ValueType::Long:
      return VT_I4;
    case ValueType::ByteArray:
      return kByteArray;
    case ValueType::None:
      break;
  }
  return VT_EMPTY;
}

// Whether the variant holds a floating-point NaN or infinity, by value or
// by reference.
bool IsNotFinite(const VARIANT& value) {
  switch (value.vt) {
    case VT_R8:
    case VT_DATE:
      return !std::isfinite(value.dblVal);
    case VT_R4:
      return !std::isfinite(value.fltVal);
    case VT_BYREF | VT_R8:
    case VT_BYREF | VT_DATE:
      return value.pdblVal != nullptr && !std::isfinite(*value.pdblVal);
    case VT_BYREF | VT_R4:
      return value.pfltVal != nullptr && !std::isfinite(*value.pfltVal);
    default:
      return false;
  }
}

}  // namespace

BoundArgument::~BoundArgument() { SysFreeString(ownedText_); }

HRESULT BoundArgument::Bind(VARIANTARG& argument, ValueType type) {
  const VARTYPE exact = ExactType(type);
  // A variable passed by reference: the variant it refers to holds the value.
  VARIANT* value = ReferredVariant(&argument);
  if (value == nullptr) {
    return DISP_E_TYPEMISMATCH;
  }
  writeBackTarget_ = value != &argument ? value : nullptr;
  if (value->vt == (VT_BYREF | exact) && value->byref != nullptr) {
    // The caller's own variable of the parameter's type.
    writeBackTarget_ = nullptr;
    switch (type) {
      case ValueType::Text:
        text_ = value->pbstrVal;
        return S_OK;
      case ValueType::Long:
        long_ = value->plVal;
        return S_OK;
      case ValueType::ByteArray:
        array_ = value->pparray;
        return S_OK;
      case ValueType::None:
        break;
    }
    return DISP_E_TYPEMISMATCH;
  }
  if (type == ValueType::Text && value->vt == VT_BSTR) {
    // A text held in the variant itself, the usual late-bound argument.
    // Text parameters are only read, so the member reads it in place, as it
    // reads a text passed by reference, rather than a copy of it.
    text_ = &value->bstrVal;
    return S_OK;
  }
  if (type == ValueType::ByteArray) {
    writeBackTarget_ = nullptr;
    return BindArray(*value);
  }
  if (type == ValueType::Long && IsNotFinite(*value)) {
    // Not left to the conversion service, which need not refuse these.
    writeBackTarget_ = nullptr;
    return DISP_E_OVERFLOW;
  }
  VARIANT converted;
  VariantInit(&converted);
  const HRESULT hr = VariantChangeType(&converted, value, 0, exact);
  if (FAILED(hr)) {
    writeBackTarget_ = nullptr;
    return hr == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
  }
  if (type == ValueType::Text) {
    ownedText_ = converted.bstrVal;
    text_ = &ownedText_;
  } else {
    ownedLong_ = converted.lVal;
    long_ = &ownedLong_;
  }
  return S_OK;
}

HRESULT BoundArgument::BindArray(const VARIANT& argument) {
  const bool byRef = (argument.vt & VT_BYREF) != 0;
  const auto base = static_cast<VARTYPE>(argument.vt & ~VT_BYREF);
  // Only a reference to an array is read as one.
  if ((base != kByteArray && base != kVariantArray) || (byRef && argument.pparray == nullptr)) {
    return DISP_E_TYPEMISMATCH;
  }
  SAFEARRAY* array = byRef ? *argument.pparray : argument.parray;
  if (base == kByteArray) {
    borrowedArray_ = array;
    array_ = &borrowedArray_;
    return S_OK;
  }
  // The descriptor, not the argument's type tag, says what the elements
  // are: only an array of variant-sized elements with its data in place is
  // read as variants. Its shape and its elements are MD5Update's to judge,
  // when it reaches them.
  if (base == kVariantArray && array != nullptr && array->cbElements == sizeof(VARIANT) &&
      (array->pvData != nullptr || array->cDims != 1 || array->rgsabound[0].cElements == 0)) {
    variants_ = array;
    return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}

bool BoundArgument::IsSameVariableAs(const BoundArgument& other) const {
  if (writeBackTarget_ != nullptr) {
    return writeBackTarget_ == other.writeBackTarget_;
  }
  return long_ != nullptr && long_ == other.long_;
}

void BoundArgument::ShareIntegerOf(const BoundArgument& other) { long_ = other.long_; }

void BoundArgument::WriteBack() {
  if (writeBackTarget_ == nullptr || long_ == nullptr) {
    return;
  }
  VariantClear(writeBackTarget_);
  writeBackTarget_->vt = VT_I4;
  writeBackTarget_->lVal = *long_;
}

}  // namespace corvanta
