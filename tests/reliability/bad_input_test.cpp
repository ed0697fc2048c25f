// SPDX-License-Identifier: MIT
// Bad inputs to the step-by-step members, each with the state it leaves
// behind: the error number, TotalBytes, the registers and BlockBuffer.
// The ordinary edges (32,768 bytes, short arrays, the 268,435,456-byte
// limit of MD5Final) are in tests/engine/context_test.cpp; these are the
// extremes of the 32-bit ranges and the automation arrays that read as
// having no bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "component/platform/platform.h"
#include "support/engine_support.h"

namespace corvanta {
namespace {

using testing::Ascii;
using testing::ErrorOf;
using testing::RegisterTexts;
using testing::View;
using Strings = std::vector<std::string>;

const Strings kStartValues{"1732584193", "-271733879", "-1732584194", "271733878"};
// The chaining value after one block of 64 letters "a" from the start values.
const Strings kAfterOneBlockOfA{"-1982529706", "308074850", "1774902835", "3400485"};
constexpr std::uint8_t kUntouched = 0x5A;

// An object after MD5Init whose BlockBuffer holds a marker, then fed
// `before` letters "a".
DigestObject Started(std::int32_t before = 0) {
  DigestObject object;
  object.BlockBuffer.fill(kUntouched);
  object.MD5Init();
  const std::vector<std::uint8_t> letters(static_cast<std::size_t>(before), 'a');
  object.MD5Update(before, View(letters));
  return object;
}

// How many bytes at the front of BlockBuffer are letters "a".
std::size_t LeadingLetters(const DigestObject& object) {
  std::size_t count = 0;
  while (count < object.BlockBuffer.size() && object.BlockBuffer[count] == 'a') {
    ++count;
  }
  return count;
}

TEST(BadInput, InputLenAtTheEndsOfItsRange) {
  const std::vector<std::uint8_t> hundred(100, 'a');
  const std::vector<std::uint8_t> xyz{'x', 'y', 'z'};
  const ByteArray none;
  const struct {
    const char* what;
    std::int32_t before;
    std::int32_t inputLen;
    ByteArray array;
    int error;
    std::int32_t totalAfter;
    const Strings& registers;
    std::size_t leadingLetters;
  } rows[] = {
      {"2147483647: one block, then its bound leaves 16 bits", 0, INT32_MAX, View(hundred), 6, INT32_MAX,
       kAfterOneBlockOfA, 64},
      {"2147483647 without elements", 0, INT32_MAX, none, 9, INT32_MAX, kStartValues, 0},
      {"2147483647 after one byte passes TotalBytes' range", 1, INT32_MAX, View(hundred), 6, 1, kStartValues, 1},
      {"-2147483648", 0, INT32_MIN, none, 6, INT32_MIN, kStartValues, 0},
      {"-32769", 0, -32769, none, 6, -32769, kStartValues, 0},
      {"-1 inside a block leaves its array unread", 10, -1, View(xyz), 0, 9, kStartValues, 10},
      {"32769 with 100 elements: the array ends before the 16-bit count", 0, 32769, View(hundred), 9, 32769,
       kAfterOneBlockOfA, 64},
      {"32768 with 100 elements from inside a block", 1, 32768, View(hundred), 9, 32769, kAfterOneBlockOfA, 64},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    DigestObject object = Started(row.before);
    EXPECT_EQ(ErrorOf([&] { object.MD5Update(row.inputLen, row.array); }), row.error);
    EXPECT_EQ(object.TotalBytes, row.totalAfter);
    EXPECT_EQ(RegisterTexts(object), row.registers);
    EXPECT_EQ(LeadingLetters(object), row.leadingLetters);
  }
}

TEST(BadInput, TheLongestCallsFromEveryPlaceInABlock) {
  const struct {
    std::int32_t before;
    std::int32_t inputLen;
    const char* digest;
  } rows[] = {
      {1, 32767, "2437F3FB7515E2CA"},  {17, 32767, "987A0CA72CAF7402"}, {63, 32767, "AA363CC637D77580"},
      {17, 32768, "F1E18666234DFCBB"}, {63, 32768, "93D50D3CFB55313F"},
  };
  const std::vector<std::uint8_t> letters(32768, 'a');
  for (const auto& row : rows) {
    DigestObject object = Started(row.before);
    EXPECT_EQ(ErrorOf([&] { object.MD5Update(row.inputLen, View(letters)); }), 0) << row.before;
    object.MD5Final();
    EXPECT_EQ(Ascii(object.GetValues()), row.digest) << row.inputLen << " after " << row.before;
  }
}

TEST(BadInput, TotalBytesPushedPastItsRange) {
  // Fed up to exactly 2,147,483,647: one byte more fails and changes nothing.
  DigestObject object = Started();
  object.TotalBytes = INT32_MAX - 63;
  const std::vector<std::uint8_t> letters(63, 'a');
  EXPECT_EQ(ErrorOf([&] { object.MD5Update(63, View(letters)); }), 0);
  EXPECT_EQ(object.TotalBytes, INT32_MAX);
  EXPECT_EQ(ErrorOf([&] { object.MD5Update(1, View(letters)); }), 6);
  EXPECT_EQ(object.TotalBytes, INT32_MAX);
  EXPECT_EQ(RegisterTexts(object), kStartValues);
  EXPECT_EQ(LeadingLetters(object), 63u);

  // And below -2,147,483,648.
  DigestObject negative = Started();
  negative.TotalBytes = INT32_MIN;
  EXPECT_EQ(ErrorOf([&] { negative.MD5Update(-1, ByteArray()); }), 6);
  EXPECT_EQ(negative.TotalBytes, INT32_MIN);
  EXPECT_EQ(RegisterTexts(negative), kStartValues);
}

TEST(BadInput, FinalOnCountsItCannotFinish) {
  const struct {
    const char* what;
    std::int32_t total;
    int error;
    std::int32_t totalAfter;
  } rows[] = {
      // The bit count overflows before anything changes.
      {"2147483647", INT32_MAX, 6, INT32_MAX},
      {"-2147483648", INT32_MIN, 6, INT32_MIN},
      // A negative index: the padding call counts, then its first byte has no place in BlockBuffer.
      {"-1", -1, 9, 56},
      {"-5", -5, 9, 56},
      {"-65", -65, 9, -8},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    DigestObject object = Started();
    object.TotalBytes = row.total;
    EXPECT_EQ(ErrorOf([&] { object.MD5Final(); }), row.error);
    EXPECT_EQ(object.TotalBytes, row.totalAfter);
    EXPECT_EQ(RegisterTexts(object), kStartValues);
    EXPECT_EQ(LeadingLetters(object), 0u);
    EXPECT_EQ(object.BlockBuffer[0], kUntouched);
  }
}

struct SafeArrayDeleter {
  void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using SafeArrayPtr = std::unique_ptr<SAFEARRAY, SafeArrayDeleter>;

SafeArrayPtr Vector(VARTYPE type, LONG lowerBound, ULONG count) {
  SafeArrayPtr array(SafeArrayCreateVector(type, lowerBound, count));
  if (array && count > 0) {
    std::memset(array->pvData, 'a', count * array->cbElements);
  }
  return array;
}

TEST(BadInput, AutomationArraysWithoutTheBytesRaiseError9) {
  SAFEARRAYBOUND bounds[2] = {{3, 0}, {2, 0}};
  const SafeArrayPtr twoDimensions(SafeArrayCreate(VT_UI1, 2, bounds));
  const SafeArrayPtr shorts = Vector(VT_I2, 0, 3);
  const SafeArrayPtr longs = Vector(VT_I4, 0, 3);
  const SafeArrayPtr fromOne = Vector(VT_UI1, 1, 3);
  const SafeArrayPtr empty = Vector(VT_UI1, 0, 0);
  const SafeArrayPtr lowest = Vector(VT_UI1, INT32_MIN, 3);
  const SafeArrayPtr highest = Vector(VT_UI1, INT32_MAX, 1);
  const SafeArrayPtr withoutData = Vector(VT_UI1, 0, 3);
  void* data = withoutData->pvData;
  withoutData->pvData = nullptr;
  const struct {
    const char* what;
    const SAFEARRAY* array;
  } rows[] = {
      {"a null pointer", nullptr},
      {"two dimensions", twoDimensions.get()},
      {"16-bit elements", shorts.get()},
      {"32-bit elements", longs.get()},
      {"lower bound 1", fromOne.get()},
      {"no elements", empty.get()},
      {"no data", withoutData.get()},
      {"lower bound -2147483648", lowest.get()},
      {"lower bound 2147483647", highest.get()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const ByteArray bytes = ByteArray::FromSafeArray(row.array);
    DigestObject object = Started();
    // With nothing to read the array is not looked at.
    EXPECT_EQ(ErrorOf([&] { object.MD5Update(0, bytes); }), 0);
    EXPECT_EQ(ErrorOf([&] { object.MD5Update(3, bytes); }), 9);
    EXPECT_EQ(object.TotalBytes, 3);
    EXPECT_EQ(RegisterTexts(object), kStartValues);
    EXPECT_EQ(object.BlockBuffer[0], kUntouched);
  }
  withoutData->pvData = data;
}

TEST(BadInput, AnAutomationArrayIsReadByItsOwnIndices) {
  // Indices -1 to 3: index 0 is the second element.
  SafeArrayPtr array = Vector(VT_UI1, -1, 5);
  const std::uint8_t bytes[] = {0xEE, 'a', 'b', 'c', 0xEE};
  std::memcpy(array->pvData, bytes, sizeof bytes);
  DigestObject object = Started();
  object.MD5Update(3, ByteArray::FromSafeArray(array.get()));
  object.MD5Final();
  EXPECT_EQ(Ascii(object.GetValues()), "D6963F7D90015098");
}

}  // namespace
}  // namespace corvanta
