// SPDX-License-Identifier: MIT
#include "operations/string_digest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "support/engine_support.h"

// Every allocation of this test program is counted while `counting` is on.
namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* Allocate(std::size_t size) {
  if (counting) {
    ++allocations;
  }
  return std::malloc(size == 0 ? 1 : size);
}

// Out of line, so that the compiler does not pair the replaced operators
// with malloc and free.
[[gnu::noinline]] void Release(void* memory) { std::free(memory); }
}  // namespace

void* operator new(std::size_t size) {
  void* memory = Allocate(size);
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  return memory;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* memory) noexcept { Release(memory); }
void operator delete[](void* memory) noexcept { Release(memory); }
void operator delete(void* memory, std::size_t) noexcept { Release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { Release(memory); }

namespace corvanta {
namespace {

using testing::Ascii;
using testing::ErrorOf;
using testing::OleText;
using testing::RegisterTexts;
using Strings = std::vector<std::string>;
using Utf16 = std::basic_string<OLECHAR>;

Utf16 Letters(std::size_t count) { return Utf16(count, u'a'); }

Utf16 Joined(Utf16 head, const Utf16& tail) {
  head.append(tail);
  return head;
}

TEST(StringDigest, KnownTexts) {
  const struct {
    Utf16 text;
    const char* digest;
  } cases[] = {
      {OleText(""), "E9800998D41D8CD9"},
      {OleText("a"), "31C399E20CC175B9"},
      {OleText("abc"), "D6963F7D90015098"},
      {OleText("message digest"), "525A2F31F96B697D"},
      {OleText("abcdefghijklmnopqrstuvwxyz"), "7DFB496CC3FCD3D7"},
      {Letters(55), "35855295EF1772B6"},
      {Letters(56), "4C6C19703B0C8AC7"},
      {Letters(57), "4EBD21B6652B906D"},
      {Letters(63), "550606BEB06521F3"},
      {Letters(64), "5A4A0363014842D4"},
      {Letters(65), "CB859ADAC743A45E"},
      {Letters(119), "E75F6DAB8A7BD073"},
      {Letters(120), "C75FF5055F61C0CC"},
      {Letters(121), "B14CA038F6ACFCA2"},
      {Letters(127), "A287641F020406E1"},
      {Letters(128), "93D02180E510683B"},
      {Letters(32767), "0E26DBCFF92977CA"},
  };
  DigestObject object;
  for (const auto& c : cases) {
    EXPECT_EQ(Ascii(MD5(object, c.text)), c.digest) << c.text.size() << " characters";
  }
}

TEST(StringDigest, TextsOfAboutHalfAKilobyteConvertWhole) {
  // Around 512 converted bytes a short text's conversion gives way to a
  // long one's; "\u20AC" (the euro sign) is byte 0x80 in Windows-1252.
  const Utf16 euro(1, u'\u20AC');
  const struct {
    Utf16 text;
    const char* digest;
  } cases[] = {
      {Letters(511), "F4417CCF3BA3485F"},        {Letters(512), "99BD122456907396"},
      {Letters(513), "F539768B6649C3E8"},        {Letters(1000), "BA86600CCABE45DC"},
      {Letters(511) + euro, "6CC4AA1B3851522F"}, {Letters(512) + euro, "0AB2A42F4BDD6818"},
      {euro + Letters(600), "7E7FD85C5E861AEC"},
  };
  DigestObject object;
  for (const auto& c : cases) {
    EXPECT_EQ(Ascii(MD5(object, c.text)), c.digest) << c.text.size() << " characters";
  }
}

TEST(StringDigest, LeavesTheRegistersOfTheDigest) {
  DigestObject object;
  MD5(object, OleText("abc"));
  EXPECT_EQ(RegisterTexts(object), (Strings{"-1739587184", "-1336946116", "2101319382", "1920983336"}));
  MD5(object, TextView());
  EXPECT_EQ(RegisterTexts(object), (Strings{"-645128748", "78774415", "-1744207639", "2118318316"}));
  EXPECT_EQ(object.TotalBytes, 64);
}

TEST(StringDigest, DiscardsADigestUnderWayAndRepeats) {
  const std::vector<std::uint8_t> junk(100, 7);
  DigestObject object;
  const auto first = Ascii(MD5(object, OleText("message digest")));
  object.MD5Init();
  object.MD5Update(100, testing::View(junk));
  EXPECT_EQ(Ascii(MD5(object, OleText("message digest"))), first);
  object.TotalBytes = -5;
  EXPECT_EQ(Ascii(MD5(object, OleText("message digest"))), first);
}

TEST(StringDigest, MoreThan32767ConvertedBytesFailWithError6BeforeFinal) {
  DigestObject object;
  EXPECT_EQ(ErrorOf([&] { MD5(object, Letters(32768)); }), 6);
  // MD5Final never ran: the count is that of the text, not a multiple of 64 plus padding.
  EXPECT_EQ(object.TotalBytes, 32768);
  EXPECT_EQ(ErrorOf([&] { MD5(object, Letters(100000)); }), 6);
  EXPECT_EQ(object.TotalBytes, 100000);
  // The next call starts afresh.
  EXPECT_EQ(Ascii(MD5(object, OleText("abc"))), "D6963F7D90015098");
}

// Texts whose converted bytes fill the 32,767 that one MD5Update takes,
// ASCII and not: each is digested without a single allocation.
TEST(StringDigest, TheLongestAcceptedTextsNeedNoAllocation) {
  const Utf16 e(1, u'\u00E9');  // byte 0xE9
  const struct {
    const char* what;
    Utf16 text;
    const char* digest;
  } cases[] = {
      {"32,767 letters", Letters(32767), "0E26DBCFF92977CA"},
      {"32,766 letters and a letter above 0x7F", Joined(Letters(32766), e), "B29942189D181AF4"},
      {"32,767 letters above 0x7F", Utf16(32767, u'\u00E9'), "50F14DA0BF8BBE3F"},
      {"one letter, then 32,766 euro signs", Joined(OleText("a"), Utf16(32766, u'\u20AC')), "E6C4BBBD9BEF6A52"},
      {"1,000 letters above 0x7F, then 31,767 ASCII", Joined(Utf16(1000, u'\u00E9'), Letters(31767)),
       "38B5B39BC3E2DAA3"},
      {"1 KiB of ASCII", Letters(1024), "8C6AC89FC9A34CFC"},
      {"the empty text", Utf16(), "E9800998D41D8CD9"},
  };
  DigestObject object;
  for (const auto& c : cases) {
    allocations = 0;
    counting = true;
    const DigestText digest = MD5(object, c.text);
    counting = false;
    EXPECT_EQ(Ascii(digest), c.digest) << c.what;
    EXPECT_EQ(allocations, 0) << c.what;
  }
}

// Past 32,767 converted bytes MD5Update fails with error 6, and the object
// holds what MD5Update leaves of exactly those bytes, however the text
// starts and wherever its conversion first grows past the limit.
TEST(StringDigest, TextsTooLongFailWithTheStateThatMD5UpdateLeaves) {
  const Utf16 e(1, u'\u00E9');
  const Utf16 cases[] = {
      Letters(32768),          Letters(32767) + e, e + Letters(32767),
      Utf16(40000, u'\u00E9'), Letters(70000),     Utf16(65535, u'\u4E2D'),
  };
  for (const Utf16& text : cases) {
    DigestObject object;
    MD5(object, OleText("abc"));
    EXPECT_EQ(ErrorOf([&] { MD5(object, text); }), 6) << text.size() << " characters";
    DigestObject expected;
    MD5(expected, OleText("abc"));
    expected.MD5Init();
    const AnsiText bytes(text);
    EXPECT_EQ(ErrorOf([&] { expected.MD5Update(bytes.Length(), bytes.Bytes()); }), 6);
    EXPECT_EQ(object.Registers, expected.Registers) << text.size() << " characters";
    EXPECT_EQ(object.TotalBytes, expected.TotalBytes) << text.size() << " characters";
    EXPECT_EQ(object.BlockBuffer, expected.BlockBuffer) << text.size() << " characters";
  }
}

TEST(StringDigest, ConvertsToWindows1252) {
  const struct {
    const char* what;
    Utf16 text;
    const char* digest;
  } cases[] = {
      // "café €" is the bytes 63 61 66 E9 20 80.
      {"characters above 0x7F", OLESTR("caf\u00E9 \u20AC"), "5075EC9B22601339"},
      {"a long run of ASCII, then characters above 0x7F, then ASCII",
       Joined(Letters(200), Joined(OLESTR("caf\u00E9 \u20AC"), Utf16(100, u'b'))), "4A5689C65D5892A3"},
      {"a character outside the code page", OLESTR("\u4E2D"), "2671125AD1457B72"},
      // The platform's best fit: "\u011F" is "g", "\uFF21\uFF22" (fullwidth) "AB".
      {"a letter that the code page writes by best fit", OLESTR("\u011F"), "E533D8DCB2F5FF47"},
      {"fullwidth letters", OLESTR("\uFF21\uFF22"), "DE262D4CB86FC6B0"},
      {"a lone surrogate", Utf16{u'a', static_cast<OLECHAR>(0xD800), u'b'}, "9D896EA20166D849"},
      {"an embedded NUL", Utf16(OLESTR("a\0b"), 3), "3F6B764770350F60"},
      {"controls that keep their bytes", OLESTR("\u009D\u0081"), "15B98EA7D1EF8F95"},
  };
  DigestObject object;
  for (const auto& c : cases) {
    EXPECT_EQ(Ascii(MD5(object, c.text)), c.digest) << c.what;
  }
}

// A character outside the Basic Multilingual Plane is a surrogate pair,
// which the platform's conversion writes as one "?" for each half: "a??b".
TEST(StringDigest, SurrogatePairConvertsAsThePlatformDoes) {
  DigestObject object;
  EXPECT_EQ(Ascii(MD5(object, OLESTR("a\U0001F600b"))), "9DF5BAA55C04ABB6");
}

TEST(StringDigest, StringToAnsiBytesGivesOneElementPerByteFromIndex0) {
  const AnsiText bytes = StringToAnsiBytes(OLESTR("\u00E9x\u4E2D"));
  ASSERT_EQ(bytes.Length(), 3);
  const ByteArray array = bytes.Bytes();
  EXPECT_EQ(array.LowerBound(), 0);
  EXPECT_EQ(array.At(0), 0xE9);
  EXPECT_EQ(array.At(1), 'x');
  EXPECT_EQ(array.At(2), '?');
  EXPECT_EQ(ErrorOf([&] { array.At(3); }), 9);
  EXPECT_EQ(StringToAnsiBytes(TextView()).Length(), 0);
  EXPECT_EQ(StringToAnsiBytes(Letters(5000)).Length(), 5000);
}

}  // namespace
}  // namespace corvanta
