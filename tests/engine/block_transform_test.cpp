// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>

#include "support/engine_support.h"
#include "support/reference_forms.h"

namespace corvanta {
namespace {

using testing::ErrorOf;
using testing::View;

// Word is signed and 32 bits wide, so the two constants above INT32_MAX need a cast: braces reject
// a narrowing constant. The other two fit as they stand.
constexpr std::array<Word, 4> kStartValues = {0x67452301, static_cast<Word>(0xEFCDAB89u),
                                              static_cast<Word>(0x98BADCFEu), 0x10325476};

// The one padded block of the empty message.
std::vector<std::uint8_t> EmptyMessageBlock(std::size_t size = 64) {
  std::vector<std::uint8_t> block(size, 0);
  // The marker directly follows a message of no bytes, and its bit count is 0, so the length field
  // at bytes 56 to 63 stays zero as well.
  block[0] = 0x80;
  return block;
}

TEST(DecodeBlock, FormsWordsLowestByteFirst) {
  const std::vector<std::uint8_t> bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0x01, 0x02, 0x03, 0x04};
  LocalArray<Word, 17> words;
  testing::DecodeBlock(12, words, View(bytes));
  EXPECT_EQ(words.At(0), -1);
  EXPECT_EQ(words.At(1), INT32_MIN);
  // Bytes 01 02 03 04 form 0x04030201, which is 67305985; reading highest byte first would give
  // 0x01020304.
  EXPECT_EQ(words.At(2), 67305985);
  EXPECT_EQ(words.At(3), 0);
}

TEST(DecodeBlock, ALengthThatIsNoMultipleOf4StillReadsWholeGroups) {
  const std::vector<std::uint8_t> bytes{1, 0, 0, 0, 2, 0, 0, 0};
  LocalArray<Word, 17> words;
  // The second group starts at index 4, still inside length 5, so it is read whole, up to index 7.
  testing::DecodeBlock(5, words, View(bytes));
  EXPECT_EQ(words.At(0), 1);
  EXPECT_EQ(words.At(1), 2);

  // Length 6 would need byte 8 too: the short array fails with error 9.
  const std::vector<std::uint8_t> shortBytes{1, 0, 0, 0, 2, 0, 0};
  EXPECT_EQ(ErrorOf([&] { testing::DecodeBlock(6, words, View(shortBytes)); }), 9);
}

TEST(DecodeBlock, ANonPositiveLengthReadsNothing) {
  LocalArray<Word, 17> words;
  // A nonzero mark shows that no word is written, not even a zero; the empty array would turn a
  // read into an error.
  words.At(0) = 42;
  for (const std::int16_t length : {std::int16_t{0}, std::int16_t{-5}}) {
    testing::DecodeBlock(length, words, ByteArray());
    EXPECT_EQ(words.At(0), 42);
  }
  // Length - 1 leaves the 16-bit range.
  EXPECT_EQ(ErrorOf([&] { testing::DecodeBlock(INT16_MIN, words, ByteArray()); }), 6);
}

TEST(DecodeBlock, MoreWordsThanTheArrayHoldsFailWithError9) {
  // 72 bytes make 18 words, one more than the 17 that fit. The bytes themselves suffice, so the
  // error comes from the word array.
  const std::vector<std::uint8_t> bytes(72, 0);
  LocalArray<Word, 17> words;
  EXPECT_EQ(ErrorOf([&] { testing::DecodeBlock(72, words, View(bytes)); }), 9);
}

TEST(MD5Transform, TheEmptyMessageBlockGivesItsDigestWords) {
  DigestObject object;
  object.Registers = kStartValues;
  const auto block = EmptyMessageBlock();
  object.MD5Transform(View(block));
  // The first register, -645128748, is 0xD98C1DD4; lowest byte first it gives d41d8cd9, the start
  // of the empty message's digest.
  EXPECT_EQ(object.Registers, (std::array<Word, 4>{-645128748, 78774415, -1744207639, 2118318316}));
  EXPECT_EQ(block, EmptyMessageBlock());
  // The transform changes the registers only; counting bytes is left to its callers.
  EXPECT_EQ(object.TotalBytes, 0);
}

TEST(MD5Transform, IsDeterministicAndReadsOnlyIndices0To63) {
  DigestObject once;
  once.Registers = kStartValues;
  once.MD5Transform(View(EmptyMessageBlock()));

  // A longer array: the elements from index 64 on are never read.
  auto longer = EmptyMessageBlock(100);
  for (std::size_t i = 64; i < longer.size(); ++i) {
    // Unlike the zeros before it, this filler would alter the registers if it were read as part of
    // the block.
    longer[i] = 0xAB;
  }
  DigestObject again;
  again.Registers = kStartValues;
  again.MD5Transform(View(longer));
  EXPECT_EQ(again.Registers, once.Registers);

  // A negative lower bound: index 0 is the element at offset 3.
  auto shifted = EmptyMessageBlock(67);
  shifted.insert(shifted.begin(), {9, 9, 9});
  // The insertion made 70 elements; dropping the last three zeros leaves three 9s and exactly 64
  // block bytes, at indices -3 to 63.
  shifted.resize(67);
  DigestObject thirdTime;
  thirdTime.Registers = kStartValues;
  thirdTime.MD5Transform(View(shifted, -3));
  EXPECT_EQ(thirdTime.Registers, once.Registers);
}

TEST(MD5Transform, ABlockThatLacksAnIndexFailsWithError9AndLeavesTheRegisters) {
  const auto block = EmptyMessageBlock();
  const struct {
    const char* what;
    ByteArray array;
  } cases[] = {
      {"indices 1 to 64", View(block, 1)},
      {"63 elements", ByteArray(block.data(), 0, 63)},
      {"no elements", ByteArray()},
  };
  for (const auto& c : cases) {
    DigestObject object;
    object.Registers = kStartValues;
    EXPECT_EQ(ErrorOf([&] { object.MD5Transform(c.array); }), 9) << c.what;
    // With 63 elements only the last index is missing, so unchanged registers show that the whole
    // block is read before any register is updated.
    EXPECT_EQ(object.Registers, kStartValues) << c.what;
  }
}

}  // namespace
}  // namespace corvanta
