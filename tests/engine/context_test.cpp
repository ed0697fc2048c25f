// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/engine_support.h"

namespace corvanta {
namespace {

using testing::Ascii;
using testing::ErrorOf;
using testing::View;

std::vector<std::uint8_t> Letters(std::size_t count, char letter = 'a') {
  return std::vector<std::uint8_t>(count, static_cast<std::uint8_t>(letter));
}

// Feeds `bytes` in pieces of the given sizes after MD5Init.
DigestObject Fed(const std::vector<std::uint8_t>& bytes, const std::vector<std::int32_t>& pieces) {
  DigestObject object;
  object.MD5Init();
  std::size_t offset = 0;
  for (const std::int32_t piece : pieces) {
    const std::vector<std::uint8_t> part(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(offset) + piece);
    object.MD5Update(piece, View(part));
    offset += static_cast<std::size_t>(piece);
  }
  return object;
}

TEST(Context, InitSetsTheStartValuesAndKeepsTheBuffer) {
  DigestObject object;
  object.TotalBytes = 77;
  object.BlockBuffer[5] = 0xAA;
  object.MD5Init();
  EXPECT_EQ(object.TotalBytes, 0);
  EXPECT_EQ(object.BlockBuffer[5], 0xAA);
  EXPECT_EQ(Ascii(object.GetValues()), "FEDCBA9801234567");
}

TEST(Context, PadLengthAtItsEdges) {
  const struct {
    std::int32_t n;
    std::int32_t totalAfter;
    const char* digest;
  } cases[] = {
      {0, 64, "E9800998D41D8CD9"},    {55, 64, "35855295EF1772B6"},   {56, 128, "4C6C19703B0C8AC7"},
      {57, 128, "4EBD21B6652B906D"},  {63, 128, "550606BEB06521F3"},  {64, 128, "5A4A0363014842D4"},
      {119, 128, "E75F6DAB8A7BD073"}, {120, 192, "C75FF5055F61C0CC"}, {121, 192, "B14CA038F6ACFCA2"},
      {127, 192, "A287641F020406E1"}, {128, 192, "93D02180E510683B"}, {32767, 32832, "0E26DBCFF92977CA"},
  };
  for (const auto& c : cases) {
    DigestObject object = Fed(Letters(static_cast<std::size_t>(c.n)), {c.n});
    EXPECT_EQ(object.TotalBytes, c.n);
    object.MD5Final();
    EXPECT_EQ(Ascii(object.GetValues()), c.digest) << c.n;
    EXPECT_EQ(object.TotalBytes, c.totalAfter) << c.n;
  }
}

TEST(Context, PiecesGiveTheSameDigestAsOneCall) {
  const auto bytes = Letters(120);
  std::vector<std::int32_t> ones(120, 1);
  for (const auto& pieces : {std::vector<std::int32_t>{1, 63, 56}, std::vector<std::int32_t>{7, 57, 56}, ones,
                             std::vector<std::int32_t>{0, 120, 0}}) {
    DigestObject object = Fed(bytes, pieces);
    object.MD5Final();
    EXPECT_EQ(Ascii(object.GetValues()), "C75FF5055F61C0CC");
  }
}

TEST(Context, APieceThatStartsInsideABlock) {
  std::vector<std::uint8_t> bytes(210);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
  }
  DigestObject object = Fed(bytes, {10, 200});
  EXPECT_EQ(object.TotalBytes, 210);
  for (std::size_t i = 0; i < 18; ++i) {
    EXPECT_EQ(object.BlockBuffer[i], bytes[192 + i]) << i;
  }
  // Three blocks went through the transform: the same registers as feeding
  // the first 192 bytes one by one.
  DigestObject reference = Fed(bytes, std::vector<std::int32_t>(192, 1));
  EXPECT_EQ(object.Registers, reference.Registers);
}

TEST(Context, UpdateReadsTheArrayByItsOwnIndices) {
  // Lower bound -2: index 0 is the third element; elements past InputLen are ignored.
  const std::vector<std::uint8_t> bytes{0xEE, 0xEE, 'a', 'b', 'c', 0xEE};
  DigestObject object;
  object.MD5Init();
  object.MD5Update(3, View(bytes, -2));
  object.MD5Final();
  EXPECT_EQ(Ascii(object.GetValues()), "D6963F7D90015098");
}

TEST(Context, FinalTwicePadsAgain) {
  const std::vector<std::uint8_t> abc{'a', 'b', 'c'};
  DigestObject object = Fed(abc, {3});
  object.MD5Final();
  EXPECT_EQ(Ascii(object.GetValues()), "D6963F7D90015098");
  EXPECT_EQ(object.TotalBytes, 64);
  object.MD5Final();
  EXPECT_EQ(Ascii(object.GetValues()), "1D4CC66D2EF3C917");
  EXPECT_EQ(object.TotalBytes, 128);
}

TEST(Context, FinalLeavesTheFinalBlockInTheBuffer) {
  // n letters "a" fed in one call over a buffer of 0xEE: the final block
  // keeps the letters that waited in it, then 0x80 and zeros up to byte 56
  // (when 9 or more bytes were left, else a block of padding went before),
  // then the bit count lowest byte first.
  const struct {
    std::int32_t n;
    std::size_t letters;  // how many bytes of the final block are letters
    int markerAt;         // where 0x80 is in the final block, -1 for nowhere
    std::uint8_t bitCount[2];
  } cases[] = {
      {0, 0, 0, {0x00, 0x00}},   {3, 3, 3, {0x18, 0x00}},  {55, 55, 55, {0xB8, 0x01}},  {56, 0, -1, {0xC0, 0x01}},
      {63, 0, -1, {0xF8, 0x01}}, {64, 0, 0, {0x00, 0x02}}, {100, 36, 36, {0x20, 0x03}},
  };
  for (const auto& c : cases) {
    DigestObject object;
    object.BlockBuffer.fill(0xEE);
    object.MD5Init();
    const auto bytes = Letters(static_cast<std::size_t>(c.n));
    object.MD5Update(c.n, View(bytes));
    object.MD5Final();
    for (std::size_t i = 0; i < 64; ++i) {
      std::uint8_t expected = 0;
      if (i < c.letters) {
        expected = 'a';
      } else if (static_cast<int>(i) == c.markerAt) {
        expected = 0x80;
      } else if (i == 56 || i == 57) {
        expected = c.bitCount[i - 56];
      }
      EXPECT_EQ(object.BlockBuffer[i], expected) << "n " << c.n << ", byte " << i;
    }
  }
}

TEST(Context, ThirtyTwoThousandSevenHundredSixtyEightBytes) {
  const auto bytes = Letters(32768);

  // From a block boundary: every block goes through, then the step past the
  // last one overflows the 16-bit position.
  DigestObject atBoundary;
  atBoundary.MD5Init();
  EXPECT_EQ(ErrorOf([&] { atBoundary.MD5Update(32768, View(bytes)); }), 6);
  EXPECT_EQ(atBoundary.TotalBytes, 32768);
  const DigestObject halves = Fed(bytes, {16384, 16384});
  EXPECT_EQ(atBoundary.Registers, halves.Registers);

  // From inside a block it succeeds.
  const auto more = Letters(32769);
  DigestObject inside = Fed(more, {1, 32768});
  EXPECT_EQ(inside.TotalBytes, 32769);
  inside.MD5Final();
  DigestObject reference = Fed(more, {16000, 16769});
  reference.MD5Final();
  EXPECT_EQ(inside.Registers, reference.Registers);
}

TEST(Context, ThirtyTwoThousandSevenHundredSixtyNineBytesAndMoreAlwaysFail) {
  for (const std::int32_t n : {32769, 32800, 32831, 32832, 40000, 1 << 20}) {
    const auto bytes = Letters(static_cast<std::size_t>(n));
    for (const std::int32_t before : {0, 1, 17, 63}) {
      DigestObject object = Fed(Letters(static_cast<std::size_t>(before)), {before});
      EXPECT_EQ(ErrorOf([&] { object.MD5Update(n, View(bytes)); }), 6) << n << " after " << before;
      EXPECT_EQ(object.TotalBytes, before + n);
    }
  }
  // Past 32,831 bytes the bound fails right after the first block.
  const auto bytes = Letters(40000);
  DigestObject object;
  object.MD5Init();
  EXPECT_EQ(ErrorOf([&] { object.MD5Update(40000, View(bytes)); }), 6);
  const DigestObject oneBlock = Fed(bytes, {64});
  EXPECT_EQ(object.Registers, oneBlock.Registers);
}

TEST(Context, ShortAndMisplacedArraysFailWithError9AfterTheBytesBefore) {
  // InputLen 5 with three elements: the three bytes are copied first.
  const std::vector<std::uint8_t> xyz{'x', 'y', 'z'};
  DigestObject object;
  object.MD5Init();
  EXPECT_EQ(ErrorOf([&] { object.MD5Update(5, View(xyz)); }), 9);
  EXPECT_EQ(object.TotalBytes, 5);
  EXPECT_EQ(object.BlockBuffer[0], 'x');
  EXPECT_EQ(object.BlockBuffer[2], 'z');

  // Indices 1 to 3: index 0 is missing, so nothing is copied.
  DigestObject shifted;
  shifted.MD5Init();
  shifted.BlockBuffer[0] = 0;
  EXPECT_EQ(ErrorOf([&] { shifted.MD5Update(3, View(xyz, 1)); }), 9);
  EXPECT_EQ(shifted.TotalBytes, 3);
  EXPECT_EQ(shifted.BlockBuffer[0], 0);

  // No elements at all: nothing happens for 0 bytes, error 9 for 1.
  DigestObject empty;
  empty.MD5Init();
  empty.MD5Update(0, ByteArray());
  EXPECT_EQ(empty.TotalBytes, 0);
  EXPECT_EQ(ErrorOf([&] { empty.MD5Update(1, ByteArray()); }), 9);
  EXPECT_EQ(empty.TotalBytes, 1);

  // An array that ends inside the second block of a call.
  std::vector<std::uint8_t> hundred(100);
  for (std::size_t i = 0; i < hundred.size(); ++i) {
    hundred[i] = static_cast<std::uint8_t>(i);
  }
  DigestObject partWay = Fed(Letters(10), {10});
  EXPECT_EQ(ErrorOf([&] { partWay.MD5Update(200, View(hundred)); }), 9);
  EXPECT_EQ(partWay.TotalBytes, 210);
  EXPECT_EQ(partWay.BlockBuffer[0], 54);
  EXPECT_EQ(partWay.BlockBuffer[45], 99);
  std::vector<std::uint8_t> firstBlock(64, 'a');
  std::copy_n(hundred.begin(), 54, firstBlock.begin() + 10);
  EXPECT_EQ(partWay.Registers, Fed(firstBlock, {64}).Registers);
}

TEST(Context, NegativeInputLenCopiesNothingButCounts) {
  DigestObject object;
  object.MD5Init();
  object.MD5Update(-1, ByteArray());
  EXPECT_EQ(object.TotalBytes, -1);
  object.MD5Update(-32767, ByteArray());
  EXPECT_EQ(object.TotalBytes, -32768);

  // Below -32,767 the copy count leaves the 16-bit range.
  DigestObject below;
  below.MD5Init();
  EXPECT_EQ(ErrorOf([&] { below.MD5Update(-32768, ByteArray()); }), 6);
  EXPECT_EQ(below.TotalBytes, -32768);
  EXPECT_EQ(ErrorOf([&] { below.MD5Update(INT32_MIN + 32768, ByteArray()); }), 6);
  EXPECT_EQ(below.TotalBytes, INT32_MIN);
}

TEST(Context, WithANegativeByteCountTheFirstCopiedByteFailsWithError9) {
  const auto bytes = Letters(10);
  DigestObject object;
  object.MD5Init();
  object.MD5Update(-5, ByteArray());
  const std::array<Word, 4> registers = object.Registers;
  EXPECT_EQ(ErrorOf([&] { object.MD5Update(3, View(bytes)); }), 9);
  EXPECT_EQ(object.TotalBytes, -2);
  EXPECT_EQ(object.Registers, registers);

  // MD5Final: error 9 when the count is no multiple of 64, error 6 from the
  // negative bit count when it is.
  DigestObject odd;
  odd.MD5Init();
  odd.MD5Update(-5, ByteArray());
  EXPECT_EQ(ErrorOf([&] { odd.MD5Final(); }), 9);
  DigestObject even;
  even.MD5Init();
  even.MD5Update(-64, ByteArray());
  EXPECT_EQ(ErrorOf([&] { even.MD5Final(); }), 6);
  EXPECT_EQ(even.TotalBytes, -64 + 56);
}

TEST(Context, TheByteCountOverflowFailsWithError6AndChangesNothing) {
  DigestObject object;
  object.MD5Init();
  object.TotalBytes = INT32_MAX - 1;
  const auto bytes = Letters(2);
  EXPECT_EQ(ErrorOf([&] { object.MD5Update(2, View(bytes)); }), 6);
  EXPECT_EQ(object.TotalBytes, INT32_MAX - 1);
  EXPECT_EQ(Ascii(object.GetValues()), "FEDCBA9801234567");
  object.MD5Update(1, View(bytes));
  EXPECT_EQ(object.TotalBytes, INT32_MAX);
}

TEST(Context, FinalFinishesUpTo268435455Bytes) {
  DigestObject tooLong;
  tooLong.MD5Init();
  tooLong.TotalBytes = kLongestMessage + 1;
  EXPECT_EQ(ErrorOf([&] { tooLong.MD5Final(); }), 6);
  EXPECT_EQ(tooLong.TotalBytes, 268435456);
  EXPECT_EQ(Ascii(tooLong.GetValues()), "FEDCBA9801234567");

  DigestObject longest;
  longest.MD5Init();
  longest.TotalBytes = kLongestMessage;
  EXPECT_EQ(ErrorOf([&] { longest.MD5Final(); }), 0);
  EXPECT_EQ(longest.TotalBytes, 268435456 + 64);
}

TEST(Context, UpdateAndFinalWorkOnANewObjectWithoutInit) {
  DigestObject object;
  object.MD5Final();
  EXPECT_EQ(object.TotalBytes, 64);
  EXPECT_NE(Ascii(object.GetValues()), "E9800998D41D8CD9");
}

}  // namespace
}  // namespace corvanta
