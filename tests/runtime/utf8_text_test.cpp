#include "component/runtime/utf8_text.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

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
  const Utf16Text withNul(OLESTR("a\0b"), 3);
  EXPECT_EQ(Utf8ToUtf16(std::string_view("a\0b", 3)), withNul);
}

TEST(Utf8Text, EachByteOfAMalformedSequenceBecomesAReplacementCharacter) {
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

}  // namespace
}  // namespace corvanta
