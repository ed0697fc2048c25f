// SPDX-License-Identifier: MIT
// The members of IDigest called through the vtable of an object that the
// platform created: the RFC 1321 examples through every way in, texts in
// each encoding, the RFC 2202 examples of HMAC-MD5, Uppercase, Bytes,
// Base64 and TotalBytes, and each error of the texts and arrays with the
// object's state as it was before the failing call.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "digest_support.h"

namespace corvanta::client {
namespace {

// Drives one digest object per test: the fixture creates it anew in SetUp, and the helpers check
// the status of a call and hand back its result as plain text or a number. Two paths are set
// against each other. The one-call members take a whole input, while Update and UpdateText gather
// a message that Finish digests and clears and Reset discards. Expected values are either fixed
// digests or the result of the other path on the same bytes. The later tests snapshot the object's
// state around calls that must fail, then finish the interrupted message to show that it survived.
class DigestMembers : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CreateDigest(object_), S_OK); }

  // The length is passed explicitly, so the text's own size decides how much is hashed, not a
  // terminator. The status check is an EXPECT because gtest's ASSERT macros cannot be used in a
  // function that returns a value.
  std::string HashText(const std::wstring& text, const wchar_t* encoding = L"utf-8") {
    Bstr value(text.c_str(), static_cast<UINT>(text.size()));
    Bstr name(encoding);
    Bstr digest;
    EXPECT_EQ(object_->HashText(value.Get(), name.Get(), digest.Out()), S_OK) << Ascii(text);
    return Ascii(digest);
  }

  std::string HashBytes(const Variant& bytes) {
    Bstr digest;
    EXPECT_EQ(object_->HashBytes(bytes.Get(), digest.Out()), S_OK);
    return Ascii(digest);
  }

  std::string Finish() {
    Bstr digest;
    EXPECT_EQ(object_->Finish(digest.Out()), S_OK);
    return Ascii(digest);
  }

  double TotalBytes() {
    // Starts at -1, which is no possible count, so a getter that returned S_OK without writing
    // would still fail the caller's comparison.
    double total = -1;
    EXPECT_EQ(object_->get_TotalBytes(&total), S_OK);
    return total;
  }

  Ref<IDigest> object_;
};

// Widens char by char without decoding, so it is right only for ASCII input. There one character
// is also one byte in UTF-8, which the callers' comparisons rely on.
std::wstring Wide(const std::string& text) { return {text.begin(), text.end()}; }

TEST_F(DigestMembers, Rfc1321ThroughHashTextAndHashBytes) {
  for (const TextVector& v : kRfc1321Vectors) {
    const std::vector<std::uint8_t> bytes = BytesOf(v.text);
    EXPECT_EQ(HashText(Wide(v.text)), v.digest) << v.text;
    EXPECT_EQ(HashBytes(ByteArrayVariant(bytes)), v.digest) << v.text;
    // The lower bound of an array is only its numbering. Bounds 0, 1 and -7 over the same bytes
    // must give one digest, so an implementation that assumed a start at 0 would fail here.
    EXPECT_EQ(HashBytes(ByteArrayVariant(bytes, 1)), v.digest) << v.text << " from index 1";
    EXPECT_EQ(HashBytes(ByteArrayVariant(bytes, -7)), v.digest) << v.text << " from index -7";
    // Widens each byte to a LONG, giving an array whose elements are separate numbers instead of
    // packed bytes.
    std::vector<LONG> numbers(bytes.begin(), bytes.end());
    EXPECT_EQ(HashBytes(NumberArrayVariant(numbers)), v.digest) << v.text << " as variants";
    EXPECT_EQ(HashBytes(NumberArrayVariant(numbers, 5)), v.digest) << v.text << " as variants from index 5";
  }
  // A null text is the empty one.
  BSTR none = nullptr;
  Bstr digest;
  ASSERT_EQ(object_->HashText(none, Utf8(), digest.Out()), S_OK);
  EXPECT_EQ(Ascii(digest), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(HashBytes(Variant()), "d41d8cd98f00b204e9800998ecf8427e") << "Empty";
}

// Each example fed in pieces of 1, 2, 3, ... bytes, alternating the ways
// in: a byte array from index 1, an array of variants, a text.
TEST_F(DigestMembers, Rfc1321ThroughUpdateInUnevenPieces) {
  for (const TextVector& v : kRfc1321Vectors) {
    const std::string text = v.text;
    // Gives this example a clean start even if an earlier one failed an EXPECT and left bytes
    // behind.
    ASSERT_EQ(object_->Reset(), S_OK);
    std::size_t at = 0;
    // The 14 bytes of "message digest" go in as "m", "es", "sag", "e di", "gest": byte array,
    // variants, text, byte array, variants. In an 80-byte text the first ten pieces end at 55 and
    // the eleventh at 66, so that piece straddles the edge of MD5's 64-byte block.
    for (std::size_t piece = 1, way = 0; at < text.size(); ++piece, ++way) {
      const std::string part = text.substr(at, piece);
      // Advances by what was really taken, since substr clips the last piece. Adding the piece
      // length instead would overshoot the end and break the count checked below.
      at += part.size();
      switch (way % 3) {
        case 0:
          ASSERT_EQ(object_->Update(ByteArrayVariant(BytesOf(part), 1).Get()), S_OK);
          break;
        case 1: {
          const std::vector<std::uint8_t> bytes = BytesOf(part);
          ASSERT_EQ(object_->Update(NumberArrayVariant(std::vector<LONG>(bytes.begin(), bytes.end())).Get()), S_OK);
          break;
        }
        default: {
          Bstr value(Wide(part).c_str());
          Bstr encoding(L"UTF-8");
          ASSERT_EQ(object_->UpdateText(value.Get(), encoding.Get()), S_OK);
          break;
        }
      }
      // Checked after each piece, so a way in that miscounts is caught at once and not only by the
      // final digest. Characters can stand for bytes because the texts are ASCII.
      EXPECT_EQ(TotalBytes(), static_cast<double>(at)) << v.text;
    }
    // Both forms of nothing must succeed with a message already under way and leave its digest as
    // it was.
    ASSERT_EQ(object_->Update(Variant().Get()), S_OK) << "Empty adds nothing";
    ASSERT_EQ(object_->Update(ByteArrayVariant({}).Get()), S_OK) << "an empty array adds nothing";
    EXPECT_EQ(Finish(), v.digest) << v.text;
    EXPECT_EQ(TotalBytes(), 0.0) << "Finish starts a new message";
  }
  // Finish again is the empty message's digest.
  EXPECT_EQ(Finish(), "d41d8cd98f00b204e9800998ecf8427e");
}

// Streams "ab", runs the three one-call members, then streams "c". The digest at the end is that
// of "abc", which holds only if those members keep their working state apart from the streamed
// message.
TEST_F(DigestMembers, OneCallMembersLeaveTheStreamedMessage) {
  Bstr ab(L"ab");
  ASSERT_EQ(object_->UpdateText(ab.Get(), Utf8()), S_OK);
  EXPECT_EQ(HashText(L"message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
  EXPECT_EQ(HashBytes(ByteArrayVariant(BytesOf("xyz"))), "d16fb36f0911f878998c136191af705e");
  Bstr digest;
  ASSERT_EQ(object_->Hmac(TextVariant(L"Jefe").Get(), TextVariant(L"what do ya want for nothing?").Get(), Utf8(),
                          digest.Out()),
            S_OK);
  // Only "ab" is counted. The inputs of HashText, HashBytes and Hmac are not part of the stream.
  EXPECT_EQ(TotalBytes(), 2.0);
  Bstr c(L"c");
  ASSERT_EQ(object_->UpdateText(c.Get(), Utf8()), S_OK);
  EXPECT_EQ(Finish(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(DigestMembers, MunecaInUtf8) {
  // The n with tilde becomes the two bytes C3 B1, so six characters are digested as seven bytes.
  // The second call differs only in the case of the encoding name.
  EXPECT_EQ(HashText(L"mu\u00F1eca"), "ea07bec1f37f4b56ebe368355d1c058f");
  EXPECT_EQ(HashText(L"mu\u00F1eca", L"Utf-8"), "ea07bec1f37f4b56ebe368355d1c058f");
}

// "café €" and a text with a character beyond the BMP and a lone surrogate,
// in every encoding; names are read without regard to case.
TEST_F(DigestMembers, TextsInEachEncoding) {
  // "café €" is 9 bytes in UTF-8, 12 in either UTF-16 form and 6 in Windows-1252, where the euro
  // sign is the byte 80. The ANSI row expects the same digest as the Windows-1252 row. Lone
  // surrogates are joined on as wchar_t values because C++ does not allow them as universal
  // character names in a literal.
  const struct {
    std::wstring text;
    const wchar_t* encoding;
    const char* digest;
  } cases[] = {
      {L"caf\u00E9 \u20AC", L"utf-8", "dbc9e678d340fe742ac6184cbd21a9ff"},
      {L"caf\u00E9 \u20AC", L"UTF-16LE", "3dacab4dca4531954e5bf3b3d9f8c8a9"},
      {L"caf\u00E9 \u20AC", L"utf-16be", "fa38f00afd611ec2473fb6fd35f18f07"},
      {L"caf\u00E9 \u20AC", L"Windows-1252", "22601339bb7cc8fb5075ec9b37704e30"},
      {L"caf\u00E9 \u20AC", L"ANSI", "22601339bb7cc8fb5075ec9b37704e30"},
      {L"caf\u00E9 \u20AC \U0001F600", L"utf-8", "bfcfeef833ec27a69eab2421b89689da"},
      {L"caf\u00E9 \u20AC \U0001F600", L"utf-16le", "ab4f759b65b02031bcadfcba8cd1f48d"},
      {L"caf\u00E9 \u20AC \U0001F600", L"utf-16be", "715d2152b0c829967f9d47aa3bb4012e"},
      // A lone surrogate is U+FFFD in the UTF encodings.
      {std::wstring(L"a") + wchar_t(0xD800) + L"b", L"utf-8", "ff6405018d5ab2642e35fdba389b7c51"},
      {std::wstring(L"a") + wchar_t(0xDC00) + L"b", L"utf-16le", "282b743f0e572bf22d391b8091638d62"},
      {std::wstring(L"a") + wchar_t(0xD800) + L"b", L"utf-16be", "1055454cf125cc20ac8a15e0330ed71b"},
  };
  // Runs each row through the one-call path and the streamed path. Finish empties the message, so
  // a row does not carry over into the next.
  for (const auto& c : cases) {
    EXPECT_EQ(HashText(c.text, c.encoding), c.digest) << Ascii(c.encoding);
    Bstr text(c.text.c_str(), static_cast<UINT>(c.text.size()));
    Bstr encoding(c.encoding);
    ASSERT_EQ(object_->UpdateText(text.Get(), encoding.Get()), S_OK);
    EXPECT_EQ(Finish(), c.digest) << "UpdateText in " << Ascii(c.encoding);
  }
}

// A string of an odd number of bytes, as ChrB and MidB make them: whole in
// utf-16le, error 5 naming the argument and its length elsewhere.
TEST_F(DigestMembers, AStringOfAnOddLengthIsWholeInUtf16LeAndError5Elsewhere) {
  // SysAllocStringByteLen copies the bytes unconverted and records their number, so the string can
  // have a length that is no multiple of two. SysStringLen would report 1 for the three bytes of
  // "abc".
  const auto byteString = [](const std::string& bytes) {
    return SysAllocStringByteLen(bytes.data(), static_cast<UINT>(bytes.size()));
  };
  Bstr abc;
  *abc.Out() = byteString("abc");
  Bstr utf16le(L"utf-16le");
  Bstr digest;
  // UTF-16LE is the byte order such a string already has in memory, so 61 62 63 are digested as
  // they stand, the last odd byte included. The result is the ordinary digest of "abc".
  ASSERT_EQ(object_->HashText(abc.Get(), utf16le.Get(), digest.Out()), S_OK);
  EXPECT_EQ(Ascii(digest), "900150983cd24fb0d6963f7d28e17f72");
  Bstr replacedThenX;
  *replacedThenX.Out() = byteString("\x3D\xD8x");
  // The bytes 3D D8 78 are the high surrogate D83D and a single byte. Half a unit cannot complete
  // the pair, so the surrogate becomes FD FF at once and the byte 78 follows, three bytes in all
  // with nothing left waiting.
  ASSERT_EQ(object_->UpdateText(replacedThenX.Get(), utf16le.Get()), S_OK);
  EXPECT_EQ(TotalBytes(), 3.0);
  // The order in which the two arguments are evaluated is unspecified. It does not matter here
  // because HashBytes leaves the streamed message alone.
  EXPECT_EQ(Finish(), HashBytes(ByteArrayVariant({0xFD, 0xFF, 'x'})));
  Variant key;
  V_VT(key.Mutable()) = VT_BSTR;
  V_BSTR(key.Mutable()) = byteString("Jef");
  ASSERT_EQ(object_->Hmac(key.Get(), key.Get(), utf16le.Get(), digest.Out()), S_OK);
  const std::string keyed = Ascii(digest);
  // The reference value: the same three bytes as arrays, for both key and message. Encoding
  // applies to texts, so naming UTF-8 here changes nothing.
  ASSERT_EQ(object_->Hmac(ByteArrayVariant(BytesOf("Jef")).Get(), ByteArrayVariant(BytesOf("Jef")).Get(), Utf8(),
                          digest.Out()),
            S_OK);
  EXPECT_EQ(keyed, Ascii(digest));

  for (const wchar_t* name : {L"utf-8", L"utf-16be", L"windows-1252", L"ansi"}) {
    Bstr encoding(name);
    EXPECT_EQ(object_->HashText(abc.Get(), encoding.Get(), digest.Out()), RuntimeErrorStatus(5)) << Ascii(name);
    const ErrorInfoText info = TakeErrorInfo();
    EXPECT_NE(info.description.find("Text is a string of an odd length, 3 bytes"), std::string::npos)
        << info.description;
    EXPECT_EQ(object_->UpdateText(abc.Get(), encoding.Get()), RuntimeErrorStatus(5)) << Ascii(name);
    // The message "m" is well formed, so the description read next can blame only the key. That
    // read also takes the error of the last failing call, not the one of UpdateText before it.
    EXPECT_EQ(object_->Hmac(key.Get(), TextVariant(L"m").Get(), encoding.Get(), digest.Out()), RuntimeErrorStatus(5));
    EXPECT_NE(TakeErrorInfo().description.find("Key is a string"), std::string::npos);
    EXPECT_EQ(TotalBytes(), 0.0);
  }
}

// A text streamed in pieces has the digest of the whole wherever it is
// cut; a high surrogate waiting for its low half is U+FFFD once bytes, a
// text in another encoding or the end come first, and Reset drops it.
TEST_F(DigestMembers, ATextStreamedInPiecesIsTheWholeWhereverItIsCut) {
  // The hard cases for a cut: a pair in the middle, two pairs in a row, a high surrogate at the
  // end, a low one at the start, a high one followed by a real pair, and halves that never meet
  // because a letter stands between them.
  const std::wstring texts[] = {
      L"a\U0001F600b",
      L"\U0001F600\U0001F601",
      std::wstring(L"ab") + wchar_t(0xD800),
      std::wstring(1, wchar_t(0xDC00)) + L"x",
      std::wstring{wchar_t(0xD83D), wchar_t(0xD83D), wchar_t(0xDE00)},
      std::wstring{wchar_t(0xD83D), L'q', wchar_t(0xDE00), wchar_t(0xD83D)},
  };
  const auto update = [this](const std::wstring& text, const wchar_t* name) {
    Bstr piece(text.c_str(), static_cast<UINT>(text.size()));
    Bstr encoding(name);
    return object_->UpdateText(piece.Get(), encoding.Get());
  };
  for (const wchar_t* encoding : {L"utf-8", L"utf-16le", L"utf-16be", L"windows-1252", L"ansi"}) {
    for (const std::wstring& text : texts) {
      const std::string whole = HashText(text, encoding);
      // Both ends are included, so one piece may be empty. In the first text, four units long, the
      // cut at 2 falls between D83D and DE00, and the second call must complete the character that
      // the first one left open.
      for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        ASSERT_EQ(update(text.substr(0, cut), encoding), S_OK);
        ASSERT_EQ(update(text.substr(cut), encoding), S_OK);
        EXPECT_EQ(Finish(), whole) << Ascii(encoding) << " cut at " << cut;
      }
    }
  }
  const std::wstring high{L'a', wchar_t(0xD83D)};
  const std::wstring low(1, wchar_t(0xDE00));
  ASSERT_EQ(update(high, L"utf-8"), S_OK);
  // Only the "a" counts. The waiting surrogate has no bytes yet, because what it becomes depends
  // on what comes next.
  EXPECT_EQ(TotalBytes(), 1.0);
  ASSERT_EQ(object_->Update(ByteArrayVariant(BytesOf("b")).Get()), S_OK);
  // One byte for "a", three for the U+FFFD that the surrogate has now become, and one for "b".
  EXPECT_EQ(TotalBytes(), 5.0);
  EXPECT_EQ(Finish(), HashText(L"a\uFFFDb"));
  ASSERT_EQ(update(high, L"utf-16le"), S_OK);
  ASSERT_EQ(update(low, L"utf-8"), S_OK);
  // The waiting half is written in the encoding it arrived in, FD FF, not in that of the later
  // call. The low half then has no partner and becomes EF BF BD in UTF-8, so the halves do not
  // join across encodings.
  EXPECT_EQ(Finish(), HashBytes(ByteArrayVariant({'a', 0, 0xFD, 0xFF, 0xEF, 0xBF, 0xBD})));
  ASSERT_EQ(update(high, L"utf-16be"), S_OK);
  EXPECT_EQ(Finish(), HashText(L"a\uFFFD", L"utf-16be"));
  ASSERT_EQ(update(high, L"utf-8"), S_OK);
  ASSERT_EQ(object_->Reset(), S_OK);
  ASSERT_EQ(update(low, L"utf-8"), S_OK);
  // Had Reset kept the high half, the low one would have completed U+1F600. Only the replacement
  // character of the lone low half is digested.
  EXPECT_EQ(Finish(), HashText(L"\uFFFD"));
  // A failing call leaves it waiting.
  ASSERT_EQ(update(high, L"utf-8"), S_OK);
  EXPECT_EQ(update(low, L"klingon"), RuntimeErrorStatus(5));
  EXPECT_EQ(object_->Update(NumberArrayVariant({256}).Get()), RuntimeErrorStatus(6));
  ASSERT_EQ(update(low, L"utf-8"), S_OK);
  // The two failures, a bad encoding name and a value too large for a byte, must neither turn the
  // waiting half into U+FFFD nor drop it, so the pair still joins.
  EXPECT_EQ(Finish(), HashText(L"a\U0001F600"));
}

// HashText(s, "ansi") digests the bytes that MD5(s) of the class MD5
// digests, whose result is words C and A of that digest in capitals.
TEST_F(DigestMembers, AnsiIsWhatTheClassMd5Digests) {
  Ref<_MD5> md5;
  ASSERT_EQ(CreateMd5(md5), S_OK);
  // Several of these characters have no place in Windows-1252, so the two classes must also agree
  // on what they put in its stead.
  const std::wstring texts[] = {L"abc", L"caf\u00E9 \u20AC", L"\u0100 \u011F \u03A9 \uFF21", L"\U0001F600 x",
                                std::wstring(1000, L'\u00FF')};
  for (const std::wstring& text : texts) {
    const std::string full = Upper(HashText(text, L"ansi"));
    Bstr value(text.c_str(), static_cast<UINT>(text.size()));
    Bstr digest;
    ASSERT_EQ(md5->MD5(value.InOut(), digest.Out()), S_OK);
    // The 32 digits are the words A, B, C, D of eight digits each, so C starts at 16 and A at 0.
    // For "abc", 90015098 3CD24FB0 D6963F7D 28E17F72 gives D6963F7D90015098.
    EXPECT_EQ(full.substr(16, 8) + full.substr(0, 8), Ascii(digest)) << "text of " << text.size() << " units";
  }
}

TEST_F(DigestMembers, Rfc2202HmacWithBytesTextsAndVariants) {
  for (const HmacVector& v : Rfc2202Vectors()) {
    Bstr digest;
    // Key and message have different lower bounds, so a bound taken from the wrong argument would
    // show.
    ASSERT_EQ(object_->Hmac(ByteArrayVariant(v.key).Get(), ByteArrayVariant(v.message, 1).Get(), Utf8(), digest.Out()),
              S_OK);
    EXPECT_EQ(Ascii(digest), v.digest);
    std::vector<LONG> key(v.key.begin(), v.key.end());
    ASSERT_EQ(object_->Hmac(NumberArrayVariant(key, 3).Get(), ByteArrayVariant(v.message).Get(), Utf8(), digest.Out()),
              S_OK);
    EXPECT_EQ(Ascii(digest), v.digest) << "key as variants";
  }
  // Texts are encoded with Encoding: "Jefe" is the same bytes in UTF-8 and
  // ANSI, and its UTF-16LE bytes a different key.
  const std::vector<HmacVector>& vectors = Rfc2202Vectors();
  Bstr digest;
  ASSERT_EQ(object_->Hmac(TextVariant(L"Jefe").Get(), TextVariant(L"what do ya want for nothing?").Get(), Utf8(),
                          digest.Out()),
            S_OK);
  EXPECT_EQ(Ascii(digest), vectors[1].digest);
  Bstr ansi(L"ansi");
  // Mixes a text key with a message of bytes: Encoding is used for the first and ignored for the
  // second.
  ASSERT_EQ(
      object_->Hmac(TextVariant(L"Jefe").Get(), ByteArrayVariant(vectors[1].message).Get(), ansi.Get(), digest.Out()),
      S_OK);
  EXPECT_EQ(Ascii(digest), vectors[1].digest);
  Bstr utf16(L"utf-16le");
  ASSERT_EQ(object_->Hmac(TextVariant(L"Hi There").Get(), TextVariant(L"").Get(), utf16.Get(), digest.Out()), S_OK);
  Bstr same;
  // The length 16 is given because the literal holds zero bytes; without it the std::string would
  // end after "H". The eight characters of "Hi There" take two bytes each.
  ASSERT_EQ(object_->Hmac(ByteArrayVariant(BytesOf(std::string("H\0i\0 \0T\0h\0e\0r\0e\0", 16))).Get(), Variant().Get(),
                          Utf8(), same.Out()),
            S_OK);
  EXPECT_EQ(Ascii(digest), Ascii(same)) << "a text key in UTF-16LE, and an Empty message";
}

TEST_F(DigestMembers, UppercaseBytesAndBase64) {
  // Starts as the opposite of the expected default, so a getter that wrote nothing would be
  // noticed.
  VARIANT_BOOL upper = VARIANT_TRUE;
  ASSERT_EQ(object_->get_Uppercase(&upper), S_OK);
  EXPECT_EQ(upper, VARIANT_FALSE) << "lower case by default";
  DigestState state = StateOf(*object_.Get());
  EXPECT_TRUE(state.bytesEmpty) << "Bytes is Empty before the first digest";
  EXPECT_EQ(state.base64, "") << "and Base64 empty";

  EXPECT_EQ(HashText(L"abc"), "900150983cd24fb0d6963f7d28e17f72");
  state = StateOf(*object_.Get());
  EXPECT_EQ(Hex(state.bytes), "900150983cd24fb0d6963f7d28e17f72");
  // Sixteen bytes are five groups of three and one byte over, hence 24 characters ending in two
  // padding signs.
  EXPECT_EQ(state.base64, "kAFQmDzST7DWlj99KOF/cg==");

  ASSERT_EQ(object_->put_Uppercase(VARIANT_TRUE), S_OK);
  ASSERT_EQ(object_->get_Uppercase(&upper), S_OK);
  EXPECT_EQ(upper, VARIANT_TRUE);
  EXPECT_EQ(HashText(L"abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(HashBytes(ByteArrayVariant(BytesOf("a"))), "0CC175B9C0F1B6A831C399E269772661");
  Bstr digest;
  ASSERT_EQ(object_->Hmac(TextVariant(L"Jefe").Get(), TextVariant(L"what do ya want for nothing?").Get(), Utf8(),
                          digest.Out()),
            S_OK);
  EXPECT_EQ(Ascii(digest), "750C783E6AB0B503EAA86E310A5DB738");
  Bstr m(L"message digest");
  ASSERT_EQ(object_->UpdateText(m.Get(), Utf8()), S_OK);
  EXPECT_EQ(Finish(), "F96B697D7CB7938D525A2F31AAF161D0");
  // Bytes and Base64 are of the last digest returned, in any case.
  state = StateOf(*object_.Get());
  EXPECT_EQ(Hex(state.bytes), "f96b697d7cb7938d525a2f31aaf161d0");
  EXPECT_EQ(state.base64, "+WtpfXy3k41SWi8xqvFh0A==");

  ASSERT_EQ(object_->put_Uppercase(VARIANT_FALSE), S_OK);
  EXPECT_EQ(HashText(L"a"), "0cc175b9c0f1b6a831c399e269772661");
  // Any nonzero VARIANT_BOOL is true.
  ASSERT_EQ(object_->put_Uppercase(1), S_OK);
  EXPECT_EQ(HashText(L"a"), "0CC175B9C0F1B6A831C399E269772661");

  // Each call hands out its own array.
  Variant first;
  Variant second;
  ASSERT_EQ(object_->get_Bytes(first.Out()), S_OK);
  ASSERT_EQ(object_->get_Bytes(second.Out()), S_OK);
  ASSERT_EQ(first.Type(), VT_ARRAY | VT_UI1);
  // A caller destroys the array it receives. If both calls gave the same one, it would be freed
  // twice, and a change by one caller would reach the other.
  EXPECT_NE(V_ARRAY(&first.Get()), V_ARRAY(&second.Get()));
  LONG lower = -1;
  SafeArrayGetLBound(V_ARRAY(&first.Get()), 1, &lower);
  EXPECT_EQ(lower, 0);
}

TEST_F(DigestMembers, TotalBytesCountsEveryWayIn) {
  EXPECT_EQ(TotalBytes(), 0.0);
  ASSERT_EQ(object_->Update(ByteArrayVariant(Repeated(1, 100000), -3).Get()), S_OK);
  Bstr text(L"\u20AC\u20AC");  // three bytes each in UTF-8
  ASSERT_EQ(object_->UpdateText(text.Get(), Utf8()), S_OK);
  Bstr utf16(L"utf-16be");
  ASSERT_EQ(object_->UpdateText(text.Get(), utf16.Get()), S_OK);
  // 100000 bytes from the array, 2 x 3 for the euro signs in UTF-8 and 2 x 2 for them in UTF-16BE.
  EXPECT_EQ(TotalBytes(), 100010.0);
  ASSERT_EQ(object_->Reset(), S_OK);
  EXPECT_EQ(TotalBytes(), 0.0);
}

// Every failing call, with the number it must raise: afterwards TotalBytes,
// Bytes and Base64 are those before it, and finishing the message that was
// being streamed gives its digest.
TEST_F(DigestMembers, ErrorsChangeNoState) {
  // The lambdas below capture this pointer and the VARIANT by reference. They are built once,
  // before a digest exists, and the loop points both at a new object before each call, so none may
  // run earlier.
  IDigest* o = nullptr;
  Bstr abc(L"abc");
  Bstr unknown(L"utf-7");
  Bstr latin(L"latin-1");
  Bstr blank(L"");
  // A plain VARIANT and not the owning wrapper, because it will hold a borrowed pointer that must
  // not be released when it goes away.
  VARIANT object;
  VariantInit(&object);
  // In these rows 5 goes with a bad encoding or array shape, 6 with a number outside 0 to 255 and
  // 13 with a wrong type. Several arrays put good values before the bad one, so code that added
  // elements as it read them would leave 97 in the message and be caught.
  const struct {
    const char* what;
    int number;
    std::function<HRESULT()> call;
  } cases[] = {
      {"HashText in utf-7", 5,
       [&] {
         Bstr digest;
         return o->HashText(abc.Get(), unknown.Get(), digest.Out());
       }},
      {"HashText in an empty encoding", 5,
       [&] {
         Bstr digest;
         return o->HashText(abc.Get(), blank.Get(), digest.Out());
       }},
      {"UpdateText in latin-1", 5, [&] { return o->UpdateText(abc.Get(), latin.Get()); }},
      {"Hmac of texts in utf-7", 5,
       [&] {
         Bstr digest;
         return o->Hmac(TextVariant(L"k").Get(), TextVariant(L"m").Get(), unknown.Get(), digest.Out());
       }},
      {"HashBytes of an array of two dimensions", 5,
       [&] {
         Variant square;
         // Each bound is a number of elements and a lower bound, so this is a 2 by 2 array. Its
         // element type is right, which leaves the second dimension as the only ground for
         // refusal.
         SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
         V_VT(square.Mutable()) = VT_ARRAY | VT_UI1;
         V_ARRAY(square.Mutable()) = SafeArrayCreate(VT_UI1, 2, bounds);
         Bstr digest;
         return o->HashBytes(square.Get(), digest.Out());
       }},
      {"HashBytes of Array(97, 256)", 6,
       [&] {
         Bstr digest;
         return o->HashBytes(NumberArrayVariant({97, 256}).Get(), digest.Out());
       }},
      {"Update of Array(97, -1)", 6,
       [&] {
         return o->Update(NumberArrayVariant({97, -1}).Get());
       }},
      {"Update of Array(97, 98, 1e10)", 6,
       [&] {
         // 1e10 does not fit a LONG either, so the range has to be tested before the value is
         // narrowed.
         return o->Update(VariantArrayVariant({LongVariant(97), LongVariant(98), DoubleVariant(1e10)}).Get());
       }},
      {"Hmac with a key of Array(300)", 6,
       [&] {
         Bstr digest;
         return o->Hmac(NumberArrayVariant({300}).Get(), TextVariant(L"m").Get(), Utf8(), digest.Out());
       }},
      {"Update of Array(97, \"b\")", 13,
       [&] {
         return o->Update(VariantArrayVariant({LongVariant(97), TextVariant(L"b")}).Get());
       }},
      {"HashBytes of Array(Null)", 13,
       [&] {
         Bstr digest;
         return o->HashBytes(VariantArrayVariant({NullVariant()}).Get(), digest.Out());
       }},
      {"Update of a number", 13, [&] { return o->Update(LongVariant(97).Get()); }},
      {"Update of an array of texts", 13,
       [&] {
         Variant texts;
         SAFEARRAYBOUND bound{1, 0};
         VARIANT* out = texts.Out();
         V_VT(out) = VT_ARRAY | VT_BSTR;
         V_ARRAY(out) = SafeArrayCreate(VT_BSTR, 1, &bound);
         return o->Update(texts.Get());
       }},
      {"HashBytes of an object", 13,
       [&] {
         Bstr digest;
         return o->HashBytes(object, digest.Out());
       }},
      {"Hmac with Null for the message", 13,
       [&] {
         Bstr digest;
         // Null is a wrong type here, unlike Empty, which the other tests pass as a message of no
         // bytes.
         return o->Hmac(TextVariant(L"k").Get(), NullVariant().Get(), Utf8(), digest.Out());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<IDigest> fresh;
    ASSERT_EQ(CreateDigest(fresh), S_OK);
    o = fresh.Get();
    V_VT(&object) = VT_DISPATCH;
    V_DISPATCH(&object) = fresh.Get();  // not owned: the caller's reference
    Bstr text(L"message digest");
    Bstr digest;
    // Gives Bytes and Base64 a value first, so that a failing call which cleared or replaced them
    // would show in the snapshot.
    ASSERT_EQ(o->HashText(text.Get(), Utf8(), digest.Out()), S_OK);
    Bstr ab(L"ab");
    ASSERT_EQ(o->UpdateText(ab.Get(), Utf8()), S_OK);
    const DigestState before = StateOf(*o);

    EXPECT_EQ(c.call(), RuntimeErrorStatus(c.number));
    // Taken straight after the call, before a later one can replace it.
    const ErrorInfoText info = TakeErrorInfo();
    EXPECT_TRUE(info.present);
    EXPECT_FALSE(info.description.empty());
    EXPECT_EQ(info.source, "CorvantaMD5.Digest");

    EXPECT_EQ(StateOf(*o), before);
    Bstr c3(L"c");
    ASSERT_EQ(o->UpdateText(c3.Get(), Utf8()), S_OK);
    ASSERT_EQ(o->Finish(digest.Out()), S_OK);
    // The snapshot shows the count but not the content of the pending message. Only finishing it
    // as "abc" proves that the "ab" within was untouched.
    EXPECT_EQ(Ascii(digest), "900150983cd24fb0d6963f7d28e17f72");
  }
}

// The descriptions name the argument and the reason.
TEST_F(DigestMembers, DescriptionsNameTheArgument) {
  Bstr abc(L"abc");
  Bstr unknown(L"utf-7");
  Bstr digest;
  ASSERT_EQ(object_->HashText(abc.Get(), unknown.Get(), digest.Out()), RuntimeErrorStatus(5));
  ErrorInfoText info = TakeErrorInfo();
  EXPECT_NE(info.description.find("Encoding"), std::string::npos) << info.description;
  EXPECT_NE(info.description.find("utf-7"), std::string::npos) << info.description;
  ASSERT_EQ(object_->HashBytes(NumberArrayVariant({97, 256}, 4).Get(), digest.Out()), RuntimeErrorStatus(6));
  info = TakeErrorInfo();
  EXPECT_NE(info.description.find("Bytes"), std::string::npos) << info.description;
  // The key is valid and only the last element of the message is out of range, so the description
  // must name Message and not Key.
  ASSERT_EQ(object_->Hmac(TextVariant(L"k").Get(), NumberArrayVariant({1, 2, 999}).Get(), Utf8(), digest.Out()),
            RuntimeErrorStatus(6));
  info = TakeErrorInfo();
  EXPECT_NE(info.description.find("Message"), std::string::npos) << info.description;
}

// Reserves all the address space that the system hands out in stretches
// of at least `least` bytes while it lives, so that no allocation of that
// size can succeed: the largest stretches first, then halves of them.
class AddressSpaceTaken {
 public:
  explicit AddressSpaceTaken(SIZE_T least) {
    // Starts at 1 TiB in a 64-bit process and 1 GiB in a 32-bit one, repeating each size until it
    // fails before halving. With 32 MiB as `least` the 32-bit sizes are 1024, 512, 256, 128, 64
    // and 32 MiB. `least` must be above 0, or the loop would not end.
    for (SIZE_T size = SIZE_T{1} << (sizeof(void*) == 8 ? 40 : 30); size >= least; size /= 2) {
      // Reserving takes addresses without committing memory, so the machine's RAM is not used up.
      while (void* reserved = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) {
        reserved_.push_back(reserved);
      }
    }
  }
  // A copy would release the same stretches a second time.
  AddressSpaceTaken(const AddressSpaceTaken&) = delete;
  AddressSpaceTaken& operator=(const AddressSpaceTaken&) = delete;
  ~AddressSpaceTaken() {
    for (void* reserved : reserved_) {
      // MEM_RELEASE requires a size of 0 and gives back the whole reservation made by
      // VirtualAlloc.
      VirtualFree(reserved, 0, MEM_RELEASE);
    }
  }

 private:
  std::vector<void*> reserved_;
};

// A text of 40 MiB whose UTF-8 bytes (60 MiB) find no room once every
// stretch of 32 MiB is taken: error 7, nothing changed, and the object
// goes on working afterwards. In a 64-bit process Wine itself dies when
// its address space is taken, so only the 32-bit module is held to it.
TEST_F(DigestMembers, Error7WhenTheEncodedTextDoesNotFit) {
#if defined(_WIN64)
  GTEST_SKIP() << "Wine's 64-bit loader does not survive its address space being taken";
#endif
  constexpr UINT kUnits = 20u * 1024 * 1024;
  // Allocated while there is still room, as 40 MiB would not fit later either. No source text is
  // given, so the units have to be filled in before use.
  Bstr text(nullptr, kUnits);
  ASSERT_NE(text.Get(), nullptr);
  std::fill(text.Get(), text.Get() + kUnits, L'\u20AC');
  Bstr ab(L"ab");
  ASSERT_EQ(object_->UpdateText(ab.Get(), Utf8()), S_OK);
  const DigestState before = StateOf(*object_.Get());
  // Declared outside the block so that the results are judged only after the address space is free
  // again, since gtest may need memory of its own to report a failure. S_OK as the start value
  // cannot pass for the expected error.
  HRESULT hashed = S_OK;
  HRESULT streamed = S_OK;
  HRESULT keyed = S_OK;
  ErrorInfoText info;
  {
    const AddressSpaceTaken taken(std::size_t{32} * 1024 * 1024);
    Bstr digest;
    hashed = object_->HashText(text.Get(), Utf8(), digest.Out());
    streamed = object_->UpdateText(text.Get(), Utf8());
    Variant key;
    V_VT(key.Mutable()) = VT_BSTR;
    V_BSTR(key.Mutable()) = text.Get();  // lent for the call
    keyed = object_->Hmac(key.Get(), TextVariant(L"m").Get(), Utf8(), digest.Out());
    // Makes the key forget the string before its destructor runs. `text` still owns it and uses it
    // again below, so it must be freed only once.
    V_VT(key.Mutable()) = VT_EMPTY;
    info = TakeErrorInfo();
  }
  EXPECT_EQ(hashed, RuntimeErrorStatus(7));
  EXPECT_EQ(streamed, RuntimeErrorStatus(7));
  EXPECT_EQ(keyed, RuntimeErrorStatus(7));
  EXPECT_TRUE(info.present);
  EXPECT_EQ(StateOf(*object_.Get()), before);
  Bstr c(L"c");
  ASSERT_EQ(object_->UpdateText(c.Get(), Utf8()), S_OK);
  EXPECT_EQ(Finish(), "900150983cd24fb0d6963f7d28e17f72");
  // With the room back, the same text digests.
  ASSERT_EQ(object_->UpdateText(text.Get(), Utf8()), S_OK);
  // Three bytes for each of the 20 x 1024 x 1024 units, 62914560, which a double holds exactly.
  // The earlier Finish left the count at 0.
  EXPECT_EQ(TotalBytes(), 3.0 * kUnits);
}

}  // namespace
}  // namespace corvanta::client
