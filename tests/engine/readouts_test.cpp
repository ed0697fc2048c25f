// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "support/engine_support.h"
#include "support/reference_forms.h"

namespace corvanta {
namespace {

using testing::Ascii;
using testing::RegisterTexts;
using Strings = std::vector<std::string>;

// Pins how a digest object's state reads as text: when new, after init, after a finished message
// and in the middle of one. RegisterTexts gives the four registers as signed decimals in order,
// while GetValues gives only the third and then the first as hex, lowest byte first. A message
// runs through MD5Init, MD5Update and MD5Final in that order, and the readouts are taken between
// or after those steps.
TEST(Readouts, NewObjectReadsZero) {
  const DigestObject object;
  EXPECT_EQ(RegisterTexts(object), (Strings{"0", "0", "0", "0"}));
  EXPECT_EQ(Ascii(object.GetValues()), "0000000000000000");
  EXPECT_EQ(object.TotalBytes, 0);
  for (const auto byte : object.BlockBuffer) {
    EXPECT_EQ(byte, 0);
  }
}

TEST(Readouts, AfterInit) {
  DigestObject object;
  object.MD5Init();
  EXPECT_EQ(RegisterTexts(object), (Strings{"1732584193", "-271733879", "-1732584194", "271733878"}));
  // The third register, -1732584194 or 0x98BADCFE, reads FEDCBA98, and the first, 0x67452301,
  // reads 01234567.
  EXPECT_EQ(Ascii(object.GetValues()), "FEDCBA9801234567");
}

TEST(Readouts, AfterEmptyMessageAndAbc) {
  DigestObject object;
  object.MD5Init();
  object.MD5Final();
  EXPECT_EQ(Ascii(object.GetValues()), "E9800998D41D8CD9");
  EXPECT_EQ(RegisterTexts(object), (Strings{"-645128748", "78774415", "-1744207639", "2118318316"}));

  const std::vector<std::uint8_t> abc{97, 98, 99};
  // The same object is used again, so MD5Init must put back the starting registers that the
  // finished empty message replaced.
  object.MD5Init();
  object.MD5Update(3, testing::View(abc));
  object.MD5Final();
  EXPECT_EQ(Ascii(object.GetValues()), "D6963F7D90015098");
  EXPECT_EQ(RegisterTexts(object), (Strings{"-1739587184", "-1336946116", "2101319382", "1920983336"}));
}

TEST(Readouts, WordToHexWritesEachByteLowestFirstWithTwoDigits) {
  const struct {
    Word word;
    const char* text;
  } cases[] = {
      {0, "00000000"},         {1, "01000000"},           {1732584193, "01234567"}, {-1, "FFFFFFFF"},
      {INT32_MIN, "00000080"}, {-1732584194, "FEDCBA98"}, {0x0F0A0B01, "010B0A0F"}, {INT32_MAX, "FFFFFF7F"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Ascii(testing::WordToHex(c.word)), c.text) << c.word;
  }
}

TEST(Readouts, RegisterTextsCoverTheWholeRange) {
  DigestObject object;
  object.Registers = {INT32_MIN, INT32_MAX, -1, 10};
  EXPECT_EQ(RegisterTexts(object), (Strings{"-2147483648", "2147483647", "-1", "10"}));
  EXPECT_EQ(Ascii(object.GetValues()), "FFFFFFFF00000080");
}

TEST(Readouts, ReadingChangesNothing) {
  const std::vector<std::uint8_t> abc{97, 98, 99};
  DigestObject read;
  DigestObject unread;
  // Three bytes leave the block unfilled, so the reads below fall in the middle of a message. Only
  // one object is read; the other is the control.
  for (DigestObject* object : {&read, &unread}) {
    object->MD5Init();
    object->MD5Update(3, testing::View(abc));
  }
  EXPECT_EQ(Ascii(read.GetValues()), Ascii(read.GetValues()));
  EXPECT_EQ(Ascii(read.RegisterB()), Ascii(read.RegisterB()));
  for (DigestObject* object : {&read, &unread}) {
    object->MD5Final();
  }
  EXPECT_EQ(Ascii(read.GetValues()), "D6963F7D90015098");
  EXPECT_EQ(RegisterTexts(read), RegisterTexts(unread));
  EXPECT_EQ(read.TotalBytes, unread.TotalBytes);
}

}  // namespace
}  // namespace corvanta
