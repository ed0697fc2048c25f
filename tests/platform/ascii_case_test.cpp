// SPDX-License-Identifier: MIT
// The one comparison of names without regard to case, which dispatch, the
// text encodings and the conversion to a boolean share.
#include "component/platform/ascii_case.h"

#include <gtest/gtest.h>

#include <string_view>

namespace corvanta {
namespace {

struct Comparison {
  const OLECHAR* text;
  std::string_view name;
  bool equal;
};

// The characters beside the letters ('@', '[', '`', '{') and letters past
// ASCII ('\u00C4', and '\u0161', whose low byte is 'a') stay as they are.
const Comparison kComparisons[] = {
    {OLESTR("MD5Update"), "MD5Update", true},
    {OLESTR("md5update"), "MD5Update", true},
    {OLESTR("MD5UPDATE"), "md5update", true},
    {OLESTR("InputLen"), "inputlen", true},
    {OLESTR(""), "", true},
    {OLESTR("MD5Updat"), "MD5Update", false},
    {OLESTR("MD5Updates"), "MD5Update", false},
    {OLESTR(""), "a", false},
    {OLESTR("@"), "`", false},
    {OLESTR("["), "{", false},
    {OLESTR("`"), "@", false},
    {OLESTR("\u00C4"), "\xE4", false},
    {OLESTR("\u0161"), "a", false},
    {OLESTR("\u0141"), "A", false},
    {OLESTR("utf-8"), "UTF_8", false},
};

TEST(AsciiCase, FoldsOnlyTheLettersAToZ) {
  for (const Comparison& c : kComparisons) {
    const std::basic_string_view<OLECHAR> text(c.text);
    EXPECT_EQ(EqualsIgnoringCase(text, c.name), c.equal) << c.name;
    EXPECT_EQ(EqualsIgnoringCase(c.text, c.name), c.equal) << c.name;
  }
}

// A counted text is compared over its whole length, zeros included; a
// zero-terminated one ends at its first zero, and a null one matches no
// name, not even the empty one.
TEST(AsciiCase, TakesCountedAndZeroTerminatedTexts) {
  const OLECHAR withZero[] = {'t', 'r', 'u', 'e', 0, 'x'};
  EXPECT_FALSE(EqualsIgnoringCase(std::basic_string_view<OLECHAR>(withZero, 6), "true"));
  EXPECT_TRUE(EqualsIgnoringCase(std::basic_string_view<OLECHAR>(withZero, 4), "true"));
  EXPECT_TRUE(EqualsIgnoringCase(withZero, "TRUE"));
  EXPECT_FALSE(EqualsIgnoringCase(static_cast<const OLECHAR*>(nullptr), ""));
  EXPECT_TRUE(EqualsIgnoringCase(std::basic_string_view<OLECHAR>(), ""));
}

}  // namespace
}  // namespace corvanta
