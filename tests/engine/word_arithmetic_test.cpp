// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/engine_support.h"
#include "support/reference_forms.h"

namespace corvanta {
namespace {

using testing::ErrorOf;

// Checks the 32-bit word arithmetic behind the digest: sums that wrap, the conversion from a
// double in the unsigned range to a signed word, and the left rotation. Words are signed, so
// results from 2^31 up appear as negative numbers. The rotation takes both arguments by reference
// and writes to both, so the tests pass variables and check what is left in them.
TEST(WordArithmetic, AddWordsWrapsModulo2To32) {
  const struct {
    Word a, b, sum;
  } cases[] = {
      {-1, 1, 0},
      {INT32_MAX, 1, INT32_MIN},
      {INT32_MIN, INT32_MIN, 0},
      {-1, -1, -2},
      {0x12345678, 0x0FEDCBA9, 0x22222221},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(testing::AddWords(c.a, c.b), c.sum) << c.a << " + " << c.b;
  }
}

// Four times INT32_MAX is 8589934588, which is 4 short of twice 2^32 and so wraps to -4.
TEST(WordArithmetic, AddWords4WrapsModulo2To32) {
  const struct {
    Word a, b, c, d, sum;
  } cases[] = {
      {-1, -1, -1, -1, -4},
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, -4},
      {1, 2, 3, 4, 10},
      {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(testing::AddWords4(c.a, c.b, c.c, c.d), c.sum);
  }
}

// Values from 2^31 up have 2^32 taken off: 4023233417 becomes -271733879.
TEST(WordArithmetic, ToSignedWordMapsTheUnsignedRange) {
  const struct {
    double value;
    Word word;
  } cases[] = {
      {0, 0}, {2147483647.0, INT32_MAX}, {2147483648.0, INT32_MIN}, {4023233417.0, -271733879}, {4294967295.0, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DigestObject::ToSignedWord(c.value), c.word) << c.value;
  }
}

TEST(WordArithmetic, ToSignedWordRoundsFractionsToEven) {
  EXPECT_EQ(DigestObject::ToSignedWord(2.5), 2);
  EXPECT_EQ(DigestObject::ToSignedWord(3.5), 4);
  EXPECT_EQ(DigestObject::ToSignedWord(0.4), 0);
  EXPECT_EQ(DigestObject::ToSignedWord(4294967294.5), -2);
}

// -0.5 would round to 0, yet it must fail: the range applies to the value before rounding.
TEST(WordArithmetic, ToSignedWordFailsOutsideTheRangeWithError6) {
  for (const double value : {-1.0, 4294967296.0, -0.5, 1e300, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(ErrorOf([&] { DigestObject::ToSignedWord(value); }), 6) << value;
  }
}

// The count is left as its remainder by 32, with the sign it came with: 37 rotates by 5 and leaves
// 5, while -33 leaves -1 and rotates nothing.
TEST(WordArithmetic, LongLeftRotateRotatesAndWritesBothArgumentsBack) {
  const struct {
    Word value;
    std::int32_t bits;
    Word result;
    std::int32_t bitsAfter;
  } cases[] = {
      {1, 31, INT32_MIN, 31},           {INT32_MIN, 1, 1, 1},
      {0x40000000, 1, INT32_MIN, 1},    {0x12345678, 4, 0x23456781, 4},
      {0x12345678, 37, 0x468ACF02, 5},  {0x12345678, 0, 0x12345678, 0},
      {0x12345678, 32, 0x12345678, 0},  {0x12345678, -33, 0x12345678, -1},
      {0x12345678, -32, 0x12345678, 0}, {1, 33, 2, 1},
      {1, INT32_MAX, INT32_MIN, 31},    {1, INT32_MIN, 1, 0},
  };
  for (const auto& c : cases) {
    Word value = c.value;
    std::int32_t bits = c.bits;
    EXPECT_EQ(DigestObject::LongLeftRotate(value, bits), c.result) << c.value << " <<< " << c.bits;
    EXPECT_EQ(value, c.result);
    EXPECT_EQ(bits, c.bitsAfter);
  }
}

TEST(WordArithmetic, OneVariableForBothArgumentsRotatesTheCountWrittenBackIntoIt) {
  // Bits is written back first; the passes then rotate what the variable holds.
  const struct {
    std::int32_t variable;
    Word result;
  } cases[] = {{33, 2}, {37, 160}, {1, 2}, {31, -2147483633}, {32, 0}, {-33, -1}, {94, -2147483641}};
  // With 37 the count 5 is stored first, so 5 is rotated by 5 and gives 160; -33 becomes -1, which
  // rotates nothing. The variable ends up holding the result, not the count.
  for (const auto& c : cases) {
    std::int32_t variable = c.variable;
    EXPECT_EQ(DigestObject::LongLeftRotate(variable, variable), c.result) << c.variable;
    EXPECT_EQ(variable, c.result) << c.variable;
  }
}

TEST(WordArithmetic, MinusOneRotatesToItselfForEveryCount) {
  for (std::int32_t count = -40; count <= 40; ++count) {
    Word value = -1;
    std::int32_t bits = count;
    EXPECT_EQ(DigestObject::LongLeftRotate(value, bits), -1) << count;
  }
}

}  // namespace
}  // namespace corvanta
