// SPDX-License-Identifier: MIT
// Bad inputs through the interface _MD5, as a client makes them: each call
// on a new object made by the class object, with the status it returns
// and the state it leaves behind. The state is read back through the
// interface too: the registers, and what MD5Final then makes of TotalBytes
// and BlockBuffer (a new object's BlockBuffer holds zeros, so a call that
// counts three bytes but copies none leaves the digest of three zero bytes).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "component/com_support.h"
#include "component/runtime/message_limits.h"
#include "component/runtime/runtime_error.h"

namespace corvanta {
namespace {

using testing::AsciiOf;
using testing::Bytes;
using testing::CreateMd5;
using testing::Ref;
using testing::Text;
using Strings = std::vector<std::string>;

constexpr HRESULT kOverflow = StatusOfError(ErrorNumber::Overflow);
constexpr HRESULT kSubscriptOutOfRange = StatusOfError(ErrorNumber::SubscriptOutOfRange);

const Strings kStartValues{"1732584193", "-271733879", "-1732584194", "271733878"};
const Strings kAfterOneBlockOfA{"-1982529706", "308074850", "1774902835", "3400485"};

Strings Registers(_MD5& object) {
  Text a;
  Text b;
  Text c;
  Text d;
  EXPECT_EQ(object.get_RegisterA(a.Out()), S_OK);
  EXPECT_EQ(object.get_RegisterB(b.Out()), S_OK);
  EXPECT_EQ(object.get_RegisterC(c.Out()), S_OK);
  EXPECT_EQ(object.get_RegisterD(d.Out()), S_OK);
  return {a.Ascii(), b.Ascii(), c.Ascii(), d.Ascii()};
}

std::string Digest(_MD5& object) {
  Text digest;
  EXPECT_EQ(object.GetValues(digest.Out()), S_OK);
  return digest.Ascii();
}

// A SAFEARRAY made by the platform, destroyed with its owner.
class Array {
 public:
  Array() = default;
  explicit Array(SAFEARRAY* array) : array_(array) {}
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;
  ~Array() { SafeArrayDestroy(array_); }
  SAFEARRAY** Ref() { return &array_; }

 private:
  SAFEARRAY* array_ = nullptr;
};

enum class Given { Null, TwoDimensions, TwoByteElements, FromIndexOne, NoElements, Letters };

// The array that a row hands in; letters "a" are as many as InputLen asks
// for, and 100 for the largest count.
SAFEARRAY* Make(Given given, LONG inputLen) {
  switch (given) {
    case Given::Null:
      return nullptr;
    case Given::TwoDimensions: {
      SAFEARRAYBOUND bounds[2] = {{3, 0}, {2, 0}};
      return SafeArrayCreate(VT_UI1, 2, bounds);
    }
    case Given::TwoByteElements:
      return SafeArrayCreateVector(VT_I2, 0, 3);
    case Given::FromIndexOne:
      return SafeArrayCreateVector(VT_UI1, 1, 3);
    case Given::NoElements:
      return SafeArrayCreateVector(VT_UI1, 0, 0);
    case Given::Letters: {
      const ULONG count = inputLen == INT32_MAX ? 100 : static_cast<ULONG>(inputLen);
      SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, count);
      if (array != nullptr) {
        std::memset(array->pvData, 'a', count);
      }
      return array;
    }
  }
  return nullptr;
}

TEST(InterfaceBadInput, MD5UpdateThroughTheVtable) {
  const struct {
    const char* what;
    LONG before;
    LONG inputLen;
    Given given;
    HRESULT status;
    const Strings* registers;  // null: not checked
    HRESULT finalStatus;
    const char* digestAfterFinal;  // null when MD5Final fails
  } rows[] = {
      {"a null SAFEARRAY pointer", 0, 3, Given::Null, kSubscriptOutOfRange, &kStartValues, S_OK, "1E640E00693E9AF8"},
      {"two dimensions", 0, 3, Given::TwoDimensions, kSubscriptOutOfRange, &kStartValues, S_OK, "1E640E00693E9AF8"},
      {"elements two bytes wide", 0, 3, Given::TwoByteElements, kSubscriptOutOfRange, &kStartValues, S_OK,
       "1E640E00693E9AF8"},
      {"lower bound 1", 0, 3, Given::FromIndexOne, kSubscriptOutOfRange, &kStartValues, S_OK, "1E640E00693E9AF8"},
      {"no elements", 0, 3, Given::NoElements, kSubscriptOutOfRange, &kStartValues, S_OK, "1E640E00693E9AF8"},
      {"no elements and nothing to read", 0, 0, Given::NoElements, S_OK, &kStartValues, S_OK, "E9800998D41D8CD9"},
      // A negative count only counts; MD5Final then finds no place for its padding.
      {"InputLen -1", 0, -1, Given::Null, S_OK, &kStartValues, kSubscriptOutOfRange, nullptr},
      // -32,768 is a whole number of blocks: the padding goes in, the negative bit count overflows.
      {"InputLen -32768", 0, -32768, Given::Null, kOverflow, &kStartValues, kOverflow, nullptr},
      {"InputLen 32767", 0, 32767, Given::Letters, S_OK, nullptr, S_OK, "0E26DBCFF92977CA"},
      // Every block goes in before the 16-bit position overflows, so MD5Final finishes the message.
      {"InputLen 32768", 0, 32768, Given::Letters, kOverflow, nullptr, S_OK, "2437F3FB7515E2CA"},
      {"InputLen 32768 inside a block", 1, 32768, Given::Letters, S_OK, nullptr, S_OK, "CB8A5439FEB2ECF8"},
      {"InputLen 32769", 0, 32769, Given::Letters, kOverflow, nullptr, S_OK, "CB8A5439FEB2ECF8"},
      {"InputLen 2147483647", 0, INT32_MAX, Given::Letters, kOverflow, &kAfterOneBlockOfA, kOverflow, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Ref<_MD5> object;
    ASSERT_NO_FATAL_FAILURE(CreateMd5(object));
    ASSERT_EQ(object->MD5Init(), S_OK);
    if (row.before > 0) {
      LONG before = row.before;
      Array some(Make(Given::Letters, before));
      ASSERT_EQ(object->MD5Update(&before, some.Ref()), S_OK);
    }
    Array array(Make(row.given, row.inputLen));
    LONG inputLen = row.inputLen;
    EXPECT_EQ(object->MD5Update(&inputLen, array.Ref()), row.status);
    EXPECT_EQ(inputLen, row.inputLen) << "InputLen is not written back";
    if (row.registers != nullptr) {
      EXPECT_EQ(Registers(*object.Get()), *row.registers);
    }
    EXPECT_EQ(object->MD5Final(), row.finalStatus);
    if (row.digestAfterFinal != nullptr) {
      EXPECT_EQ(Digest(*object.Get()), row.digestAfterFinal);
    } else if (row.registers != nullptr) {
      EXPECT_EQ(Registers(*object.Get()), *row.registers) << "after the failed MD5Final";
    }
  }
}

TEST(InterfaceBadInput, TotalBytesPushedPastItsRange) {
  Ref<_MD5> object;
  ASSERT_NO_FATAL_FAILURE(CreateMd5(object));
  ASSERT_EQ(object->MD5Init(), S_OK);
  Bytes hundred(std::vector<BYTE>(100, 'a'));
  // 2,147,483,647 bytes counted and one block taken before the bound overflows.
  LONG most = INT32_MAX;
  EXPECT_EQ(object->MD5Update(&most, hundred.Ref()), kOverflow);
  LONG one = 1;
  EXPECT_EQ(object->MD5Update(&one, hundred.Ref()), kOverflow);
  EXPECT_EQ(object->MD5Final(), kOverflow);
  EXPECT_EQ(Registers(*object.Get()), kAfterOneBlockOfA);

  // Down to -2,147,483,648 and one further.
  Ref<_MD5> down;
  ASSERT_NO_FATAL_FAILURE(CreateMd5(down));
  ASSERT_EQ(down->MD5Init(), S_OK);
  SAFEARRAY* none = nullptr;
  LONG almostLeast = INT32_MIN + 1;
  EXPECT_EQ(down->MD5Update(&almostLeast, &none), kOverflow);  // the copy count leaves 16 bits
  LONG minusOne = -1;
  EXPECT_EQ(down->MD5Update(&minusOne, &none), S_OK);  // TotalBytes is now -2,147,483,648
  EXPECT_EQ(down->MD5Update(&minusOne, &none), kOverflow);
  EXPECT_EQ(down->MD5Final(), kOverflow);
  EXPECT_EQ(Registers(*down.Get()), kStartValues);
}

TEST(InterfaceBadInput, NullPointersWhereTheInterfaceTakesNone) {
  Ref<_MD5> object;
  ASSERT_NO_FATAL_FAILURE(CreateMd5(object));
  ASSERT_EQ(object->MD5Init(), S_OK);
  LONG three = 3;
  Bytes abc({'a', 'b', 'c'});
  Text text("abc");
  Text result;
  LONG value = 1;
  LONG bits = 1;
  EXPECT_EQ(object->MD5Update(nullptr, abc.Ref()), E_POINTER);
  EXPECT_EQ(object->MD5Update(&three, nullptr), E_POINTER);
  EXPECT_EQ(object->MD5(nullptr, result.Out()), E_POINTER);
  EXPECT_EQ(object->MD5(text.Ref(), nullptr), E_POINTER);
  EXPECT_EQ(object->Md5_File(nullptr, result.Out()), E_POINTER);
  EXPECT_EQ(object->GetValues(nullptr), E_POINTER);
  EXPECT_EQ(object->get_RegisterA(nullptr), E_POINTER);
  EXPECT_EQ(object->LongLeftRotate(nullptr, &bits, &value), E_POINTER);
  EXPECT_EQ(object->LongLeftRotate(&value, nullptr, &bits), E_POINTER);
  EXPECT_EQ(object->LongLeftRotate(&value, &bits, nullptr), E_POINTER);
  EXPECT_EQ(result.Get(), nullptr);
  // None of them touched the digest under way.
  ASSERT_EQ(object->MD5Update(&three, abc.Ref()), S_OK);
  ASSERT_EQ(object->MD5Final(), S_OK);
  EXPECT_EQ(Digest(*object.Get()), "D6963F7D90015098");
}

TEST(InterfaceBadInput, TextsTooLongForOneCall) {
  Ref<_MD5> object;
  ASSERT_NO_FATAL_FAILURE(CreateMd5(object));
  Text longest(std::string(kLargestPiece, 'a'));
  Text tooLong(std::string(kLargestPiece + 1, 'a'));
  Text result;
  EXPECT_EQ(object->MD5(tooLong.Ref(), result.Out()), kOverflow);
  EXPECT_EQ(result.Get(), nullptr) << "a failed member delivers no text";
  EXPECT_EQ(AsciiOf(tooLong.Get()), std::string(kLargestPiece + 1, 'a'));
  EXPECT_EQ(object->MD5(longest.Ref(), result.Out()), S_OK);
  EXPECT_EQ(result.Ascii(), "0E26DBCFF92977CA");
}

}  // namespace
}  // namespace corvanta
