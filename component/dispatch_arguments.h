// One dispatch argument bound to a parameter of a member. An argument of
// the parameter's exact by-reference type is used in place, and so is a
// text held in a VARIANT; a by-reference VARIANT is unwrapped (through a
// short chain of them, never a cycle) and its value converted; a value is
// converted with the usual variant coercion, except that a NaN or an
// infinity is no 32-bit integer. A byte-array parameter also takes an array
// of variants, which is handed to the member as it is: the member reads its
// elements as bytes. A variant parameter takes the variant at the end of
// a chain of references as it is, for the member to judge; a Boolean
// parameter takes any value that converts to one.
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

#include "component/member_table.h"
#include "component/platform/platform.h"

namespace corvanta {

class BoundArgument {
 public:
  BoundArgument() = default;
  BoundArgument(const BoundArgument&) = delete;
  BoundArgument& operator=(const BoundArgument&) = delete;
  ~BoundArgument() {
    if (ownedText_ != nullptr) {
      SysFreeString(ownedText_);
    }
  }

  // DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW when the argument cannot be had
  // as `type`, or, when the member writes it back, cannot take it back.
  HRESULT Bind(VARIANTARG& argument, ValueType type, bool writtenBack);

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
  BSTR* text_ = nullptr;
  LONG ownedLong_ = 0;
  LONG* long_ = nullptr;
  SAFEARRAY* borrowedArray_ = nullptr;
  SAFEARRAY** array_ = nullptr;
  const SAFEARRAY* variants_ = nullptr;
  VARIANT* variant_ = nullptr;
  VARIANT_BOOL boolean_ = 0;
};

}  // namespace corvanta
