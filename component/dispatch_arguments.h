// One dispatch argument bound to a parameter of a member. An argument of
// the parameter's exact by-reference type is used in place, and so is a
// text held in a VARIANT; a by-reference VARIANT is unwrapped (through a
// short chain of them, never a cycle) and its value converted, and can be
// written back as a 32-bit integer; a value is converted with the usual
// variant coercion, except that a NaN or an infinity is no 32-bit integer.
// A byte-array parameter also takes an array of variants, which is handed
// to the member as it is: the member reads its elements as bytes.
#pragma once

#include "component/member_table.h"
#include "component/platform/platform.h"

namespace corvanta {

class BoundArgument {
 public:
  BoundArgument() = default;
  BoundArgument(const BoundArgument&) = delete;
  BoundArgument& operator=(const BoundArgument&) = delete;
  ~BoundArgument();

  // DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW when the argument cannot be had
  // as `type`.
  HRESULT Bind(VARIANTARG& argument, ValueType type);

  BSTR* Text() { return text_; }
  LONG* Long() { return long_; }
  SAFEARRAY** Array() { return array_; }
  // The array of variants bound in place of a byte array; null otherwise.
  const SAFEARRAY* Variants() const { return variants_; }

  // Whether both arguments are one variable of the caller's, passed twice.
  bool IsSameVariableAs(const BoundArgument& other) const;

  // Makes the member see `other`'s integer through this argument too, as
  // one variable passed for two parameters is seen.
  void ShareIntegerOf(const BoundArgument& other);

  // Stores the integer that the member left back into the caller's
  // variant, when the caller passed one by reference.
  void WriteBack();

 private:
  HRESULT BindArray(const VARIANT& argument);

  VARIANT* writeBackTarget_ = nullptr;
  BSTR ownedText_ = nullptr;
  BSTR* text_ = nullptr;
  LONG ownedLong_ = 0;
  LONG* long_ = nullptr;
  SAFEARRAY* borrowedArray_ = nullptr;
  SAFEARRAY** array_ = nullptr;
  const SAFEARRAY* variants_ = nullptr;
};

}  // namespace corvanta
