// SPDX-License-Identifier: MIT
#include "operations/message_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/standard_support.h"

namespace corvanta {
namespace {

using testing::BytesOf;
using testing::ErrorOf;
using testing::Hex;

// Feeds script-style arrays, of bytes or of VARIANTs, through AddMessageBytes into a StandardMd5
// context and checks the digest, the byte count or the error raised. Number and Descriptor build
// the input by hand, without the system's array functions. A context is used again after Finish,
// and must come through a rejected array unchanged.
VARIANT Number(VARTYPE type, std::int32_t value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = type;
  if (type == VT_UI1) {
    v.bVal = static_cast<BYTE>(value);
  } else if (type == VT_I2) {
    v.iVal = static_cast<SHORT>(value);
  } else {
    v.lVal = value;
  }
  return v;
}

// A one-dimensional array descriptor over `items`, as a script hands one in.
template <typename Element>
SAFEARRAY Descriptor(std::vector<Element>& items, LONG lowerBound) {
  SAFEARRAY array{};
  array.cDims = 1;
  array.cbElements = sizeof(Element);
  // The descriptor only borrows the vector's storage, so the vector must outlive it and must not
  // grow while it is in use.
  array.pvData = items.data();
  array.rgsabound[0].lLbound = lowerBound;
  array.rgsabound[0].cElements = static_cast<ULONG>(items.size());
  return array;
}

TEST(MessageBytes, AByteArrayOfAnyLowerBound) {
  std::vector<std::uint8_t> bytes{'a', 'b', 'c'};
  const SAFEARRAY array = Descriptor(bytes, 5);
  StandardMd5 context;
  AddMessageBytes(context, ByteArray::FromSafeArray(&array));
  EXPECT_EQ(Hex(context.Finish()), "900150983cd24fb0d6963f7d28e17f72");
  // Gives the empty message's digest only if Finish has started the context afresh; leftovers of
  // abc would show here.
  AddMessageBytes(context, ByteArray());
  EXPECT_EQ(Hex(context.Finish()), "d41d8cd98f00b204e9800998ecf8427e");
}

// Far past the 32,767 elements that one MD5Update takes.
TEST(MessageBytes, AnArrayOfVariantsOfAnyLengthAndLowerBound) {
  // Three integer types in one array, 97, 98 and 99, which must come out as the bytes of abc.
  std::vector<VARIANT> abc{Number(VT_I2, 97), Number(VT_I4, 98), Number(VT_UI1, 99)};
  const SAFEARRAY small = Descriptor(abc, -2);
  StandardMd5 context;
  AddMessageBytes(context, VariantArray::FromSafeArray(&small));
  EXPECT_EQ(Hex(context.Finish()), "900150983cd24fb0d6963f7d28e17f72");

  std::vector<VARIANT> many(100000, Number(VT_I2, 'a'));
  const SAFEARRAY large = Descriptor(many, 1);
  AddMessageBytes(context, VariantArray::FromSafeArray(&large));
  // Read before Finish, which begins a new message.
  EXPECT_EQ(context.TotalBytes(), 100000u);
  EXPECT_EQ(Hex(context.Finish()), "1af6d6f2f682f76f80e606aeaaee1680");
}

// The element that is no byte is found in the second run of conversions,
// after the first run went into the copy, not into the context.
TEST(MessageBytes, AnElementThatIsNoByteLeavesTheContextAsItWas) {
  std::vector<VARIANT> tooLarge(5000, Number(VT_I2, 'x'));
  // 256 is the first value too large for a byte, and it stands last, at index 4,999.
  tooLarge.back() = Number(VT_I2, 256);
  std::vector<VARIANT> noNumber{Number(VT_I2, 'x'), Number(VT_NULL, 0)};
  const SAFEARRAY first = Descriptor(tooLarge, 0);
  const SAFEARRAY second = Descriptor(noNumber, 0);
  StandardMd5 context;
  context.Update(BytesOf("ab"));
  // Error 6 is an overflow, for a number outside a byte's range; 13 below is a type mismatch, for
  // a Null.
  EXPECT_EQ(ErrorOf([&] { AddMessageBytes(context, VariantArray::FromSafeArray(&first)); }), 6);
  EXPECT_EQ(ErrorOf([&] { AddMessageBytes(context, VariantArray::FromSafeArray(&second)); }), 13);
  EXPECT_EQ(context.TotalBytes(), 2u);
  // Completing ab to abc shows that the bytes already taken in survived both errors, not just
  // their count.
  context.Update(BytesOf("c"));
  EXPECT_EQ(Hex(context.Finish()), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace corvanta
