// SPDX-License-Identifier: MIT
#include "component/runtime/variant_array.h"

#include "component/runtime/double_to_long.h"
#include "component/runtime/runtime_error.h"
#include "component/runtime/variable_reference.h"

namespace corvanta {

namespace {

std::uint8_t WholeToByte(std::int64_t value) {
  if (value < 0 || value > UINT8_MAX) {
    Raise(ErrorNumber::Overflow);
  }
  return static_cast<std::uint8_t>(value);
}

std::uint8_t UnsignedToByte(std::uint64_t value) {
  if (value > UINT8_MAX) {
    Raise(ErrorNumber::Overflow);
  }
  return static_cast<std::uint8_t>(value);
}

// Rounded by the double-to-integer service, which refuses NaN and the
// infinities with error 6 as it refuses any number outside its range.
std::uint8_t RealToByte(double value) { return WholeToByte(DoubleToLong(value)); }

// A text, a decimal number or a value held by reference, through the
// platform's conversion to a double.
std::uint8_t ConvertedToByte(const VARIANT& value) {
  VARIANT number;
  VariantInit(&number);
  // The platform's VariantChangeType takes a non-const source.
  const HRESULT hr = VariantChangeType(&number, const_cast<VARIANT*>(&value), 0, VT_R8);
  if (hr == DISP_E_OVERFLOW) {
    Raise(ErrorNumber::Overflow);
  }
  if (hr == E_OUTOFMEMORY) {
    Raise(ErrorNumber::OutOfMemory);
  }
  if (FAILED(hr)) {
    Raise(ErrorNumber::TypeMismatch);
  }
  return RealToByte(number.dblVal);
}

}  // namespace

bool IsNumberOrText(VARTYPE type) {
  switch (type) {
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_INT:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_DATE:
    case VT_CY:
    case VT_DECIMAL:
    case VT_BOOL:
    case VT_BSTR:
      return true;
    default:
      return false;
  }
}

std::uint8_t VariantToByte(const VARIANT& element) {
  const VARIANT* found = ReferredVariant(&element);
  if (found == nullptr) {
    Raise(ErrorNumber::TypeMismatch);
  }
  const VARIANT& value = *found;
  switch (value.vt) {
    case VT_EMPTY:
      return 0;
    case VT_UI1:
      return value.bVal;
    case VT_I1:
      return WholeToByte(static_cast<signed char>(value.cVal));
    case VT_I2:
      return WholeToByte(value.iVal);
    case VT_I4:
      return WholeToByte(value.lVal);
    case VT_INT:
      return WholeToByte(value.intVal);
    case VT_I8:
      return WholeToByte(value.llVal);
    case VT_UI2:
      return UnsignedToByte(value.uiVal);
    case VT_UI4:
      return UnsignedToByte(value.ulVal);
    case VT_UINT:
      return UnsignedToByte(value.uintVal);
    case VT_UI8:
      return UnsignedToByte(value.ullVal);
    case VT_R4:
      return RealToByte(value.fltVal);
    case VT_R8:
    case VT_DATE:
      return RealToByte(value.dblVal);
    case VT_CY:
      return RealToByte(static_cast<double>(value.cyVal.int64) / 10000.0);
    case VT_BOOL:
      // True is -1, which no byte holds.
      return value.boolVal == VARIANT_FALSE ? 0 : WholeToByte(-1);
    default:
      break;
  }
  const bool byReference = (value.vt & VT_BYREF) != 0 && (value.vt & VT_ARRAY) == 0;
  const auto type = static_cast<VARTYPE>(value.vt & ~VT_BYREF);
  if ((value.vt == VT_BSTR || value.vt == VT_DECIMAL || byReference) && IsNumberOrText(type)) {
    if (byReference && value.byref == nullptr) {
      Raise(ErrorNumber::TypeMismatch);
    }
    return ConvertedToByte(value);
  }
  // Null, an error code, an object, an array or a type without a value.
  Raise(ErrorNumber::TypeMismatch);
}

}  // namespace corvanta
