// SPDX-License-Identifier: MIT
#include "component/dispatch_arguments.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "component/runtime/variable_reference.h"
#include "component/runtime/variant_array.h"

namespace corvanta {

namespace {

// The default texts of optional parameters, each laid out once as the
// system lays out a BSTR (its length in bytes before its first character,
// a NUL after its last) in storage that lasts as long as the module. A
// member only reads its texts and never frees them, so every call that
// leaves a parameter out passes the same text instead of a copy made and
// freed for it. A text too long for a slot, or one past the slots, is
// copied for each call as before.
class KeptDefaultTexts {
 public:
  // The kept BSTR of `text`, made on its first use; null when it has none.
  BSTR Of(const OLECHAR* text) {
    for (Slot& slot : slots_) {
      const OLECHAR* source = slot.source.load(std::memory_order_acquire);
      if (source == nullptr) {
        const OLECHAR* expected = nullptr;
        if (slot.source.compare_exchange_strong(expected, text, std::memory_order_acq_rel)) {
          return slot.Fill(text);
        }
        source = expected;
      }
      if (source == text) {
        return slot.ready.load(std::memory_order_acquire) ? slot.text : nullptr;
      }
    }
    return nullptr;
  }

 private:
  static constexpr std::size_t kLongest = 27;

  struct Slot {
    // Lays the text out after its length; null when it is too long.
    BSTR Fill(const OLECHAR* from) {
      std::uint32_t length = 0;
      while (from[length] != 0) {
        if (length == kLongest) {
          return nullptr;
        }
        text[length] = from[length];
        ++length;
      }
      bytes = length * static_cast<std::uint32_t>(sizeof(OLECHAR));
      ready.store(true, std::memory_order_release);
      return text;
    }

    std::atomic<const OLECHAR*> source{nullptr};
    std::atomic<bool> ready{false};
    std::uint32_t bytes = 0;  // right before text, where a BSTR's length is
    OLECHAR text[kLongest + 1] = {};
  };
  static_assert(offsetof(Slot, text) == offsetof(Slot, bytes) + sizeof(std::uint32_t));

  Slot slots_[8];
};

KeptDefaultTexts keptDefaultTexts;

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

// What a refused argument was, said after its name.
constexpr std::string_view kNoValue = "refers to no value";
constexpr std::string_view kNothing = "is Nothing, an object without a value";
constexpr std::string_view kNoDefaultValue = "is an object without a default value";
constexpr std::string_view kTooDeep = "is an object whose default value is an object, more than 8 deep";
constexpr std::string_view kNoText = "does not convert to a text";
constexpr std::string_view kNoBoolean = "does not convert to a Boolean";
constexpr std::string_view kTextNoBoolean = "is a text that is neither True, False nor a number";

// Why a value is no text (`text`) or no Boolean under ArgumentRules::Values;
// empty for a value that the conversion is left to.
std::string_view RefusalOfValue(const VARIANT& value, bool text) {
  const auto type = static_cast<VARTYPE>(value.vt & ~VT_BYREF);
  if ((value.vt & VT_ARRAY) != 0) {
    if (type == kByteArray) {
      return text ? "is a byte array, not a text; HashBytes digests bytes" : "is a byte array, not a Boolean";
    }
    return text ? "is an array, not a text; HashBytes digests bytes" : "is an array, not a Boolean";
  }
  if ((value.vt & VT_BYREF) != 0 && value.byref == nullptr) {
    return kNoValue;
  }
  if (value.vt == VT_EMPTY || IsNumberOrText(type)) {
    return {};
  }
  switch (type) {
    case VT_NULL:
      return text ? "is Null, not a text" : "is Null, not a Boolean";
    case VT_ERROR:
      return text ? "is an error value, not a text" : "is an error value, not a Boolean";
    case VT_UNKNOWN:
      return kNoDefaultValue;
    default:
      return text ? "is of a type that is no text" : "is of a type that is no Boolean";
  }
}

}  // namespace

HRESULT BoundArgument::Bind(VARIANTARG& argument, ValueType type, bool writtenBack, ArgumentRules rules) {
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
    return Refuse(kNoValue);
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
  if (type == ValueType::ByteArray) {
    return BindArray(*value);
  }
  if (type == ValueType::Long) {
    return BindLongValue(*value);
  }
  if (type != ValueType::Text && type != ValueType::Boolean) {
    return DISP_E_TYPEMISMATCH;
  }
  return BindConverted(*value, type, rules);
}

HRESULT BoundArgument::BindConverted(VARIANT& argument, ValueType type, ArgumentRules rules) {
  VARIANT* value = ValueOf(&argument);
  if (value == nullptr) {
    return DISP_E_TYPEMISMATCH;
  }
  const bool text = type == ValueType::Text;
  if (text && value->vt == VT_BSTR) {
    // A text at the end of a chain of variants, or an object's default value.
    text_ = &value->bstrVal;
    return S_OK;
  }
  if (text && value->vt == (VT_BYREF | VT_BSTR) && value->pbstrVal != nullptr) {
    text_ = value->pbstrVal;
    return S_OK;
  }
  if (rules == ArgumentRules::Values) {
    const std::string_view refusal = RefusalOfValue(*value, text);
    if (!refusal.empty()) {
      return Refuse(refusal);
    }
  }
  VARIANT converted;
  VariantInit(&converted);
  const HRESULT hr = VariantChangeType(&converted, value, 0, ExactType(type));
  if (FAILED(hr)) {
    if (rules == ArgumentRules::Values && hr == E_OUTOFMEMORY) {
      return hr;
    }
    if (hr == DISP_E_OVERFLOW) {
      return hr;
    }
    const bool isText = (value->vt & ~VT_BYREF) == VT_BSTR;
    return Refuse(text ? kNoText : isText ? kTextNoBoolean : kNoBoolean);
  }
  if (type == ValueType::Boolean) {
    boolean_ = converted.boolVal;
    return S_OK;
  }
  ownedText_ = converted.bstrVal;
  text_ = &ownedText_;
  return S_OK;
}

VARIANT* BoundArgument::ValueOf(VARIANT* value) {
  static_assert(kDeepestDefaultValue == 8, "the refusal of a deeper chain says 8");
  for (int depth = 0;; ++depth) {
    IDispatch* object = nullptr;
    if (value->vt == VT_DISPATCH) {
      object = value->pdispVal;
    } else if (value->vt == (VT_BYREF | VT_DISPATCH)) {
      object = value->ppdispVal == nullptr ? nullptr : *value->ppdispVal;
    } else {
      return value;
    }
    if (object == nullptr) {
      refusal_ = kNothing;
      return nullptr;
    }
    if (depth == kDeepestDefaultValue) {
      refusal_ = kTooDeep;
      return nullptr;
    }
    VARIANT fetched;
    VariantInit(&fetched);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    EXCEPINFO exception{};
    const HRESULT hr = object->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                      &fetched, &exception, nullptr);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    if (FAILED(hr)) {
      VariantClear(&fetched);
      refusal_ = kNoDefaultValue;
      return nullptr;
    }
    // The object that gave it may be held by the last default value, which
    // goes only now.
    VariantClear(&defaultValue_);
    defaultValue_ = fetched;
    value = ReferredVariant(&defaultValue_);
    if (value == nullptr) {
      refusal_ = kNoValue;
      return nullptr;
    }
  }
}

HRESULT BoundArgument::Refuse(std::string_view reason) {
  refusal_ = reason;
  return DISP_E_TYPEMISMATCH;
}

HRESULT BoundArgument::BindDefault(const OLECHAR* text) {
  keptText_ = keptDefaultTexts.Of(text);
  if (keptText_ != nullptr) {
    text_ = &keptText_;
    return S_OK;
  }
  ownedText_ = SysAllocString(text);
  if (ownedText_ == nullptr) {
    return E_OUTOFMEMORY;
  }
  text_ = &ownedText_;
  return S_OK;
}

HRESULT BoundArgument::BindLongValue(VARIANT& argument) {
  VARIANT* held = ValueOf(&argument);
  if (held == nullptr) {
    return DISP_E_TYPEMISMATCH;
  }
  VARIANT& value = *held;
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
