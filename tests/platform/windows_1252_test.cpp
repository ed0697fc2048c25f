// SPDX-License-Identifier: MIT
// The conversion to the ANSI code page as MD5 calls it, against the table
// of windows_1252_table.h: every UTF-16 unit alone and in one text, every
// surrogate pair, lone surrogates. On Windows (under Wine) this proves that
// the table is the system's conversion; natively, that the Linux layer
// follows the table.
#include <gtest/gtest.h>

#include <string>

#include "component/platform/platform.h"
#include "component/platform/windows_1252_table.h"

namespace {

using Units = std::basic_string<OLECHAR>;

constexpr unsigned kUnits = 0x10000;

// The byte of `unit` in the table, or -1 for the default character.
int TableByte(unsigned unit) {
  for (const corvanta::windows_1252::Run& run : corvanta::windows_1252::kRuns) {
    if (unit >= run.first && unit - run.first < run.count) {
      return run.byte + static_cast<int>(unit - run.first);
    }
  }
  return -1;
}

struct Conversion {
  int result = 0;
  std::string bytes;
  BOOL usedDefault = FALSE;
};

// Converts as MD5 does (CP_ACP, no flags), into a buffer of exactly the
// text's length, with the given default character or the code page's own.
Conversion Convert(const Units& text, const char* defaultChar = nullptr) {
  Conversion conversion;
  conversion.bytes.assign(text.size(), '\0');
  conversion.usedDefault = 2;
  conversion.result =
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), conversion.bytes.data(),
                          static_cast<int>(conversion.bytes.size()), defaultChar, &conversion.usedDefault);
  return conversion;
}

std::string Expected(const Units& text, char defaultChar = '?') {
  std::string bytes;
  for (const OLECHAR unit : text) {
    const int byte = TableByte(unit);
    bytes.push_back(byte < 0 ? defaultChar : static_cast<char>(byte));
  }
  return bytes;
}

TEST(Windows1252, TheAnsiCodePageIs1252) { EXPECT_EQ(GetACP(), 1252u); }

TEST(Windows1252, TheTableNamesTheDefaultCharacterOfTheCodePage) {
  EXPECT_EQ(corvanta::windows_1252::kDefaultByte, '?');
}

// A few units whose bytes are known apart from the table: the code page's
// own characters, best fits, and units without either.
TEST(Windows1252, KnownUnitsHaveTheirBytes) {
  const struct {
    OLECHAR unit;
    int byte;
  } cases[] = {
      {u'a', 'a'},   {u'?', '?'},   {0x00E9, 0xE9}, {0x0081, 0x81}, {0x20AC, 0x80}, {0x0178, 0x9F}, {0x0100, 'A'},
      {0x0101, 'a'}, {0x011F, 'g'}, {0x0141, 'L'},  {0x0151, 'o'},  {0x03A9, 'O'},  {0xFF21, 'A'},  {0xFF42, 'b'},
      {0x0080, -1},  {0x4E2D, -1},  {0xFF1F, -1},   {0xD800, -1},   {0xDC00, -1},   {0xFFFF, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TableByte(c.unit), c.byte) << std::hex << static_cast<unsigned>(c.unit);
    const Conversion conversion = Convert(Units(1, c.unit));
    EXPECT_EQ(conversion.result, 1) << std::hex << static_cast<unsigned>(c.unit);
    EXPECT_EQ(static_cast<unsigned char>(conversion.bytes[0]), c.byte < 0 ? '?' : c.byte)
        << std::hex << static_cast<unsigned>(c.unit);
  }
}

TEST(Windows1252, EveryUnitAloneConvertsAsTheTableSays) {
  const char hash = '#';
  for (unsigned unit = 0; unit < kUnits; ++unit) {
    const Units text(1, static_cast<OLECHAR>(unit));
    const int byte = TableByte(unit);
    const Conversion plain = Convert(text);
    ASSERT_EQ(plain.result, 1) << std::hex << unit;
    ASSERT_EQ(plain.bytes, Expected(text)) << std::hex << unit;
    ASSERT_EQ(plain.usedDefault, byte < 0 ? TRUE : FALSE) << std::hex << unit;
    // A default character of the caller's own replaces only the units
    // without a byte; a best fit that is "?" would stay "?".
    const Conversion own = Convert(text, &hash);
    ASSERT_EQ(own.result, 1) << std::hex << unit;
    ASSERT_EQ(own.bytes, Expected(text, hash)) << std::hex << unit;
    ASSERT_EQ(own.usedDefault, byte < 0 ? TRUE : FALSE) << std::hex << unit;
  }
}

TEST(Windows1252, AllUnitsInOneText) {
  Units text;
  for (unsigned unit = 0; unit < kUnits; ++unit) {
    text.push_back(static_cast<OLECHAR>(unit));
  }
  const Conversion conversion = Convert(text);
  ASSERT_EQ(conversion.result, static_cast<int>(kUnits));
  EXPECT_EQ(conversion.bytes, Expected(text));
  EXPECT_EQ(conversion.usedDefault, TRUE);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(kUnits), nullptr, 0, nullptr, nullptr),
            static_cast<int>(kUnits));
  // The units that have a byte, alone in one text: no default character.
  Units written;
  for (unsigned unit = 0; unit < kUnits; ++unit) {
    if (TableByte(unit) >= 0) {
      written.push_back(static_cast<OLECHAR>(unit));
    }
  }
  const Conversion all = Convert(written);
  ASSERT_EQ(all.result, static_cast<int>(written.size()));
  EXPECT_EQ(all.bytes, Expected(written));
  EXPECT_EQ(all.usedDefault, FALSE);
}

// Every one of the 1,048,576 surrogate pairs, in one text: each gives the
// default character twice, one for each half.
TEST(Windows1252, EverySurrogatePairGivesTwoDefaultCharacters) {
  Units text;
  text.reserve(2 * 1024 * 1024);
  for (OLECHAR high = 0xD800; high <= 0xDBFF; ++high) {
    for (OLECHAR low = 0xDC00; low <= 0xDFFF; ++low) {
      text.push_back(high);
      text.push_back(low);
    }
  }
  const Conversion conversion = Convert(text);
  ASSERT_EQ(conversion.result, static_cast<int>(text.size()));
  EXPECT_EQ(conversion.bytes, std::string(text.size(), '?'));
  EXPECT_EQ(conversion.usedDefault, TRUE);
  const char hash = '#';
  const Conversion own = Convert(text, &hash);
  ASSERT_EQ(own.result, static_cast<int>(text.size()));
  EXPECT_EQ(own.bytes, std::string(text.size(), '#'));
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr),
            static_cast<int>(text.size()));
}

TEST(Windows1252, SurrogatesInTextsGiveOneDefaultCharacterEach) {
  const struct {
    const char* what;
    Units text;
    const char* bytes;
  } cases[] = {
      {"a pair between letters", Units{u'a', 0xD83D, 0xDE00, u'b'}, "a??b"},
      {"a high surrogate at the end", Units{u'a', 0xD83D}, "a?"},
      {"a low surrogate at the start", Units{0xDE00, u'a'}, "?a"},
      {"a high surrogate before a letter", Units{0xDBFF, u'x', 0x0100}, "?xA"},
      {"two high surrogates, then a low one", Units{0xD800, 0xD800, 0xDC00}, "???"},
      {"a low surrogate before a high one", Units{0xDFFF, 0xD800}, "??"},
      {"a pair before a best fit", Units{0xD83D, 0xDE00, 0x011F}, "??g"},
  };
  for (const auto& c : cases) {
    const Conversion conversion = Convert(c.text);
    EXPECT_EQ(conversion.result, static_cast<int>(c.text.size())) << c.what;
    EXPECT_EQ(conversion.bytes, c.bytes) << c.what;
    EXPECT_EQ(conversion.bytes, Expected(c.text)) << c.what;
    EXPECT_EQ(conversion.usedDefault, TRUE) << c.what;
  }
}

}  // namespace
