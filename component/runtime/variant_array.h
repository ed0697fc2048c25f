// SPDX-License-Identifier: MIT
// Checked element access to an array of variants that stands for a byte
// array, as a script's Array(97, 98, 99) does. Indices and their errors are
// those of ByteArray; each element is read only when asked for, and becomes
// a byte as an assignment to a byte variable makes it one.
#pragma once

#include <cstdint>

#include "component/platform/platform.h"
#include "component/runtime/checked_array.h"

namespace corvanta {

// One variant as a byte: a whole number 0 to 255, the empty value as 0, a
// fraction rounded to the nearest integer (ties to even), a boolean as its
// number (True is -1), a text as the number that it spells. Error 6 for a
// number outside 0 to 255 (NaN and the infinities included), error 13 for
// a value that is no number: Null, an error code, an object, an array, a
// text that spells no number.
std::uint8_t VariantToByte(const VARIANT& element);

// Whether a variant of `type` (held or by reference) is a number, a date,
// a Boolean or a text: a value that the conversion service converts
// without calling anything.
bool IsNumberOrText(VARTYPE type);

class VariantArray {
 public:
  // An array without elements: every access raises error 9.
  VariantArray() = default;

  // A null pointer, an array that is not one-dimensional, one whose
  // elements are not variants and one without data all read as an array
  // without elements.
  static VariantArray FromSafeArray(const SAFEARRAY* array) {
    return VariantArray(ArrayView<VARIANT>::FromSafeArray(array));
  }

  std::int32_t LowerBound() const { return elements_.LowerBound(); }
  std::uint32_t Count() const { return elements_.Count(); }

  // How many consecutive indices, starting at `first`, the array has.
  std::int64_t AvailableFrom(std::int64_t first) const { return elements_.AvailableFrom(first); }

  // The element at an index that the caller has checked, as a byte.
  std::uint8_t ByteAt(std::int64_t index) const { return VariantToByte(*elements_.Address(index)); }

 private:
  explicit VariantArray(ArrayView<VARIANT> elements) : elements_(elements) {}

  ArrayView<VARIANT> elements_;
};

}  // namespace corvanta
