// SPDX-License-Identifier: MIT
// The platform layer's memory layouts and functions as the component uses
// them. On Windows these run against the system's own implementation.
#include "component/platform/platform.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>

namespace {

TEST(Platform, IntegerWidthsAreThoseOfThePlatform) {
  static_assert(sizeof(LONG) == 4 && sizeof(ULONG) == 4 && sizeof(HRESULT) == 4);
  static_assert(sizeof(OLECHAR) == 2);
  static_assert(sizeof(GUID) == 16);
  static_assert(offsetof(SAFEARRAY, cDims) == 0 && offsetof(SAFEARRAY, fFeatures) == 2 &&
                offsetof(SAFEARRAY, cbElements) == 4 && offsetof(SAFEARRAY, cLocks) == 8 &&
                sizeof(SAFEARRAYBOUND) == 8);
  // The data pointer follows the lock count at its natural alignment.
  constexpr std::size_t kDataOffset = sizeof(void*) == 8 ? 16 : 12;
  static_assert(offsetof(SAFEARRAY, pvData) == kDataOffset);
  static_assert(offsetof(SAFEARRAY, rgsabound) == kDataOffset + sizeof(void*));
  static_assert(sizeof(VARIANT) == 8 + 2 * sizeof(void*));
}

TEST(Platform, BstrHasAByteLengthPrefixAndATerminator) {
  const OLECHAR source[] = {u'a', 0, u'c'};
  BSTR text = SysAllocStringLen(source, 3);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 3u);
  EXPECT_EQ(SysStringByteLen(text), 6u);
  std::uint32_t prefix = 0;
  std::memcpy(&prefix, reinterpret_cast<const char*>(text) - 4, 4);
  EXPECT_EQ(prefix, 6u);
  EXPECT_EQ(text[1], 0);
  EXPECT_EQ(text[3], 0);
  SysFreeString(text);

  BSTR blank = SysAllocStringLen(nullptr, 2);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(SysStringLen(blank), 2u);
  SysFreeString(blank);

  const OLECHAR hello[] = {u'h', u'i', 0};
  BSTR copy = SysAllocString(hello);
  EXPECT_EQ(SysStringLen(copy), 2u);
  SysFreeString(copy);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  SysFreeString(nullptr);
}

TEST(Platform, SafeArrayVectorKeepsItsBoundsAndData) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 1, 3);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(SafeArrayGetDim(array), 1u);
  EXPECT_EQ(array->cbElements, 1u);
  EXPECT_EQ(array->rgsabound[0].cElements, 3u);
  EXPECT_EQ(array->rgsabound[0].lLbound, 1);
  LONG lower = 0;
  LONG upper = 0;
  EXPECT_EQ(SafeArrayGetLBound(array, 1, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 3);
  EXPECT_TRUE(FAILED(SafeArrayGetLBound(array, 2, &lower)));

  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
  EXPECT_EQ(data, array->pvData);
  static_cast<unsigned char*>(data)[2] = 0x5A;
  EXPECT_EQ(array->cLocks, 1u);
  EXPECT_TRUE(FAILED(SafeArrayDestroy(array)));
  EXPECT_EQ(SafeArrayUnaccessData(array), S_OK);
  EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(Platform, SafeArrayOfTwoDimensions) {
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {5, 10}};
  SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(SafeArrayGetDim(array), 2u);
  EXPECT_EQ(array->cbElements, 4u);
  LONG lower = 0;
  EXPECT_EQ(SafeArrayGetLBound(array, 2, &lower), S_OK);
  EXPECT_EQ(lower, 10);
  // The bounds are stored rightmost dimension first.
  EXPECT_EQ(array->rgsabound[0].cElements, 5u);
  EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(Platform, AnsiConversionCountsAndWritesBytes) {
  const OLECHAR text[] = {u'a', 0x00E9, 0x20AC, 0x4E2D, 0};
  char out[8] = {};
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 4, nullptr, 0, nullptr, nullptr), 4);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 4, out, 8, nullptr, nullptr), 4);
  EXPECT_EQ(out[0], 'a');
  EXPECT_EQ(static_cast<unsigned char>(out[1]), 0xE9);
  EXPECT_EQ(static_cast<unsigned char>(out[2]), 0x80);
  EXPECT_EQ(out[3], '?');
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, out, 8, nullptr, nullptr), 5);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 4, out, 2, nullptr, nullptr), 0);
}

#if !defined(_WIN32)
// The layer's own conversion narrows 64 units at a time, 16 to a chunk, and
// takes each run of 8 that holds characters that are not their own bytes
// through its table: each kind of character, at each place in and around
// such chunks and runs, converts as it does alone, and a buffer one byte
// too small is refused.
TEST(Platform, AnsiConversionOfEachCharacterAtEachPlace) {
  const struct {
    OLECHAR unit;
    unsigned char byte;
  } kinds[] = {
      {u'a', 'a'},   {0x00A0, 0xA0}, {0x00E9, 0xE9}, {0x00FF, 0xFF}, {0x0080, '?'},  {0x0081, 0x81}, {0x009D, 0x9D},
      {0x009E, '?'}, {0x20AC, 0x80}, {0x0152, 0x8C}, {0x0178, 0x9F}, {0x2122, 0x99}, {0x2123, '?'},  {0x0100, 'A'},
      {0x011F, 'g'}, {0xFF21, 'A'},  {0x4E2D, '?'},  {0xD800, '?'},  {0xDC00, '?'},  {0xFFFF, '?'},
  };
  for (const std::size_t length : {1, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 72, 79, 80, 129}) {
    for (std::size_t at = 0; at < length; ++at) {
      for (const auto& kind : kinds) {
        std::basic_string<OLECHAR> text(length, 0x00E9);
        text[at] = kind.unit;
        std::string expected(length, '\xE9');
        expected[at] = static_cast<char>(kind.byte);
        const int count = static_cast<int>(length);
        std::string out(length + 16, '#');
        EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text.data(), count, nullptr, 0, nullptr, nullptr), count);
        ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text.data(), count, out.data(), count, nullptr, nullptr), count)
            << length << " " << at << " " << static_cast<unsigned>(kind.unit);
        EXPECT_EQ(out.substr(0, length), expected) << length << " " << at << " " << static_cast<unsigned>(kind.unit);
        EXPECT_EQ(out[length], '#') << "a byte past the count was written";
        if (count > 1) {
          std::string small(length + 16, '#');
          EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text.data(), count, small.data(), count - 1, nullptr, nullptr), 0);
          EXPECT_EQ(small[length - 1], '#') << "a byte past the buffer was written";
        }
      }
    }
  }
  // A surrogate pair across the edge of a run is two units, each without
  // a byte.
  std::basic_string<OLECHAR> pair(33, u'a');
  pair[15] = 0xD83D;
  pair[16] = 0xDE00;
  char out[40] = {};
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, pair.data(), 33, out, 40, nullptr, nullptr), 33);
  EXPECT_EQ(std::string(out, 33), std::string(15, 'a') + "??" + std::string(16, 'a'));
}

// The layer knows no flags (WC_NO_BEST_FIT_CHARS among them) and refuses
// them rather than converting otherwise than asked.
TEST(Platform, AnsiConversionRefusesFlags) {
  const OLECHAR text[] = {0x0100, u'a'};
  char out[4] = {};
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0x400, text, 2, out, 4, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0x400, text, 2, nullptr, 0, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 2, out, 4, nullptr, nullptr), 2);
}

// A text made only of characters above 0x7F, most of them ones that are
// not their own bytes, so that every run goes through the table; then the
// same text with a character that has no byte at each place.
TEST(Platform, AnsiConversionOfTextsDenseWithCharactersFromTheTable) {
  const struct {
    OLECHAR unit;
    unsigned char byte;
  } written[] = {
      {0x20AC, 0x80}, {0x0081, 0x81}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
      {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C}, {0x008D, 0x8D},
      {0x017D, 0x8E}, {0x008F, 0x8F}, {0x0090, 0x90}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94},
      {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
      {0x0153, 0x9C}, {0x009D, 0x9D}, {0x017E, 0x9E}, {0x0178, 0x9F}, {0x00A0, 0xA0}, {0x00E9, 0xE9}, {0x00FF, 0xFF},
  };
  constexpr std::size_t kLength = 150;
  std::basic_string<OLECHAR> text(kLength, 0);
  std::string expected(kLength, 0);
  for (std::size_t i = 0; i < kLength; ++i) {
    text[i] = written[i % std::size(written)].unit;
    expected[i] = static_cast<char>(written[i % std::size(written)].byte);
  }
  const int count = static_cast<int>(kLength);
  std::string out(kLength + 16, '#');
  BOOL usedDefault = TRUE;
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text.data(), count, out.data(), count, nullptr, &usedDefault), count);
  EXPECT_EQ(out.substr(0, kLength), expected);
  EXPECT_EQ(usedDefault, FALSE);
  for (std::size_t at = 0; at < kLength; ++at) {
    std::basic_string<OLECHAR> withoutByte = text;
    withoutByte[at] = 0x4E2D;
    std::string expectedHere = expected;
    expectedHere[at] = '?';
    out.assign(kLength + 16, '#');
    usedDefault = FALSE;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, withoutByte.data(), count, out.data(), count, nullptr, &usedDefault),
              count)
        << at;
    EXPECT_EQ(out.substr(0, kLength + 1), expectedHere + "#") << at;
    EXPECT_EQ(usedDefault, TRUE) << at;
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, withoutByte.data(), count, nullptr, 0, nullptr, nullptr), count) << at;
  }
}
#endif

}  // namespace
