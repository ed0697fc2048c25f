// SPDX-License-Identifier: MIT
#include "component/runtime/utf8_text.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

// Checks two pairs of conversions between bytes and UTF-16, with tables of inputs and expected
// results. Utf8ToUtf16 and Utf16ToUtf8 are for text: malformed bytes are replaced and so lost, and
// a lone surrogate is refused. FileNameToUtf16 and Utf16ToFileName are for file names, which may
// hold any bytes: a malformed byte travels as a lone low surrogate and comes back unchanged. The
// last test holds the way back to the one form that the way out produces.
TEST(Utf8Text, WellFormedTextGoesBothWays) {
  const struct {
    const char* utf8;
    const OLECHAR* utf16;
  } cases[] = {
      {"", OLESTR("")},
      {"abc", OLESTR("abc")},
      {"caf\xC3\xA9", OLESTR("caf\u00E9")},        // two bytes
      {"\xE2\x82\xAC", OLESTR("\u20AC")},          // three bytes
      {"\xEF\xBF\xBF", OLESTR("\uFFFF")},          // the last of three bytes
      {"\xF0\x9F\x98\x80", OLESTR("\U0001F600")},  // four bytes, a surrogate pair
      {"\xF4\x8F\xBF\xBF", OLESTR("\U0010FFFF")},  // the last code point
      {"\xC2\x80\xDF\xBF\xE0\xA0\x80", OLESTR("\u0080\u07FF\u0800")},
  };
  for (const auto& c : cases) {
    const Utf16Text expected(c.utf16, c.utf16 + std::char_traits<OLECHAR>::length(c.utf16));
    EXPECT_EQ(Utf8ToUtf16(c.utf8), expected) << c.utf8;
    std::string back;
    ASSERT_TRUE(Utf16ToUtf8(expected, back)) << c.utf8;
    EXPECT_EQ(back, c.utf8);
  }
  // The explicit length of 3 carries the text past its NUL; built from the pointer alone it would
  // end after the first letter.
  const Utf16Text withNul(OLESTR("a\0b"), 3);
  EXPECT_EQ(Utf8ToUtf16(std::string_view("a\0b", 3)), withNul);
}

TEST(Utf8Text, EachByteOfAMalformedSequenceBecomesAReplacementCharacter) {
  // Each row fails for its own reason. C0 AF and E0 80 AF would both decode to 2F, which has a
  // one-byte form; ED A0 80 would give the surrogate D800, and F4 90 80 80 would give 110000, one
  // past the last code point.
  const struct {
    const char* what;
    const char* utf8;
    const OLECHAR* utf16;
  } cases[] = {
      {"a lone continuation byte",
       "a\x80"
       "b",
       OLESTR("a\uFFFDb")},
      {"a sequence cut short", "a\xE2\x82", OLESTR("a\uFFFD\uFFFD")},
      {"an overlong form", "\xC0\xAF", OLESTR("\uFFFD\uFFFD")},
      {"an overlong three-byte form", "\xE0\x80\xAF", OLESTR("\uFFFD\uFFFD\uFFFD")},
      {"an encoded surrogate", "\xED\xA0\x80", OLESTR("\uFFFD\uFFFD\uFFFD")},
      {"past U+10FFFF", "\xF4\x90\x80\x80", OLESTR("\uFFFD\uFFFD\uFFFD\uFFFD")},
      {"a byte that starts nothing", "\xFF", OLESTR("\uFFFD")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), Utf16Text(c.utf16)) << c.what;
  }
}

TEST(Utf8Text, ALoneSurrogateHasNoUtf8Form) {
  // In the third text the second DBFF and the DC00 make a valid pair, so it is the first DBFF that
  // stands alone.
  const Utf16Text cases[] = {
      {OLECHAR{'a'}, static_cast<OLECHAR>(0xD800)},
      {static_cast<OLECHAR>(0xDC00), OLECHAR{'a'}},
      {static_cast<OLECHAR>(0xDBFF), static_cast<OLECHAR>(0xDBFF), static_cast<OLECHAR>(0xDC00)},
  };
  for (const auto& text : cases) {
    std::string utf8 = "left over";
    EXPECT_FALSE(Utf16ToUtf8(text, utf8));
  }
}

TEST(Utf8Text, AFileNameKeepsEveryByteBothWays) {
  // An escaped byte is DC00 plus its value: FF becomes DCFF, and E2 82 becomes DCE2 DC82. In the
  // last row only the 80 is escaped; the NUL and the four-byte sequence after it are decoded as
  // usual, so one bad byte does not change how the rest is read.
  const struct {
    const char* what;
    std::string_view bytes;
    Utf16Text utf16;
    bool wellFormed;
  } cases[] = {
      {"UTF-8", "caf\xC3\xA9", Utf16Text(OLESTR("caf\u00E9")), true},
      {"a byte that starts nothing", "bad\xFF", Utf16Text(OLESTR("bad\xDCFF")), false},
      {"a sequence cut short", "a\xE2\x82", Utf16Text(OLESTR("a\xDCE2\xDC82")), false},
      {"an overlong form", "\xC0\xAF", Utf16Text(OLESTR("\xDCC0\xDCAF")), false},
      {"an encoded surrogate", "\xED\xA0\x80", Utf16Text(OLESTR("\xDCED\xDCA0\xDC80")), false},
      {"a NUL among them", std::string_view("\x80\0\xF0\x9F\x98\x80", 6),
       Utf16Text(
           {static_cast<OLECHAR>(0xDC80), OLECHAR{0}, static_cast<OLECHAR>(0xD83D), static_cast<OLECHAR>(0xDE00)}),
       false},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected value, so a call that left it unset would fail the
    // check.
    bool wellFormed = !c.wellFormed;
    EXPECT_EQ(FileNameToUtf16(c.bytes, &wellFormed), c.utf16) << c.what;
    EXPECT_EQ(wellFormed, c.wellFormed) << c.what;
    std::string back;
    ASSERT_TRUE(Utf16ToFileName(c.utf16, back)) << c.what;
    EXPECT_EQ(back, c.bytes) << c.what;
  }
  // Every byte alone, and after a lead byte that it does not continue.
  for (unsigned byte = 0; byte < 256; ++byte) {
    // E2 announces three bytes and only two are here, so E2 is escaped whatever follows. The
    // second byte stays as it is below 80, and is escaped too from 80 up.
    const std::string bytes = {'\xE2', static_cast<char>(byte)};
    std::string back;
    ASSERT_TRUE(Utf16ToFileName(FileNameToUtf16(bytes), back)) << byte;
    EXPECT_EQ(back, bytes) << byte;
  }
}

TEST(Utf8Text, OnlyTheFormOfANameNamesAFile) {
  // Escapes begin at DC80 because a byte below 80 is well formed by itself. DCC3 DCA9 would give
  // the bytes C3 A9, which FileNameToUtf16 turns into U+00E9; accepting it would let two different
  // texts name the same file.
  const struct {
    const char* what;
    Utf16Text utf16;
  } cases[] = {
      {"a lone surrogate below U+DC80", Utf16Text(OLESTR("a\xDC7F"))},
      {"a lone high surrogate", Utf16Text(OLESTR("a\xD800"))},
      {"escaped bytes that make UTF-8", Utf16Text(OLESTR("\xDCC3\xDCA9"))},
      {"an escaped byte that ends a sequence", Utf16Text(OLESTR("\xDCE2\xDC82\xDCAC"))},
  };
  for (const auto& c : cases) {
    std::string bytes;
    EXPECT_FALSE(Utf16ToFileName(c.utf16, bytes)) << c.what;
  }
}

}  // namespace
}  // namespace corvanta
