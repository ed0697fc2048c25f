// SPDX-License-Identifier: MIT
// One dispatch argument bound to a parameter of a member. An argument of
// the parameter's exact by-reference type is used in place, and so is a
// text held in a VARIANT; a by-reference VARIANT is unwrapped (through a
// short chain of them, never a cycle) and its value converted; a value is
// converted with the usual variant coercion, except that a NaN or an
// infinity is no 32-bit integer. An object (VT_DISPATCH) given for a text,
// an integer or a Boolean stands for its default value (DISPID_VALUE),
// fetched here before any conversion, through at most kDeepestDefaultValue
// objects whose default value is again an object. A byte-array parameter
// also takes an array of variants, which is handed to the member as it is:
// the member reads its elements as bytes. A variant parameter takes the
// variant at the end of a chain of references as it is, for the member to
// judge; a Boolean parameter takes any value that converts to one.
//
// Under ArgumentRules::Values a text or Boolean parameter takes only a
// text or a value: a number, a date, a Boolean or Empty, held or fetched
// as an object's default value. An array, Null, an error value and an
// object without such a default value are refused before any conversion,
// with the reason kept for the caller's description (Refusal).
//
// An integer that the member writes back goes to the caller's variable in
// that variable's own type: a variable of variant type receives a 32-bit
// integer (VT_I4); a variable of a numeric type (VT_BYREF with VT_I1,
// VT_UI1, VT_I2, VT_UI2, VT_I4, VT_INT, VT_I8, VT_UI8, VT_R4 or VT_R8,
// passed directly or at the end of a chain of variants) receives the
// integer converted to its type, and DISP_E_OVERFLOW when it does not fit;
// a variable of any other type (unsigned 32-bit, currency, decimal, date,
// Boolean, text, ...) is refused with DISP_E_TYPEMISMATCH before the member
// runs. The member works on a copy of each such integer, so that nothing
// reaches the caller's variables until every one is known to take its
// value.
#pragma once

#include <string_view>

#include "component/member_table.h"
#include "component/platform/platform.h"

namespace corvanta {

// Objects whose default value is again an object are followed this deep.
inline constexpr int kDeepestDefaultValue = 8;

// Which arguments a text or Boolean parameter takes.
enum class ArgumentRules {
  // Whatever the platform's coercion converts to the parameter's type, as
  // the platform's own dispatch takes it (the class MD5).
  Platform,
  // Texts and values only (the class Digest).
  Values,
};

class BoundArgument {
 public:
  BoundArgument() = default;
  BoundArgument(const BoundArgument&) = delete;
  BoundArgument& operator=(const BoundArgument&) = delete;
  ~BoundArgument() {
    if (ownedText_ != nullptr) {
      SysFreeString(ownedText_);
    }
    // Only an object's default value is kept here; most calls have none.
    if (defaultValue_.vt != VT_EMPTY) {
      VariantClear(&defaultValue_);
    }
  }

  // DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW when the argument cannot be had
  // as `type`, or, when the member writes it back, cannot take it back;
  // E_OUTOFMEMORY when its conversion runs out of memory.
  HRESULT Bind(VARIANTARG& argument, ValueType type, bool writtenBack, ArgumentRules rules = ArgumentRules::Platform);

  // After a failed Bind: what the argument was, said after its name ("is
  // Null, not a text"); empty when nothing more is known.
  std::string_view Refusal() const { return refusal_; }

  // Binds an optional text parameter that the caller left out to its
  // default text: E_OUTOFMEMORY when it cannot be copied.
  HRESULT BindDefault(const OLECHAR* text);

  BSTR* Text() { return text_; }
  LONG* Long() { return long_; }
  SAFEARRAY** Array() { return array_; }
  // The array of variants bound in place of a byte array; null otherwise.
  const SAFEARRAY* Variants() const { return variants_; }
  VARIANT* Variant() { return variant_; }
  VARIANT_BOOL Boolean() const { return boolean_; }

  // Whether both arguments are one variable of the caller's, passed twice.
  bool IsSameVariableAs(const BoundArgument& other) const;

  // Makes the member see `other`'s integer through this argument too, as
  // one variable passed for two parameters is seen.
  void ShareIntegerOf(const BoundArgument& other);

  // Converts the integer that the member left to the type of the caller's
  // variable, when the caller passed one by reference: DISP_E_OVERFLOW when
  // it does not fit, and nothing is written.
  HRESULT PrepareWriteBack();

  // Stores the integer that PrepareWriteBack converted into the caller's
  // variable.
  void WriteBack();

 private:
  HRESULT BindArray(const VARIANT& argument);
  HRESULT BindConverted(VARIANT& value, ValueType type, ArgumentRules rules);
  // The value that `value` stands for: itself, or the default value of the
  // object that it holds, kept in defaultValue_. Null when the object has
  // none or its chain of default values is too deep.
  VARIANT* ValueOf(VARIANT* value);
  HRESULT Refuse(std::string_view reason);
  HRESULT BindLongValue(VARIANT& value);
  HRESULT BindWrittenBackLong(VARIANT& argument);

  // A variable of variant type, which takes the integer as VT_I4 ...
  VARIANT* writeBackVariant_ = nullptr;
  // ... or a variable of the numeric type writeBackType_, which takes it
  // converted: the bytes of its value are in pending_ once
  // PrepareWriteBack has converted it.
  void* writeBackPlace_ = nullptr;
  VARTYPE writeBackType_ = VT_EMPTY;
  unsigned char pending_[8] = {};
  BSTR ownedText_ = nullptr;
  BSTR keptText_ = nullptr;  // a default text that outlives the call, not ours to free
  BSTR* text_ = nullptr;
  LONG ownedLong_ = 0;
  LONG* long_ = nullptr;
  SAFEARRAY* borrowedArray_ = nullptr;
  SAFEARRAY** array_ = nullptr;
  const SAFEARRAY* variants_ = nullptr;
  VARIANT* variant_ = nullptr;
  VARIANT_BOOL boolean_ = 0;
  VARIANT defaultValue_{};
  std::string_view refusal_;
};

}  // namespace corvanta
