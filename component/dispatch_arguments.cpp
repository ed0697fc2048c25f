#include "component/dispatch_arguments.h"

#include <cmath>
#include <cstddef>
#include <cstring>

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
    case ValueType::Variant:
      return VT_VARIANT;
    case ValueType::Boolean:
      return VT_BOOL;
    case ValueType::Double:
      return VT_R8;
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

// The bytes of a variable of a numeric type that takes an integer written
// back in its own type; 0 for any other type. The unsigned 32-bit types
// are not among them: the system's conversion takes a negative integer for
// them as its 32-bit pattern, the Linux layer's as a value out of range.
std::size_t BytesOfNumber(VARTYPE type) {
  switch (type) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
      return 2;
    case VT_I4:
    case VT_INT:
    case VT_R4:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
      return 8;
    default:
      return 0;
  }
}

}  // namespace

HRESULT BoundArgument::Bind(VARIANTARG& argument, ValueType type, bool writtenBack) {
  if (type == ValueType::Text && argument.vt == VT_BSTR) {
    // A text held in the variant itself, the usual late-bound argument.
    // Text parameters are only read, so the member reads it in place, as it
    // reads a text passed by reference, rather than a copy of it.
    text_ = &argument.bstrVal;
    return S_OK;
  }
  if (type == ValueType::Long && writtenBack) {
    return BindWrittenBackLong(argument);
  }
  const VARTYPE exact = ExactType(type);
  // A variable passed by reference: the variant it refers to holds the value.
  VARIANT* value = ReferredVariant(&argument);
  if (value == nullptr) {
    return DISP_E_TYPEMISMATCH;
  }
  if (type == ValueType::Variant) {
    // Whatever the variable holds, the member reads.
    variant_ = value;
    return S_OK;
  }
  if (value->vt == (VT_BYREF | exact) && value->byref != nullptr) {
    // The caller's own variable of the parameter's type.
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
      case ValueType::Boolean:
        boolean_ = *value->pboolVal;
        return S_OK;
      case ValueType::Variant:
      case ValueType::Double:
      case ValueType::None:
        break;
    }
    return DISP_E_TYPEMISMATCH;
  }
  if (type == ValueType::Text && value->vt == VT_BSTR) {
    // The same text at the end of a chain of variants.
    text_ = &value->bstrVal;
    return S_OK;
  }
  if (type == ValueType::ByteArray) {
    return BindArray(*value);
  }
  if (type == ValueType::Long) {
    return BindLongValue(*value);
  }
  if (type != ValueType::Text && type != ValueType::Boolean) {
    return DISP_E_TYPEMISMATCH;
  }
  VARIANT converted;
  VariantInit(&converted);
  const HRESULT hr = VariantChangeType(&converted, value, 0, exact);
  if (FAILED(hr)) {
    return hr == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
  }
  if (type == ValueType::Boolean) {
    boolean_ = converted.boolVal;
    return S_OK;
  }
  ownedText_ = converted.bstrVal;
  text_ = &ownedText_;
  return S_OK;
}

HRESULT BoundArgument::BindDefault(const OLECHAR* text) {
  ownedText_ = SysAllocString(text);
  if (ownedText_ == nullptr) {
    return E_OUTOFMEMORY;
  }
  text_ = &ownedText_;
  return S_OK;
}

HRESULT BoundArgument::BindLongValue(VARIANT& value) {
  if (IsNotFinite(value)) {
    // Not left to the conversion service, which need not refuse these.
    return DISP_E_OVERFLOW;
  }
  VARIANT converted;
  VariantInit(&converted);
  const HRESULT hr = VariantChangeType(&converted, &value, 0, VT_I4);
  if (FAILED(hr)) {
    return hr == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
  }
  ownedLong_ = converted.lVal;
  long_ = &ownedLong_;
  return S_OK;
}

HRESULT BoundArgument::BindWrittenBackLong(VARIANT& argument) {
  VARIANT* value = ReferredVariant(&argument);
  if (value == nullptr) {
    return DISP_E_TYPEMISMATCH;
  }
  // A variable of a type of its own, passed directly or at the end of a
  // chain: only a number takes the integer back.
  const bool typed = (value->vt & VT_BYREF) != 0;
  const auto type = static_cast<VARTYPE>(value->vt & ~VT_BYREF);
  if (typed && (BytesOfNumber(type) == 0 || value->byref == nullptr)) {
    return DISP_E_TYPEMISMATCH;
  }
  const HRESULT hr = BindLongValue(*value);
  if (FAILED(hr)) {
    return hr;
  }
  if (typed) {
    writeBackPlace_ = value->byref;
    writeBackType_ = type;
  } else if (value != &argument) {
    writeBackVariant_ = value;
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
  if (writeBackVariant_ != nullptr) {
    return writeBackVariant_ == other.writeBackVariant_;
  }
  return writeBackPlace_ != nullptr && writeBackPlace_ == other.writeBackPlace_ &&
         writeBackType_ == other.writeBackType_;
}

void BoundArgument::ShareIntegerOf(const BoundArgument& other) { long_ = other.long_; }

HRESULT BoundArgument::PrepareWriteBack() {
  if (writeBackPlace_ == nullptr) {
    return S_OK;
  }
  VARIANT integer;
  VariantInit(&integer);
  integer.vt = VT_I4;
  integer.lVal = *long_;
  VARIANT converted;
  VariantInit(&converted);
  const HRESULT hr = VariantChangeType(&converted, &integer, 0, writeBackType_);
  if (FAILED(hr)) {
    return hr == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
  }
  // Every member of the variant's union starts at the same place.
  std::memcpy(pending_, &converted.bVal, BytesOfNumber(writeBackType_));
  return S_OK;
}

void BoundArgument::WriteBack() {
  if (writeBackVariant_ != nullptr) {
    VariantClear(writeBackVariant_);
    writeBackVariant_->vt = VT_I4;
    writeBackVariant_->lVal = *long_;
  } else if (writeBackPlace_ != nullptr) {
    std::memcpy(writeBackPlace_, pending_, BytesOfNumber(writeBackType_));
  }
}

}  // namespace corvanta
