// SPDX-License-Identifier: MIT
#include "operations/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "component/runtime/ansi_text.h"
#include "component/runtime/utf8_text.h"
#include "support/standard_support.h"

namespace corvanta {
namespace {

using testing::DescriptionOf;
using testing::ErrorRaisedBy;
using testing::Hex;

// Encodes UTF-16 text through EncodedText and checks the resulting bytes in two forms: BytesHex
// spells them out, so a failure shows which byte differs, and DigestOfText hashes them, which
// suits texts too long to write down and ties the encoding to the MD5 digest taken of it.
// EncodingNamed, which turns a name into a TextEncoding, is checked apart from the conversion,
// errors included. The tests share no state and may run in any order.
std::string DigestOfText(TextView text, TextEncoding encoding) {
  const EncodedText bytes(text, encoding);
  return Hex(StandardDigestOf(bytes.Bytes()));
}

std::string BytesHex(TextView text, TextEncoding encoding) {
  // The encoded text is a named object so that it outlives the loop below, and with it whatever
  // Bytes() refers to.
  const EncodedText encoded(text, encoding);
  std::string hex;
  for (const std::uint8_t byte : encoded.Bytes()) {
    // The high half comes first: byte 0xE2 gives 'e' and then '2'. Both indexes stay within 0 to
    // 15 because the byte is unsigned.
    hex += "0123456789abcdef"[byte >> 4];
    hex += "0123456789abcdef"[byte & 15];
  }
  return hex;
}

TEST(TextEncoding, KnowsItsNamesInAnyCase) {
  const struct {
    const OLECHAR* name;
    TextEncoding encoding;
  } cases[] = {
      {OLESTR("utf-8"), TextEncoding::Utf8},
      {OLESTR("UTF-8"), TextEncoding::Utf8},
      {OLESTR("Utf-16LE"), TextEncoding::Utf16Le},
      {OLESTR("utf-16be"), TextEncoding::Utf16Be},
      {OLESTR("Windows-1252"), TextEncoding::Windows1252},
      {OLESTR("ANSI"), TextEncoding::Ansi},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodingNamed(c.name), c.encoding);
  }
}

TEST(TextEncoding, AnUnknownNameIsError5NamingTheArgument) {
  // Near misses: a dropped hyphen, no name at all, a name outside the list and a trailing space.
  // The lookup neither trims its argument nor falls back to a default.
  for (const OLECHAR* name : {OLESTR("utf8"), OLESTR(""), OLESTR("latin-1"), OLESTR("utf-8 ")}) {
    const RuntimeError error = ErrorRaisedBy([&] { EncodingNamed(name); });
    EXPECT_EQ(error.Number(), ErrorNumber::InvalidProcedureCall);
    const std::string description = DescriptionOf(error);
    const TextView given(name);
    // Copying each unit into a char loses nothing, as these names are ASCII. The empty name must
    // still be quoted, as Encoding "".
    EXPECT_NE(description.find("Encoding \"" + std::string(given.begin(), given.end()) + "\""), std::string::npos)
        << description;
    EXPECT_NE(description.find("utf-8, utf-16le, utf-16be, windows-1252, ansi"), std::string::npos) << description;
  }
  // The second argument replaces the word "Encoding" in the description, so a caller with several
  // encoding arguments can say which one was wrong.
  const RuntimeError error = ErrorRaisedBy([] { EncodingNamed(OLESTR("x"), "KeyEncoding"); });
  EXPECT_NE(DescriptionOf(error).find("KeyEncoding \"x\""), std::string::npos) << DescriptionOf(error);
}

TEST(TextEncoding, Utf8OfTheRfc1321TextsAndOfMuneca) {
  EXPECT_EQ(DigestOfText(OLESTR(""), TextEncoding::Utf8), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(DigestOfText(OLESTR("abc"), TextEncoding::Utf8), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(DigestOfText(OLESTR("message digest"), TextEncoding::Utf8), "f96b697d7cb7938d525a2f31aaf161d0");
  EXPECT_EQ(DigestOfText(OLESTR("mu\u00F1eca"), TextEncoding::Utf8), "ea07bec1f37f4b56ebe368355d1c058f");
}

// "Añ€😀" in the UTF encodings; "Añ€" in the code pages, where € is 0x80.
TEST(TextEncoding, ATextInEachEncoding) {
  // The last two units before the terminating 0 are one character, U+1F600: 0x10000 + (0x3D << 10)
  // + 0x200. UTF-8 writes it as four bytes, and UTF-16 keeps both units, each in its own byte
  // order.
  const OLECHAR text[] = {u'A', 0x00F1, 0x20AC, 0xD83D, 0xDE00, 0};
  EXPECT_EQ(BytesHex(text, TextEncoding::Utf8), "41c3b1e282acf09f9880");
  EXPECT_EQ(DigestOfText(text, TextEncoding::Utf8), "4c165b9ba72c9d477026a871d59deeb6");
  EXPECT_EQ(BytesHex(text, TextEncoding::Utf16Le), "4100f100ac203dd800de");
  EXPECT_EQ(DigestOfText(text, TextEncoding::Utf16Le), "87978975224d0229dcf19d8e90c8baf3");
  EXPECT_EQ(BytesHex(text, TextEncoding::Utf16Be), "004100f120acd83dde00");
  EXPECT_EQ(DigestOfText(text, TextEncoding::Utf16Be), "cf58127766281885c6e58a69b90995cf");
  // Three units stop before the surrogate pair, which has no byte in Windows-1252.
  const TextView western(text, 3);
  EXPECT_EQ(BytesHex(western, TextEncoding::Windows1252), "41f180");
  EXPECT_EQ(DigestOfText(western, TextEncoding::Windows1252), "c785b85646014ca4403a2960614ec134");
  // "ansi" depends on the active code page, so its digest is fixed in advance only where that page
  // is 1252.
  if (GetACP() == 1252) {
    EXPECT_EQ(DigestOfText(western, TextEncoding::Ansi), "c785b85646014ca4403a2960614ec134");
  }
}

// "ansi" gives exactly the bytes that the class MD5 digests, characters
// outside the code page included.
TEST(TextEncoding, AnsiIsTheConversionOfTheClassMd5) {
  const OLECHAR text[] = {u'a', 0x0100, 0x011F, 0x03A9, 0xFF21, 0xD83D, 0xDE00, 0x20AC, 0};
  const AnsiText md5Bytes(text);
  const EncodedText encoded(text, TextEncoding::Ansi);
  // This must stop the test on a mismatch: std::equal below takes its length from the encoded
  // bytes alone and would read past the end of a shorter md5Bytes.
  ASSERT_EQ(encoded.Bytes().size(), static_cast<std::size_t>(md5Bytes.Length()));
  EXPECT_TRUE(std::equal(encoded.Bytes().begin(), encoded.Bytes().end(), md5Bytes.Data()));
}

TEST(TextEncoding, ALoneSurrogateBecomesTheReplacementCharacter) {
  // U+FFFD is ef bf bd in UTF-8, fd ff in UTF-16LE and ff fd in UTF-16BE. Each unpaired unit gives
  // one of its own, so a reversed pair gives two. In D800 D83D DE00 only the first unit is
  // replaced, and the valid pair after it must survive.
  const struct {
    const char* what;
    Utf16Text text;
    const char* utf8;
    const char* utf16le;
    const char* utf16be;
  } cases[] = {
      {"a high one in the middle", {u'a', 0xD800, u'b'}, "61efbfbd62", "6100fdff6200", "0061fffd0062"},
      {"a high one at the end", {u'a', 0xDBFF}, "61efbfbd", "6100fdff", "0061fffd"},
      {"a low one first", {0xDC00, u'a'}, "efbfbd61", "fdff6100", "fffd0061"},
      {"a pair the wrong way round", {0xDE00, 0xD83D}, "efbfbdefbfbd", "fdfffdff", "fffdfffd"},
      {"a high one before a pair", {0xD800, 0xD83D, 0xDE00}, "efbfbdf09f9880", "fdff3dd800de", "fffdd83dde00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BytesHex(c.text, TextEncoding::Utf8), c.utf8) << c.what;
    EXPECT_EQ(BytesHex(c.text, TextEncoding::Utf16Le), c.utf16le) << c.what;
    EXPECT_EQ(BytesHex(c.text, TextEncoding::Utf16Be), c.utf16be) << c.what;
  }
  EXPECT_EQ(DigestOfText(Utf16Text{u'a', 0xD800, u'b'}, TextEncoding::Utf8), "ff6405018d5ab2642e35fdba389b7c51");
}

// Far past the 32,767 bytes that one MD5Update takes.
TEST(TextEncoding, TakesTextsOfAnyLength) {
  const Utf16Text text(100000, u'a');
  // The letter 'a' is the single byte 0x61 in all three encodings, so one digest serves them all.
  for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Windows1252, TextEncoding::Ansi}) {
    EXPECT_EQ(DigestOfText(text, encoding), "1af6d6f2f682f76f80e606aeaaee1680");
  }
  // Two bytes for each of the 100,000 units.
  EXPECT_EQ(EncodedText(text, TextEncoding::Utf16Be).Bytes().size(), 200000u);
}

// Texts whose bytes end just within, at and just past what a short text
// keeps in the object itself, and far past it, in each UTF encoding.
TEST(TextEncoding, TextsAroundTheShortLengthInEachUtfEncoding) {
  const struct {
    OLECHAR unit;
    const char* utf8;
    const char* utf16le;
    const char* utf16be;
  } characters[] = {{u'a', "61", "6100", "0061"}, {0x00E9, "c3a9", "e900", "00e9"}, {0x20AC, "e282ac", "ac20", "20ac"}};
  for (const auto& c : characters) {
    // The counts put byte lengths on both sides of 64 for each character width: 63, 64 and 65 at
    // one byte, 31 to 33 at two (62, 64, 66), and 21 and 22 at three (63, 66).
    for (const std::size_t count : {1u, 21u, 22u, 31u, 32u, 33u, 63u, 64u, 65u, 200u}) {
      const Utf16Text text(count, c.unit);
      std::string utf8;
      std::string utf16le;
      std::string utf16be;
      // The expected hex is the character's own bytes repeated, so a character lost or cut at a
      // length boundary shows up as a difference.
      for (std::size_t i = 0; i < count; ++i) {
        utf8 += c.utf8;
        utf16le += c.utf16le;
        utf16be += c.utf16be;
      }
      EXPECT_EQ(BytesHex(text, TextEncoding::Utf8), utf8)
          << count << " of U+" << std::hex << static_cast<unsigned>(c.unit);
      EXPECT_EQ(BytesHex(text, TextEncoding::Utf16Le), utf16le)
          << count << " of U+" << std::hex << static_cast<unsigned>(c.unit);
      EXPECT_EQ(BytesHex(text, TextEncoding::Utf16Be), utf16be)
          << count << " of U+" << std::hex << static_cast<unsigned>(c.unit);
    }
  }
}

}  // namespace
}  // namespace corvanta
