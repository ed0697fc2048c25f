// SPDX-License-Identifier: MIT
#include "fuzz/random_arguments.h"

#include <cmath>
#include <limits>

namespace corvanta::fuzz {

// Turns fuzz input into automation arguments: texts, BSTRs, arrays and variants. MakeValue builds
// one argument and draws on MakeBstr and MakeArray, which in turn use MakeText and MakeElement. A
// by-reference argument points into longs_, texts_, arrays_ or cells_ of the same Arguments
// object, so that object must outlive the call that receives it. What is built depends on the
// order of reads from the input, so a read added or moved changes what a stored input produces.
Text Widen(std::string_view ascii) {
  Text text;
  for (const char c : ascii) {
    text.push_back(static_cast<OLECHAR>(c));
  }
  return text;
}

Text MakeText(FuzzInput& input) {
  // NUL and the units above ASCII are made with Text(1, unit): Widen takes a string_view, which
  // would end a plain literal at its first NUL.
  static const Text kPieces[] = {
      Widen("a"),      Widen("abc"),    Widen("12"),
      Widen("-7"),     Widen("255"),    Widen("256"),
      Widen(" "),      Widen("."),      Widen("/corvanta-missing/x"),
      Widen("/tmp"),   Widen("3.5"),    Widen("&H10"),
      Text(1, 0),      Text(1, 0xD800), Text(1, 0x20AC),
      Text(1, 0x4E2D), Text(1, 0x00E9), Widen("True"),
  };
  Text text;
  // Zero to four pieces. With none the text is empty, so MakeBstr can also return a non-null BSTR
  // of length 0.
  const int pieces = input.Byte() % 5;
  for (int i = 0; i < pieces; ++i) {
    text += kPieces[input.Byte() % std::size(kPieces)];
  }
  return text;
}

BSTR MakeBstr(FuzzInput& input) {
  if (input.Byte() % 8 == 0) {
    return nullptr;  // the null text is the empty text
  }
  const Text text = MakeText(input);
  // The explicit length keeps NULs inside the text. The caller owns the result.
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

namespace {

// A scalar variant that an array of variants may hold.
void MakeElement(FuzzInput& input, VARIANT& element) {
  VariantInit(&element);
  switch (input.Byte() % 6) {
    case 0:
      element.vt = VT_I4;
      // Gives -20 to 279, so some values lie below and some above the range of a byte.
      element.lVal = static_cast<LONG>(input.Uint16() % 300) - 20;
      break;
    case 1:
      element.vt = VT_R8;
      element.dblVal = (input.Byte() % 2 == 0 ? 0.5 : 1.0) * input.Byte();
      break;
    case 2:
      element.vt = VT_BSTR;
      element.bstrVal = MakeBstr(input);
      break;
    case 3:
      element.vt = VT_I2;
      element.iVal = static_cast<SHORT>(input.Uint16());
      break;
    case 4:
      element.vt = VT_UI1;
      element.bVal = input.Byte();
      break;
    default:
      break;  // VT_EMPTY
  }
}

}  // namespace

// Made through the platform, so that its descriptor is sound.
SAFEARRAY* MakeArray(FuzzInput& input, VARTYPE& elementType) {
  // Repeated entries are weights: VT_UI1 comes up for 4 of the 11 remainders and VT_VARIANT for 2.
  static constexpr VARTYPE kTypes[] = {VT_UI1, VT_UI1, VT_UI1,     VT_UI1,     VT_I1,  VT_I2,
                                       VT_I4,  VT_R8,  VT_VARIANT, VT_VARIANT, VT_BSTR};
  // From INT32_MAX - 2, three elements reach exactly the largest LONG index.
  static constexpr LONG kLowerBounds[] = {0, 0, 0, 0, 1, -1, -3, 5, INT32_MIN, INT32_MAX - 2};
  elementType = kTypes[input.Byte() % std::size(kTypes)];
  const std::uint8_t shape = input.Byte();
  // Seven shapes in eight give one dimension; above that, 224 gives two and 225 gives three, the
  // most that `bounds` holds.
  const UINT dimensions = shape < 224 ? 1 : 2 + shape % 2;
  SAFEARRAYBOUND bounds[3];
  for (UINT d = 0; d < dimensions; ++d) {
    bounds[d].lLbound = kLowerBounds[input.Byte() % std::size(kLowerBounds)];
    // Up to 139 elements in one dimension, but at most 4 in each of several, so 64 in all. Zero is
    // possible and makes an empty array.
    bounds[d].cElements = dimensions == 1 ? input.Byte() % 140 : input.Byte() % 5;
  }
  SAFEARRAY* array = SafeArrayCreate(elementType, dimensions, bounds);
  // A null result goes back to the caller, which must check for it; `elementType` is set even
  // then.
  if (array == nullptr || array->pvData == nullptr) {
    return array;
  }
  // One dimension of zero elements makes the product 0, and the loops below then write nothing.
  std::size_t count = 1;
  for (UINT d = 0; d < dimensions; ++d) {
    count *= bounds[d].cElements;
  }
  if (elementType == VT_VARIANT) {
    // Elements are stored straight into the array's zeroed memory, not copied in, so the array
    // owns their strings and SafeArrayDestroy frees them.
    auto* elements = static_cast<VARIANT*>(array->pvData);
    for (std::size_t i = 0; i < count; ++i) {
      MakeElement(input, elements[i]);
    }
  } else if (elementType == VT_BSTR) {
    auto* elements = static_cast<BSTR*>(array->pvData);
    for (std::size_t i = 0; i < count; ++i) {
      elements[i] = MakeBstr(input);
    }
  } else {
    auto* bytes = static_cast<std::uint8_t*>(array->pvData);
    const std::uint8_t seed = input.Byte();
    // Fills by byte, not by element, so wider types get mixed bit patterns. Seed 250 gives 250, 1,
    // 8, wrapping at 256.
    for (std::size_t i = 0; i < count * array->cbElements; ++i) {
      bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    }
  }
  return array;
}

// The arguments of one call and every variable they refer to. Everything
// lives until the call and its checks are over, and is then released.

void Arguments::MakeValue(FuzzInput& input, VARIANT& value, std::size_t i, int depth) {
  VariantInit(&value);
  VARTYPE elementType = VT_EMPTY;
  switch (input.Byte() % 17) {
    case 0:
      break;  // VT_EMPTY
    case 1:
      value.vt = VT_NULL;
      break;
    case 2:
      value.vt = VT_I4;
      value.lVal = static_cast<LONG>(input.Uint32());
      break;
    case 3:
      value.vt = VT_I4;
      value.lVal = static_cast<LONG>(input.Byte() % 80) - 5;
      break;
    case 4:
    case 5:
      value.vt = VT_BSTR;
      value.bstrVal = MakeBstr(input);
      break;
    case 6: {
      static const double kNumbers[] = {0.5,           3.0,          -1.0,
                                        1e10,          std::nan(""), 2147483647.5,
                                        -2147483648.0, 64.0,         std::numeric_limits<double>::infinity()};
      value.vt = VT_R8;
      value.dblVal = kNumbers[input.Byte() % std::size(kNumbers)];
      break;
    }
    case 7:
      value.vt = VT_BOOL;
      value.boolVal = input.Byte() % 2 == 0 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case 8: {
      static constexpr VARTYPE kTypes[] = {VT_I2, VT_UI1, VT_I8, VT_UI4, VT_CY, VT_DATE, VT_I1, VT_UI8, VT_R4};
      value.vt = kTypes[input.Byte() % std::size(kTypes)];
      // Fills all eight bytes of the union, of which narrower types use only a part. A shift of 32
      // moves the drawn number wholly into the upper half.
      value.llVal = static_cast<LONGLONG>(input.Uint32()) << (input.Byte() % 33);
      // These two are rewritten as numbers of magnitude below 100000 rather than left as raw bits;
      // for VT_R4, 12345 becomes 1543.125.
      if (value.vt == VT_R4) {
        value.fltVal = static_cast<float>(value.llVal % 100000) / 8.0f;
      } else if (value.vt == VT_DATE) {
        value.date = static_cast<double>(value.llVal % 100000);
      }
      break;
    }
    case 9:
    case 10:
      value.parray = MakeArray(input, elementType);
      // A failed creation becomes VT_EMPTY, so an array passed by value never has a null pointer.
      value.vt = static_cast<VARTYPE>(value.parray != nullptr ? VT_ARRAY | elementType : VT_EMPTY);
      break;
    case 11:
      longs_[i] = static_cast<LONG>(input.Byte() % 70) - 3;
      value.vt = VT_BYREF | VT_I4;
      value.plVal = &longs_[i];
      break;
    case 12:
      // The variant only borrows this string: VariantClear does not free what a VT_BYREF variant
      // points to, so the destructor frees texts_ itself.
      texts_[i] = MakeBstr(input);
      value.vt = VT_BYREF | VT_BSTR;
      value.pbstrVal = &texts_[i];
      break;
    case 13:
      // The variable may hold no array at all.
      arrays_[i] = input.Byte() % 4 == 0 ? nullptr : MakeArray(input, elementType);
      // The variant's type below is fixed to an array of VT_UI1, so an array of another type is
      // replaced by a vector of 0 to 99 bytes; otherwise type and elements would disagree.
      if (arrays_[i] != nullptr && elementType != VT_UI1) {
        SafeArrayDestroy(arrays_[i]);
        arrays_[i] = SafeArrayCreateVector(VT_UI1, 0, input.Byte() % 100);
      }
      value.vt = VT_BYREF | VT_ARRAY | VT_UI1;
      value.pparray = &arrays_[i];
      break;
    case 14:
    case 15: {
      // Two cells for each argument, one per depth: argument 3 at depth 1 uses cell 7, the last of
      // the eight.
      VARIANT& cell = cells_[i * 2 + static_cast<std::size_t>(depth)];
      if (depth < 1) {
        // The inner value may be a reference again and then takes the second cell, where the
        // recursion stops. The inner call can use slot `i` of the other arrays because this branch
        // has not.
        MakeValue(input, cell, i, depth + 1);
      } else if (const std::uint8_t held = input.Byte(); held == 255) {
        // A variable that refers to itself.
        cell.vt = VT_BYREF | VT_VARIANT;
        // Clearing this cell still ends, since VariantClear does not follow references.
        cell.pvarVal = &cell;
      } else {
        cell.vt = VT_I4;
        cell.lVal = static_cast<LONG>(held);
      }
      value.vt = VT_BYREF | VT_VARIANT;
      value.pvarVal = &cell;
      break;
    }
    default:
      // A parameter left out, as a script passes it; or any plain type
      // code with a zero value, pointers null.
      if (input.Byte() % 2 == 0) {
        value.vt = VT_ERROR;
        value.scode = DISP_E_PARAMNOTFOUND;
      } else {
        // A record needs its record description; a bare VT_VARIANT is no value.
        constexpr VARTYPE kRecord = 36;
        // The mask drops the VT_BYREF and VT_ARRAY flags, which would need a real pointer: 0x6011
        // becomes 0x0011, plain VT_UI1.
        const auto type = static_cast<VARTYPE>(input.Uint16() & 0x0FFF);
        value.vt = type == VT_VARIANT || type == kRecord ? VARTYPE{VT_EMPTY} : type;
      }
      break;
  }
}

}  // namespace corvanta::fuzz
