// SPDX-License-Identifier: MIT
// The class Digest through its vtable and through IDispatch::Invoke: the
// standard MD5 of texts in each encoding, of byte arrays and arrays of
// variants, of streamed messages and of files; HMAC-MD5; the read-outs;
// every error with the state as it was before the call.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "component/com_support.h"
#include "component/digest_interface.h"
#include "component/digest_members.h"
#include "support/default_value_object.h"
#include "support/descriptor_limit.h"
#include "support/temp_directory.h"

namespace corvanta::testing {
namespace {

// A text of UTF-16 units, freed with its owner.
class Wide {
 public:
  // Each unit is copied as it is, without checking pairs, so a lone surrogate reaches the
  // component unchanged. The length is passed explicitly, so an empty view gives an allocated
  // string of length 0, not null.
  explicit Wide(std::u16string_view units) {
    std::basic_string<OLECHAR> text(units.begin(), units.end());
    value_ = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  }
  // For ASCII only: each char becomes one unit and nothing is decoded, so a UTF-8 sequence would
  // come out as several wrong units.
  explicit Wide(std::string_view ascii) : Wide(std::u16string(ascii.begin(), ascii.end())) {}
  // A string of these bytes, of any length, as ChrB and MidB make them.
  static Wide OfBytes(std::string_view bytes) {
    // The length here counts bytes, not units, which is how an odd length comes about: "abc" is 3
    // bytes. The empty string from the constructor is freed before its pointer is replaced.
    Wide string(u"");
    SysFreeString(string.value_);
    string.value_ = SysAllocStringByteLen(bytes.data(), static_cast<UINT>(bytes.size()));
    return string;
  }
  // Lets OfBytes return by value although copying is deleted. The source is left null, so only one
  // of the two destructors frees the string.
  Wide(Wide&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  Wide(const Wide&) = delete;
  Wide& operator=(const Wide&) = delete;
  ~Wide() { SysFreeString(value_); }
  BSTR Get() const { return value_; }

 private:
  BSTR value_ = nullptr;
};

// A variant holding a new one-dimensional array, cleared with its owner.
struct ArrayArgument {
  VARIANT value;
  // Starting as VT_EMPTY makes the clearing in the destructor valid even if nothing is stored, so
  // the tests also use this type to receive results.
  ArrayArgument() { VariantInit(&value); }
  ArrayArgument(const ArrayArgument&) = delete;
  ArrayArgument& operator=(const ArrayArgument&) = delete;
  // Clearing a variant that holds an array destroys the array together with the strings or
  // variants in it.
  ~ArrayArgument() { VariantClear(&value); }

  // The three fillers expect a fresh argument: they overwrite the variant without clearing it, so
  // a second filling would lose the first array.
  static void OfBytes(ArrayArgument& a, std::string_view bytes, LONG lowerBound = 0) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, lowerBound, static_cast<ULONG>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(array->pvData));
    a.value.vt = VT_ARRAY | VT_UI1;
    a.value.parray = array;
  }
  // Elements as VT_I4, or as given.
  static void OfNumbers(ArrayArgument& a, const std::vector<LONG>& numbers, LONG lowerBound = 0) {
    // The lower bound affects only the indexes that clients see. In pvData the first element is at
    // 0 whatever the bound is.
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, lowerBound, static_cast<ULONG>(numbers.size()));
    auto* elements = static_cast<VARIANT*>(array->pvData);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      elements[i].vt = VT_I4;
      // Values are stored unchecked, so a test can pass 256 or -1 to provoke the range error.
      elements[i].lVal = numbers[i];
    }
    a.value.vt = VT_ARRAY | VT_VARIANT;
    a.value.parray = array;
  }
  // Makes an array of strings or an array of variants that hold strings, the two forms in which
  // HashFiles accepts its paths.
  static void OfPaths(ArrayArgument& a, const std::vector<std::filesystem::path>& paths, LONG lowerBound,
                      bool asVariants) {
    SAFEARRAY* array =
        SafeArrayCreateVector(asVariants ? VT_VARIANT : VT_BSTR, lowerBound, static_cast<ULONG>(paths.size()));
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const Utf16Text text = PathText(paths[i]);
      // The string is stored in the array without another copy, so it belongs to the array from
      // then on and must not be freed here.
      BSTR path = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      if (asVariants) {
        static_cast<VARIANT*>(array->pvData)[i].vt = VT_BSTR;
        static_cast<VARIANT*>(array->pvData)[i].bstrVal = path;
      } else {
        static_cast<BSTR*>(array->pvData)[i] = path;
      }
    }
    a.value.vt = VT_ARRAY | (asVariants ? VT_VARIANT : VT_BSTR);
    a.value.parray = array;
  }
};

// Within this namespace the name finds this function, not the class Bytes of com_support.h. Each
// value must lie in 0 to 255 and becomes one byte, so 0xD8 keeps its bit pattern even where char
// is signed.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) {
    out.push_back(static_cast<char>(v));
  }
  return out;
}

std::string Repeat(int byte, std::size_t count) { return std::string(count, static_cast<char>(byte)); }

// The variant borrows the string. The caller keeps the ownership, so the variant must not be
// cleared unless the string was allocated for it.
VARIANT TextVariant(BSTR text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = text;
  return v;
}

class DigestClassTest : public ::testing::Test {
 protected:
  // The object comes from the module's class object, as a client would get it. Each test has its
  // own, with no streamed bytes, no last digest and Uppercase off.
  void SetUp() override {
    Ref<IClassFactory> factory;
    ASSERT_EQ(DllGetClassObject(CLSID_Digest, IID_IClassFactory, factory.OutVoid()), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDigest, object.OutVoid()), S_OK);
  }

  std::string HashText(std::string_view text, std::string_view encoding = "utf-8") {
    // The temporary Wide lives until the end of the full expression, so its string is still valid
    // during the call.
    return HashText(Wide(text).Get(), encoding);
  }
  std::string HashText(BSTR text, std::string_view encoding) {
    Text result;
    // The helpers that return a value use EXPECT, because ASSERT only works in functions returning
    // void. After a failure the result is still null, and Ascii() gives an empty text for it.
    EXPECT_EQ(object->HashText(text, Wide(encoding).Get(), result.Out()), S_OK);
    return result.Ascii();
  }
  std::string HashBytes(const VARIANT& bytes) {
    Text result;
    EXPECT_EQ(object->HashBytes(bytes, result.Out()), S_OK);
    return result.Ascii();
  }
  std::string HashFile(const std::filesystem::path& path) {
    const Utf16Text text = PathText(path);
    Text result;
    const Wide wide(std::u16string(text.begin(), text.end()));
    EXPECT_EQ(object->HashFile(wide.Get(), result.Out()), S_OK);
    return result.Ascii();
  }
  // Ends the streamed message and starts the next one: the byte count is 0 afterwards, so a test
  // can stream several messages one after another.
  std::string Finish() {
    Text result;
    EXPECT_EQ(object->Finish(result.Out()), S_OK);
    return result.Ascii();
  }
  double TotalBytes() {
    // A count cannot be -1, so a call that succeeds without writing its result shows up in the
    // comparison.
    double total = -1;
    EXPECT_EQ(object->get_TotalBytes(&total), S_OK);
    return total;
  }
  std::string Base64() {
    Text result;
    EXPECT_EQ(object->get_Base64(result.Out()), S_OK);
    return result.Ascii();
  }
  std::string Hmac(const VARIANT& key, const VARIANT& message) {
    Text result;
    // The encoding matters only for a key or message given as text. Byte arrays are used as they
    // are.
    EXPECT_EQ(object->Hmac(key, message, Wide("utf-8").Get(), result.Out()), S_OK);
    return result.Ascii();
  }

  Ref<IDigest> object;
};

struct Vector {
  std::string_view message;
  std::string_view digest;
};

// RFC 1321, appendix A.5.
constexpr Vector kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST_F(DigestClassTest, Rfc1321VectorsThroughEveryPathOfBytes) {
  for (const Vector& v : kRfc1321) {
    SCOPED_TRACE(std::string(v.message));
    EXPECT_EQ(HashText(v.message), v.digest);
    ArrayArgument bytes;
    // The bound of -7, like the 1 and the 3 below, shows that the digest depends on the elements
    // and not on where their indexes start.
    ArrayArgument::OfBytes(bytes, v.message, -7);
    EXPECT_EQ(HashBytes(bytes.value), v.digest);
    ArrayArgument numbers;
    // One VT_I4 element for each byte of the message, so "abc" becomes 97, 98, 99.
    ArrayArgument::OfNumbers(numbers, std::vector<LONG>(v.message.begin(), v.message.end()), 1);
    EXPECT_EQ(HashBytes(numbers.value), v.digest);
    // Streamed in uneven pieces: 1, 2, 3, ... bytes, alternately as bytes and as text.
    std::size_t at = 0;
    // For "abc" piece 1 is "a" as bytes and piece 2 is "bc" as text. substr stops at the end of
    // the message, so the last piece may be shorter. The empty message skips the loop, and Finish
    // then digests nothing at all.
    for (std::size_t piece = 1; at < v.message.size(); ++piece) {
      const std::string_view part = v.message.substr(at, piece);
      if (piece % 2 == 0) {
        ASSERT_EQ(object->UpdateText(Wide(part).Get(), Wide("UTF-8").Get()), S_OK);
      } else {
        ArrayArgument chunk;
        ArrayArgument::OfBytes(chunk, part, 3);
        ASSERT_EQ(object->Update(chunk.value), S_OK);
      }
      // Advances by what was really taken, not by `piece`, so the loop ends exactly at the
      // message's size.
      at += part.size();
    }
    // Read before Finish, which sets the count back to 0. The check after it also makes sure that
    // the next vector starts from a fresh message.
    EXPECT_EQ(TotalBytes(), static_cast<double>(v.message.size()));
    EXPECT_EQ(Finish(), v.digest);
    EXPECT_EQ(TotalBytes(), 0.0);
  }
}

TEST_F(DigestClassTest, EmptyAndEmptyArraysAreTheEmptyMessage) {
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(HashBytes(empty), "d41d8cd98f00b204e9800998ecf8427e");
  ArrayArgument none;
  // A bound of 5 with no elements: there is nothing to read at any index, and the digest is still
  // that of zero bytes.
  ArrayArgument::OfBytes(none, "", 5);
  EXPECT_EQ(HashBytes(none.value), "d41d8cd98f00b204e9800998ecf8427e");
  ArrayArgument noNumbers;
  ArrayArgument::OfNumbers(noNumbers, {});
  EXPECT_EQ(HashBytes(noNumbers.value), "d41d8cd98f00b204e9800998ecf8427e");
  // A null BSTR is by convention the same as an empty string, so it has to be accepted as a text
  // here.
  EXPECT_EQ(HashText(nullptr, "utf-8"), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(DigestClassTest, ATextInEachEncoding) {
  // The one letter outside ASCII separates the encodings: U+00F1 is two bytes in UTF-8 and one in
  // Windows-1252. The text is thus 7 bytes in UTF-8, 6 in Windows-1252 and 12 in either UTF-16
  // form.
  const std::u16string muneca = u"mu\u00F1eca";
  const Wide text(muneca);
  const struct {
    std::string_view encoding;
    std::string_view digest;
  } cases[] = {
      {"utf-8", "ea07bec1f37f4b56ebe368355d1c058f"},
      {"UTF-8", "ea07bec1f37f4b56ebe368355d1c058f"},
      {"utf-16le", "4d4c778c7c01d590ffcc2473e5057a1e"},
      {"utf-16be", "c3034c49f6e7efce711aa252d975e09e"},
      {"windows-1252", "298e60cb1179df15d5772726a3975132"},
      // The Linux layer's ANSI code page is Windows-1252.
      {"ansi", "298e60cb1179df15d5772726a3975132"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HashText(text.Get(), c.encoding), c.digest) << c.encoding;
  }
  // A lone surrogate is U+FFFD in the UTF encodings.
  const Wide lone(std::u16string{u'a', char16_t{0xD800}, u'b'});
  EXPECT_EQ(HashText(lone.Get(), "utf-8"), "ff6405018d5ab2642e35fdba389b7c51");
  EXPECT_EQ(HashText(lone.Get(), "utf-16le"), "282b743f0e572bf22d391b8091638d62");
}

// A string of an odd number of bytes: utf-16le digests each of them, the
// other encodings refuse it, naming the argument and its length.
TEST_F(DigestClassTest, AStringOfAnOddLengthIsWholeInUtf16LeAndError5Elsewhere) {
  const Wide abc = Wide::OfBytes("abc");
  EXPECT_EQ(HashText(abc.Get(), "utf-16le"), "900150983cd24fb0d6963f7d28e17f72");
  // The shortest odd string: no whole unit, only the odd byte. The encoding's name is given in
  // capitals here and is accepted just the same.
  EXPECT_EQ(HashText(Wide::OfBytes("a").Get(), "UTF-16LE"), "0cc175b9c0f1b6a831c399e269772661");
  // A pair before the odd byte stays a pair, a lone surrogate is U+FFFD.
  ArrayArgument pairThenX;
  // 3D D8 00 DE is the pair D83D DE00 in little-endian order, followed by the odd byte.
  ArrayArgument::OfBytes(pairThenX, Bytes({0x3D, 0xD8, 0x00, 0xDE, 'x'}));
  EXPECT_EQ(HashText(Wide::OfBytes(Bytes({0x3D, 0xD8, 0x00, 0xDE, 'x'})).Get(), "utf-16le"),
            HashBytes(pairThenX.value));
  ArrayArgument replacedThenX;
  // FD FF is U+FFFD in little-endian order. It takes the place of the lone D83D, while the odd
  // byte after it stays.
  ArrayArgument::OfBytes(replacedThenX, Bytes({0xFD, 0xFF, 'x'}));
  EXPECT_EQ(HashText(Wide::OfBytes(Bytes({0x3D, 0xD8, 'x'})).Get(), "utf-16le"), HashBytes(replacedThenX.value));
  // Streamed, and as an HMAC key and message.
  ASSERT_EQ(object->UpdateText(Wide::OfBytes(Bytes({0x3D, 0xD8, 'x'})).Get(), Wide("utf-16le").Get()), S_OK);
  // Two bytes of U+FFFD and the odd byte. The high surrogate does not wait here for a low half,
  // since the odd byte already follows it.
  EXPECT_EQ(TotalBytes(), 3.0);
  // The order in which the two arguments are evaluated does not matter, as HashBytes leaves the
  // streamed message alone.
  EXPECT_EQ(Finish(), HashBytes(replacedThenX.value));
  ArrayArgument jef;
  ArrayArgument::OfBytes(jef, "Jef");
  // In utf-16le the string yields exactly its own three bytes, so the HMAC by text has to match
  // the HMAC by byte array.
  const Wide jefText = Wide::OfBytes("Jef");
  Text byBytes;
  ASSERT_EQ(object->Hmac(jef.value, jef.value, Wide("utf-8").Get(), byBytes.Out()), S_OK);
  Text byText;
  ASSERT_EQ(object->Hmac(TextVariant(jefText.Get()), TextVariant(jefText.Get()), Wide("utf-16le").Get(), byText.Out()),
            S_OK);
  EXPECT_EQ(byText.Ascii(), byBytes.Ascii());

  for (const std::string_view encoding : {"utf-8", "utf-16be", "windows-1252", "ansi"}) {
    SCOPED_TRACE(std::string(encoding));
    Text result;
    // Error statuses are 0x800A0000 plus the error number, so this is error 5.
    EXPECT_EQ(object->HashText(abc.Get(), Wide(encoding).Get(), result.Out()), static_cast<HRESULT>(0x800A0005));
    // Reading the error object also removes it from the thread, so it has to be read after the
    // call it belongs to and before another call sets a new one.
    const std::string description = TakeErrorInfo().second;
    EXPECT_NE(description.find("Text is a string of an odd length, 3 bytes"), std::string::npos) << description;
    EXPECT_NE(description.find(encoding), std::string::npos) << description;
    EXPECT_EQ(object->UpdateText(abc.Get(), Wide(encoding).Get()), static_cast<HRESULT>(0x800A0005));
    EXPECT_EQ(object->Hmac(jef.value, TextVariant(abc.Get()), Wide(encoding).Get(), result.Out()),
              static_cast<HRESULT>(0x800A0005));
    EXPECT_NE(TakeErrorInfo().second.find("Message is a string of an odd length, 3 bytes"), std::string::npos);
    // The refused UpdateText calls must not have added even the whole units before the odd byte.
    EXPECT_EQ(TotalBytes(), 0.0);
  }
}

// Whatever the cuts, a text streamed in pieces has the digest of the whole:
// a pair cut in two is joined again, a lone surrogate stays U+FFFD.
TEST_F(DigestClassTest, ATextStreamedInPiecesIsTheWholeWhereverItIsCut) {
  // The texts cover pairs, letters of one unit, lone halves at the start and at the end, halves in
  // the wrong order, and a high half before a whole pair.
  const std::u16string texts[] = {
      u"a😀b",
      u"😀😁",
      u"é𐍈ñ",
      {u'a', u'b', char16_t{0xD800}},
      {char16_t{0xDC00}, u'x'},
      {char16_t{0xD83D}, char16_t{0xD83D}, char16_t{0xDE00}},
      {char16_t{0xDE00}, char16_t{0xD83D}},
      {char16_t{0xD83D}, u'q', char16_t{0xDE00}, char16_t{0xD83D}},
  };
  for (const std::string_view encoding : {"utf-8", "utf-16le", "UTF-16BE", "windows-1252", "ansi"}) {
    for (const std::u16string& text : texts) {
      // The expected digest comes from the one-call member, so the test needs no table of what
      // each encoding writes for a lone surrogate or for a character it lacks.
      const std::string whole = HashText(Wide(text).Get(), encoding);
      // Every cut in two, with an empty piece in the cut too.
      for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        // The cuts run from 0 to the size inclusive, so either side may be empty. In the first
        // text, of 4 units, the cut at 2 falls inside the pair.
        for (const bool emptyBetween : {false, true}) {
          SCOPED_TRACE(std::string(encoding) + " cut at " + std::to_string(cut) + (emptyBetween ? " and empty" : ""));
          ASSERT_EQ(object->UpdateText(Wide(text.substr(0, cut)).Get(), Wide(encoding).Get()), S_OK);
          if (emptyBetween) {
            // An empty piece in between must neither end the waiting surrogate nor replace it.
            ASSERT_EQ(object->UpdateText(Wide(u"").Get(), Wide(encoding).Get()), S_OK);
          }
          ASSERT_EQ(object->UpdateText(Wide(text.substr(cut)).Get(), Wide(encoding).Get()), S_OK);
          EXPECT_EQ(Finish(), whole);
        }
      }
      // One unit at a time.
      for (const char16_t unit : text) {
        // Here each pair is split, and a high surrogate may be followed by another one, which ends
        // the first as U+FFFD and waits in its place.
        ASSERT_EQ(object->UpdateText(Wide(std::u16string(1, unit)).Get(), Wide(encoding).Get()), S_OK);
      }
      EXPECT_EQ(Finish(), whole) << encoding << " one unit at a time";
    }
  }
}

// A high surrogate that waits for its low half is U+FFFD once anything
// else comes: bytes, a text in another encoding, the end; Reset drops it,
// and a failing call leaves it waiting. TotalBytes counts only the bytes
// already added.
TEST_F(DigestClassTest, AWaitingHighSurrogateEndsAsUFffdOrIsDropped) {
  const std::u16string high = {u'a', char16_t{0xD83D}};
  const std::u16string low = {char16_t{0xDE00}};
  const std::u16string replaced = u"a�";
  // An assertion that fails in the lambda leaves only the lambda, so the test goes on and its
  // later checks fail too.
  const auto update = [this](const std::u16string& text, std::string_view encoding) {
    ASSERT_EQ(object->UpdateText(Wide(text).Get(), Wide(encoding).Get()), S_OK);
  };
  ArrayArgument b;
  ArrayArgument::OfBytes(b, "b");

  update(high, "utf-8");
  // Only "a" has been added; the waiting half is not counted yet.
  EXPECT_EQ(TotalBytes(), 1.0);
  ASSERT_EQ(object->Update(b.value), S_OK);
  // The bytes end the wait: 1 for "a", 3 for U+FFFD in UTF-8 and 1 for "b" make 5.
  EXPECT_EQ(TotalBytes(), 5.0);
  const std::string highThenBytes = Finish();
  // The same message with the replacement written out, streamed the same way, must give the same
  // digest.
  update(replaced, "utf-8");
  ASSERT_EQ(object->Update(b.value), S_OK);
  EXPECT_EQ(Finish(), highThenBytes);

  update(high, "utf-16le");
  EXPECT_EQ(TotalBytes(), 2.0);
  update(low, "utf-16be");
  // 2 bytes of "a", 2 of U+FFFD in the first encoding, because the change of encoding ends the
  // wait, and 2 of U+FFFD for the low half, which now stands alone.
  EXPECT_EQ(TotalBytes(), 6.0);
  const std::string highThenOtherEncoding = Finish();
  update(replaced, "utf-16le");
  update(u"�", "utf-16be");
  EXPECT_EQ(Finish(), highThenOtherEncoding);

  update(high, "utf-16be");
  // Finish has nothing after the high half to join it with, so it adds U+FFFD in the encoding of
  // the piece that left it waiting.
  EXPECT_EQ(Finish(), HashText(Wide(replaced).Get(), "utf-16be"));

  update(high, "utf-8");
  ASSERT_EQ(object->Reset(), S_OK);
  // After Reset the low half finds no partner and is a lone surrogate. The digest is that of a
  // single U+FFFD, without the "a" or a second replacement.
  update(low, "utf-8");
  EXPECT_EQ(Finish(), HashText(Wide(u"�").Get(), "utf-8"));

  // Failures and one-call members leave it waiting.
  update(high, "utf-8");
  ArrayArgument outOfRange;
  ArrayArgument::OfNumbers(outOfRange, {256});
  // 256 does not fit a byte, which is error 6. The array is refused before it could end the wait.
  EXPECT_EQ(object->Update(outOfRange.value), static_cast<HRESULT>(0x800A0006));
  EXPECT_EQ(object->UpdateText(Wide(low).Get(), Wide("klingon").Get()), static_cast<HRESULT>(0x800A0005));
  EXPECT_EQ(object->UpdateText(Wide::OfBytes("abc").Get(), Wide("utf-8").Get()), static_cast<HRESULT>(0x800A0005));
  // The one-call member must not join its text with the half that waits in the streamed message,
  // though the two would form a pair.
  EXPECT_EQ(HashText(Wide(low).Get(), "utf-8"), HashText(Wide(u"�").Get(), "utf-8"));
  EXPECT_EQ(TotalBytes(), 1.0);
  update(low, "utf-8");
  // The pair is complete at last: 1 byte for "a" and 4 for the joined character in UTF-8.
  EXPECT_EQ(TotalBytes(), 5.0);
  EXPECT_EQ(Finish(), HashText(Wide(u"a😀").Get(), "utf-8"));
}

TEST_F(DigestClassTest, HmacMd5OfTheSevenVectorsOfRfc2202) {
  // The keys include short ones and ones of 80 bytes. HMAC-MD5 works on blocks of 64 bytes, so a
  // longer key is digested first and a shorter one is padded with zeros.
  const struct {
    std::string key;
    std::string message;
    std::string_view digest;
  } cases[] = {
      {Repeat(0x0b, 16), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
      {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
      {Repeat(0xaa, 16), Repeat(0xdd, 50), "56be34521d144c88dbb8c733f0e8b3f6"},
      {Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}),
       Repeat(0xcd, 50), "697eaf0aca3a3aea3a75164746ffaa79"},
      {Repeat(0x0c, 16), "Test With Truncation", "56461ef2342edc00f9bab995690efd4c"},
      {Repeat(0xaa, 80), "Test Using Larger Than Block-Size Key - Hash Key First", "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
      {Repeat(0xaa, 80), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
       "6f630fad67cda0ee1fb1f562db3aa53e"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digest);
    ArrayArgument key;
    // The key array starts at index 1 and the message array at 0, so a mix-up of bounds and
    // offsets would change the digest.
    ArrayArgument::OfBytes(key, c.key, 1);
    ArrayArgument message;
    ArrayArgument::OfBytes(message, c.message);
    EXPECT_EQ(Hmac(key.value, message.value), c.digest);
  }
  // Texts for both, encoded in the given encoding.
  const Wide jefe("Jefe");
  const Wide what("what do ya want for nothing?");
  EXPECT_EQ(Hmac(TextVariant(jefe.Get()), TextVariant(what.Get())), "750c783e6ab0b503eaa86e310a5db738");
}

TEST_F(DigestClassTest, UppercaseBytesAndBase64FollowTheLastDigest) {
  // Before the first digest the read-outs succeed but have nothing to give: Empty for the bytes
  // and an empty text for Base64.
  VARIANT bytes;
  VariantInit(&bytes);
  ASSERT_EQ(object->get_Bytes(&bytes), S_OK);
  EXPECT_EQ(bytes.vt, VT_EMPTY);
  EXPECT_EQ(Base64(), "");
  // Starts as the opposite of the expected value, so a getter that does not write its result is
  // noticed.
  VARIANT_BOOL upper = VARIANT_TRUE;
  ASSERT_EQ(object->get_Uppercase(&upper), S_OK);
  EXPECT_EQ(upper, VARIANT_FALSE);

  ASSERT_EQ(object->put_Uppercase(VARIANT_TRUE), S_OK);
  ASSERT_EQ(object->get_Uppercase(&upper), S_OK);
  EXPECT_EQ(upper, VARIANT_TRUE);
  // Uppercase changes only the hexadecimal text. Base64 and Bytes, checked next, show the same 16
  // bytes in either case.
  EXPECT_EQ(HashText("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(Base64(), "kAFQmDzST7DWlj99KOF/cg==");
  ASSERT_EQ(object->get_Bytes(&bytes), S_OK);
  ASSERT_EQ(bytes.vt, VT_ARRAY | VT_UI1);
  ASSERT_EQ(bytes.parray->rgsabound[0].cElements, 16u);
  EXPECT_EQ(bytes.parray->rgsabound[0].lLbound, 0);
  const auto* data = static_cast<const std::uint8_t*>(bytes.parray->pvData);
  // The first and last bytes of the digest 9001...7f72, which confirm the order of the bytes.
  EXPECT_EQ(data[0], 0x90);
  EXPECT_EQ(data[15], 0x72);
  // `bytes` is a plain VARIANT without an owner, so its array is released by hand.
  VariantClear(&bytes);
  ASSERT_EQ(object->put_Uppercase(VARIANT_FALSE), S_OK);
  EXPECT_EQ(HashText("a"), "0cc175b9c0f1b6a831c399e269772661");
  EXPECT_EQ(Base64(), "DMF1ucDxtqgxw5niaXcmYQ==");
}

TEST_F(DigestClassTest, OneCallMembersLeaveTheStreamedMessage) {
  ASSERT_EQ(object->UpdateText(Wide("ab").Get(), Wide("utf-8").Get()), S_OK);
  EXPECT_EQ(HashText("zzz"), "f3abb86bd34cf4d52698f14c0da1dc60");
  ArrayArgument bytes;
  ArrayArgument::OfBytes(bytes, "q");
  // The digest is ignored here. The call is made only to see that it leaves the streamed "ab"
  // alone, as is the Hmac call below.
  HashBytes(bytes.value);
  const Wide key("k");
  Hmac(TextVariant(key.Get()), TextVariant(key.Get()));
  EXPECT_EQ(TotalBytes(), 2.0);
  ASSERT_EQ(object->UpdateText(Wide("c").Get(), Wide("utf-8").Get()), S_OK);
  // "ab" and "c" together give the digest of "abc", which they would not if a one-call member had
  // touched the message.
  EXPECT_EQ(Finish(), "900150983cd24fb0d6963f7d28e17f72");
  ASSERT_EQ(object->Reset(), S_OK);
  EXPECT_EQ(Finish(), "d41d8cd98f00b204e9800998ecf8427e");
}

// Each failing call, its error number and a word of its description; the
// streamed message, the last digest and Uppercase stay as they were.
TEST_F(DigestClassTest, EveryErrorLeavesTheStateAsItWas) {
  TempDirectory dir;
  const std::filesystem::path fifo = dir.Path() / "fifo";
  // Opening a pipe for reading normally blocks until a writer appears. The component has to refuse
  // it instead, or the test would hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path locked = dir.Write("locked", "abc");
  std::filesystem::permissions(locked, std::filesystem::perms::none);

  ArrayArgument outOfRange;
  // With a lower bound of 4 the elements are 4, 5 and 6, so the error has to name Bytes(6), the
  // client's index, and not 2, the offset.
  ArrayArgument::OfNumbers(outOfRange, {97, 98, 256}, 4);
  ArrayArgument text;
  const Wide abc("abc");
  // The string is allocated anew because this owner will free it. Borrowing the one in `abc` would
  // free it twice.
  text.value = TextVariant(SysAllocString(abc.Get()));
  ArrayArgument square;
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
  square.value.vt = VT_ARRAY | VT_UI1;
  square.value.parray = SafeArrayCreate(VT_UI1, 2, bounds);

  const auto fileCall = [this](const std::filesystem::path& path) {
    const Utf16Text units = PathText(path);
    // The text is captured by value: `path` may refer to a temporary, which is gone by the time
    // the case is called.
    return [this, units] {
      const Wide wide(std::u16string(units.begin(), units.end()));
      Text result;
      return object->HashFile(wide.Get(), result.Out());
    };
  };
  // A case is a call, the error number it must fail with and a word that its description must
  // contain. The calls run later, in the loop, after the state to be kept has been set up.
  struct Case {
    std::string name;
    std::function<HRESULT()> call;
    int number;
    std::string_view word;
  };
  std::vector<Case> cases = {
      {"unknown encoding",
       [this] {
         Text r;
         return object->HashText(Wide("abc").Get(), Wide("klingon").Get(), r.Out());
       },
       5, "Encoding"},
      {"unknown encoding streamed", [this] { return object->UpdateText(Wide("abc").Get(), Wide("").Get()); }, 5,
       "Encoding"},
      {"two dimensions", [&] { return object->Update(square.value); }, 5, "Bytes"},
      {"element outside 0-255", [&] { return object->Update(outOfRange.value); }, 6, "Bytes(6)"},
      {"a text for bytes", [&] { return object->Update(text.value); }, 13, "Bytes"},
      {"hmac key of the wrong type",
       [&] {
         Text r;
         VARIANT number;
         VariantInit(&number);
         number.vt = VT_I4;
         return object->Hmac(number, text.value, Wide("utf-8").Get(), r.Out());
       },
       13, "Key"},
      {"missing file", fileCall(dir.Path() / "missing"), 53, "missing"},
      {"directory", fileCall(dir.Path()), 75, "corvanta-"},
      {"pipe", fileCall(fifo), 75, "fifo"},
  };
  // The superuser may read the file whatever its permissions are, so the case would not fail for
  // it and is left out.
  if (geteuid() != 0) {
    cases.push_back({"no permission", fileCall(locked), 70, "locked"});
  }

  // Sets up the three parts of the state: Uppercase, the last digest, that of "a", and a streamed
  // "ab". The loop checks them after the calls that fail.
  ASSERT_EQ(object->put_Uppercase(VARIANT_TRUE), S_OK);
  EXPECT_EQ(HashText("a"), "0CC175B9C0F1B6A831C399E269772661");
  ASSERT_EQ(object->UpdateText(Wide("ab").Get(), Wide("utf-8").Get()), S_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The number is added to 0x800A0000, so 53 becomes 0x800A0035.
    EXPECT_EQ(c.call(), static_cast<HRESULT>(0x800A0000u + static_cast<unsigned>(c.number)));
    const auto [source, description] = TakeErrorInfo();
    EXPECT_EQ(source, "CorvantaMD5.Digest");
    EXPECT_NE(description.find(c.word), std::string::npos) << description;
    EXPECT_EQ(TotalBytes(), 2.0);
    EXPECT_EQ(Base64(), "DMF1ucDxtqgxw5niaXcmYQ==");
  }
  ASSERT_EQ(object->UpdateText(Wide("c").Get(), Wide("utf-8").Get()), S_OK);
  // The digest of "abc" in capitals proves two things at once: the streamed "ab" is still whole
  // and Uppercase is still on.
  EXPECT_EQ(Finish(), "900150983CD24FB0D6963F7D28E17F72");
}

TEST_F(DigestClassTest, HashFilesGivesEachDigestOrNullWithTheSameBounds) {
  TempDirectory dir;
  const std::filesystem::path fifo = dir.Path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Five paths: a file with content, one that is missing, a pipe, an empty file and a directory.
  // Only the first and fourth have a digest; an empty file counts as digested.
  const std::vector<std::filesystem::path> paths = {dir.Write("abc", "abc"), dir.Path() / "missing", fifo,
                                                    dir.Write("empty", ""), dir.Path()};
  for (const bool asVariants : {false, true}) {
    for (const LONG lowerBound : {0, 1, -3}) {
      SCOPED_TRACE(std::to_string(lowerBound) + (asVariants ? " variants" : " texts"));
      ArrayArgument argument;
      ArrayArgument::OfPaths(argument, paths, lowerBound, asVariants);
      ArrayArgument result;
      ASSERT_EQ(object->HashFiles(argument.value, &result.value), S_OK);
      ASSERT_EQ(result.value.vt, VT_ARRAY | VT_VARIANT);
      ASSERT_EQ(SafeArrayGetDim(result.value.parray), 1u);
      EXPECT_EQ(result.value.parray->rgsabound[0].lLbound, lowerBound);
      ASSERT_EQ(result.value.parray->rgsabound[0].cElements, paths.size());
      // pvData starts with the first element for each of the lower bounds, so the results are
      // compared by position, in the order of the paths.
      const auto* out = static_cast<const VARIANT*>(result.value.parray->pvData);
      ASSERT_EQ(out[0].vt, VT_BSTR);
      EXPECT_EQ(AsciiOf(out[0].bstrVal), "900150983cd24fb0d6963f7d28e17f72");
      EXPECT_EQ(out[1].vt, VT_NULL);
      EXPECT_EQ(out[2].vt, VT_NULL);
      ASSERT_EQ(out[3].vt, VT_BSTR);
      EXPECT_EQ(AsciiOf(out[3].bstrVal), "d41d8cd98f00b204e9800998ecf8427e");
      EXPECT_EQ(out[4].vt, VT_NULL);
    }
  }
  // More than one dimension is error 5; a non-array error 13.
  ArrayArgument square;
  // One element in all, but two dimensions: the shape is refused, not the size.
  SAFEARRAYBOUND bounds[2] = {{1, 0}, {1, 0}};
  square.value.vt = VT_ARRAY | VT_BSTR;
  square.value.parray = SafeArrayCreate(VT_BSTR, 2, bounds);
  ArrayArgument result;
  EXPECT_EQ(object->HashFiles(square.value, &result.value), static_cast<HRESULT>(0x800A0005u));
  // A failing call must leave the result Empty, which also lets the next call reuse the same
  // owner.
  EXPECT_EQ(result.value.vt, VT_EMPTY);
  VARIANT number;
  VariantInit(&number);
  number.vt = VT_I4;
  EXPECT_EQ(object->HashFiles(number, &result.value), static_cast<HRESULT>(0x800A000Du));
}

// HashFilesUpTo: what HashFiles gives for files of at most Longest bytes,
// Null for longer ones, whatever number type or text gives Longest; the
// one-file call and the lanes alike. A Longest that is no whole number of
// bytes, 0 or more, fails before any file is read, naming Longest.
TEST_F(DigestClassTest, HashFilesUpToTakesOnlyFilesOfAtMostLongestBytes) {
  // HashFilesUpTo belongs to IDigest2, so the object is asked for that interface first. The new
  // reference is released at the end of the test.
  Ref<IDigest2> digest2;
  ASSERT_EQ(object->QueryInterface(IID_IDigest2, digest2.OutVoid()), S_OK);
  TempDirectory dir;
  const std::vector<std::filesystem::path> paths = {dir.Write("abc", "abc"), dir.Write("abcd", "abcd"),
                                                    dir.Path() / "missing", dir.Write("empty", "")};
  constexpr const char* kAbc = "900150983cd24fb0d6963f7d28e17f72";
  constexpr const char* kAbcd = "e2fc714c4727ee9395f324cd2e7f331f";
  constexpr const char* kEmpty = "d41d8cd98f00b204e9800998ecf8427e";
  struct Case {
    const char* name;
    VARIANT longest;
    // One entry for each path, in the same order.
    std::vector<const char*> digests;  // null for Null
  };
  // Converts in place from a Double to the wanted type. The types used here own no memory, so the
  // variants in the tables need no clearing.
  const auto number = [](VARTYPE type, double value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = value;
    EXPECT_EQ(VariantChangeType(&v, &v, 0, type), S_OK);
    return v;
  };
  Variant text3;
  // The case table copies this variant without copying its string, so text3 has to outlive the
  // table.
  Variant::String(text3, "3");
  VARIANT empty;
  VariantInit(&empty);
  // The limit includes its own value: with 3 the file of 3 bytes is digested and the one of 4 is
  // Null, with 4 both are digested. 1e300 is beyond any integer type and still counts as a limit
  // that no file reaches. The missing file is Null throughout.
  const Case cases[] = {
      {"3 as a Long", number(VT_I4, 3), {kAbc, nullptr, nullptr, kEmpty}},
      {"4 as a Double", number(VT_R8, 4), {kAbc, kAbcd, nullptr, kEmpty}},
      {"2 as an Integer", number(VT_I2, 2), {nullptr, nullptr, nullptr, kEmpty}},
      {"4 as a Byte", number(VT_UI1, 4), {kAbc, kAbcd, nullptr, kEmpty}},
      {"the text 3", text3.value, {kAbc, nullptr, nullptr, kEmpty}},
      {"Empty as 0", empty, {nullptr, nullptr, nullptr, kEmpty}},
      {"1e300", number(VT_R8, 1e300), {kAbc, kAbcd, nullptr, kEmpty}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArrayArgument argument;
    ArrayArgument::OfPaths(argument, paths, 1, true);
    ArrayArgument result;
    ASSERT_EQ(digest2->HashFilesUpTo(argument.value, c.longest, &result.value), S_OK);
    ASSERT_EQ(result.value.vt, VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(result.value.parray->rgsabound[0].lLbound, 1);
    ASSERT_EQ(result.value.parray->rgsabound[0].cElements, paths.size());
    const auto* out = static_cast<const VARIANT*>(result.value.parray->pvData);
    for (std::size_t i = 0; i < paths.size(); ++i) {
      if (c.digests[i] == nullptr) {
        EXPECT_EQ(out[i].vt, VT_NULL) << i;
      } else {
        ASSERT_EQ(out[i].vt, VT_BSTR) << i;
        EXPECT_EQ(AsciiOf(out[i].bstrVal), c.digests[i]) << i;
      }
    }
    // One file alone, which is not read in the lanes.
    ArrayArgument one;
    // The file of 4 bytes, because it lies on the edge: limits below 4 make it Null and the others
    // give its digest.
    ArrayArgument::OfPaths(one, {paths[1]}, 0, false);
    ArrayArgument oneResult;
    ASSERT_EQ(digest2->HashFilesUpTo(one.value, c.longest, &oneResult.value), S_OK);
    const auto& alone = static_cast<const VARIANT*>(oneResult.value.parray->pvData)[0];
    if (c.digests[1] == nullptr) {
      EXPECT_EQ(alone.vt, VT_NULL);
    } else {
      ASSERT_EQ(alone.vt, VT_BSTR);
      EXPECT_EQ(AsciiOf(alone.bstrVal), kAbcd);
    }
  }
  VARIANT null;
  VariantInit(&null);
  // Null is error 13, a wrong type, while the numbers that are no count of bytes are error 5.
  null.vt = VT_NULL;
  const struct {
    const char* name;
    VARIANT longest;
    HRESULT status;
  } failing[] = {
      {"2.5", number(VT_R8, 2.5), static_cast<HRESULT>(0x800A0005u)},
      {"-1", number(VT_I4, -1), static_cast<HRESULT>(0x800A0005u)},
      {"NaN", number(VT_R8, std::nan("")), static_cast<HRESULT>(0x800A0005u)},
      {"Null", null, static_cast<HRESULT>(0x800A000Du)},
  };
  for (const auto& f : failing) {
    SCOPED_TRACE(f.name);
    ArrayArgument argument;
    ArrayArgument::OfPaths(argument, paths, 0, false);
    ArrayArgument result;
    // The paths are good, so the failure can only come from Longest, and its name has to be in the
    // description.
    EXPECT_EQ(digest2->HashFilesUpTo(argument.value, f.longest, &result.value), f.status);
    EXPECT_EQ(result.value.vt, VT_EMPTY);
    const auto [source, description] = TakeErrorInfo();
    EXPECT_EQ(source, "CorvantaMD5.Digest");
    EXPECT_NE(description.find("Longest"), std::string::npos) << description;
  }
}

// The kernel's view of this process's memory opens as a regular file whose
// first read fails: HashFile raises 57 naming the file and leaves the state,
// HashFiles gives Null for it and digests the others.
TEST_F(DigestClassTest, AReadThatFailsIsError57AndNullAmongManyFiles) {
  TempDirectory dir;
  const std::filesystem::path memory = "/proc/self/mem";
  ASSERT_EQ(object->put_Uppercase(VARIANT_TRUE), S_OK);
  EXPECT_EQ(HashText("a"), "0CC175B9C0F1B6A831C399E269772661");
  ASSERT_EQ(object->UpdateText(Wide("ab").Get(), Wide("utf-8").Get()), S_OK);

  Text result;
  const HRESULT status = object->HashFile(Wide(memory.string()).Get(), result.Out());
  // Read before the status is examined, because the message for a skipped test includes the
  // description.
  const auto [source, description] = TakeErrorInfo();
  // 0x39 is 57. Another status means that this system treats the file differently, and the test is
  // skipped instead of failing.
  if (status != static_cast<HRESULT>(0x800A0039u)) {
    GTEST_SKIP() << memory << " does not open with a failing read here: " << description;
  }
  EXPECT_EQ(result.Get(), nullptr);
  EXPECT_EQ(source, "CorvantaMD5.Digest");
  // rfind with position 0 can only match at the start, so this checks the beginning of the
  // description and leaves the rest open.
  EXPECT_EQ(description.rfind("Device I/O error: \"/proc/self/mem\" could not be read after 0 bytes", 0), 0u)
      << description;
  EXPECT_EQ(TotalBytes(), 2.0);
  EXPECT_EQ(Base64(), "DMF1ucDxtqgxw5niaXcmYQ==");

  ArrayArgument paths;
  // The failing file stands between two good ones, so a failure that stopped the work or shifted
  // the results would show.
  ArrayArgument::OfPaths(paths, {dir.Write("abc", "abc"), memory, dir.Write("a", "a")}, 2, true);
  ArrayArgument digests;
  ASSERT_EQ(object->HashFiles(paths.value, &digests.value), S_OK);
  ASSERT_EQ(digests.value.vt, VT_ARRAY | VT_VARIANT);
  ASSERT_EQ(digests.value.parray->rgsabound[0].cElements, 3u);
  const auto* out = static_cast<const VARIANT*>(digests.value.parray->pvData);
  ASSERT_EQ(out[0].vt, VT_BSTR);
  EXPECT_EQ(AsciiOf(out[0].bstrVal), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(out[1].vt, VT_NULL);
  ASSERT_EQ(out[2].vt, VT_BSTR);
  EXPECT_EQ(AsciiOf(out[2].bstrVal), "0CC175B9C0F1B6A831C399E269772661");
  // Neither the failed read nor the good files around it may have added to the streamed message.
  EXPECT_EQ(TotalBytes(), 2.0);
}

// With room for only two open files, HashFiles still digests every file,
// one or two at a time. With none, HashFile raises 67 naming the file and
// leaves the state, and HashFiles gives Null for each file.
TEST_F(DigestClassTest, FewOrNoFilesLeftToOpen) {
  if (!DescriptorLimit::kTestable) {
    GTEST_SKIP() << DescriptorLimit::kNotTestable;
  }
  TempDirectory dir;
  std::vector<std::filesystem::path> files;
  for (int i = 0; i < 200; ++i) {
    std::string name = "f";
    name += std::to_string(i);
    // Neighbouring files have different contents, so a digest stored at the wrong index is
    // noticed.
    files.push_back(dir.Write(name, i % 2 == 0 ? "abc" : "a"));
  }
  ArrayArgument paths;
  ArrayArgument::OfPaths(paths, files, 0, false);
  {
    // The limit holds for this block only. It has to end before the second limit below is set.
    const DescriptorLimit limit(2);
    ArrayArgument digests;
    ASSERT_EQ(object->HashFiles(paths.value, &digests.value), S_OK);
    const auto* out = static_cast<const VARIANT*>(digests.value.parray->pvData);
    for (std::size_t i = 0; i < files.size(); ++i) {
      ASSERT_EQ(out[i].vt, VT_BSTR) << i;
      EXPECT_EQ(AsciiOf(out[i].bstrVal),
                i % 2 == 0 ? "900150983cd24fb0d6963f7d28e17f72" : "0cc175b9c0f1b6a831c399e269772661");
    }
  }
  // The state that the failing HashFile must keep: a streamed "ab" and the digest of "a".
  ASSERT_EQ(object->UpdateText(Wide("ab").Get(), Wide("utf-8").Get()), S_OK);
  EXPECT_EQ(HashText("a"), "0cc175b9c0f1b6a831c399e269772661");
  // Declared after the directory, so it is destroyed first and files can be opened again when the
  // directory is cleaned up.
  const DescriptorLimit limit(0);
  Text result;
  // 0x43 is 67, the error for too many open files, which is kept apart from 53 for a file that is
  // missing.
  EXPECT_EQ(object->HashFile(Wide(files[0].string()).Get(), result.Out()), static_cast<HRESULT>(0x800A0043u));
  const auto [source, description] = TakeErrorInfo();
  EXPECT_EQ(source, "CorvantaMD5.Digest");
  std::string expected = "Too many files: \"";
  expected += files[0].string();
  expected += "\" cannot be opened";
  EXPECT_EQ(description.rfind(expected, 0), 0u) << description;
  EXPECT_EQ(TotalBytes(), 2.0);
  EXPECT_EQ(Base64(), "DMF1ucDxtqgxw5niaXcmYQ==");
  ArrayArgument digests;
  ASSERT_EQ(object->HashFiles(paths.value, &digests.value), S_OK);
  const auto* out = static_cast<const VARIANT*>(digests.value.parray->pvData);
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The call itself succeeds: having no room to open a file counts against that file and not
    // against the whole call.
    EXPECT_EQ(out[i].vt, VT_NULL) << i;
  }
}

// An empty array gives an empty array of the same bounds; an element that
// is no text (Null and Empty among them) is a bad argument for the whole
// call, not a file that could not be digested.
TEST_F(DigestClassTest, HashFilesOfAnEmptyArrayAndOfElementsThatAreNoText) {
  for (const bool asVariants : {false, true}) {
    for (const LONG lowerBound : {0, -3}) {
      SCOPED_TRACE(std::to_string(lowerBound) + (asVariants ? " variants" : " texts"));
      ArrayArgument none;
      ArrayArgument::OfPaths(none, {}, lowerBound, asVariants);
      ArrayArgument result;
      ASSERT_EQ(object->HashFiles(none.value, &result.value), S_OK);
      ASSERT_EQ(result.value.vt, VT_ARRAY | VT_VARIANT);
      // An empty array still has one dimension and its lower bound, so a client can loop over it
      // without a special case.
      ASSERT_EQ(SafeArrayGetDim(result.value.parray), 1u);
      EXPECT_EQ(result.value.parray->rgsabound[0].lLbound, lowerBound);
      EXPECT_EQ(result.value.parray->rgsabound[0].cElements, 0u);
    }
  }
  TempDirectory dir;
  const std::filesystem::path abc = dir.Write("abc", "abc");
  // Besides Null and Empty a number and a Boolean are refused too: the elements are not converted
  // to text.
  for (const VARTYPE type : {VT_NULL, VT_EMPTY, VT_I4, VT_BOOL}) {
    SCOPED_TRACE(type);
    ArrayArgument paths;
    ArrayArgument::OfPaths(paths, {abc, abc, abc}, -3, true);
    auto* elements = static_cast<VARIANT*>(paths.value.parray->pvData);
    // Frees the path in the element before its type changes, since the new type would no longer
    // lead to the string.
    VariantClear(&elements[1]);
    elements[1].vt = type;
    ArrayArgument result;
    EXPECT_EQ(object->HashFiles(paths.value, &result.value), static_cast<HRESULT>(0x800A000Du));
    EXPECT_EQ(result.value.vt, VT_EMPTY);
    const auto [source, description] = TakeErrorInfo();
    // The second of three elements that start at -3 has the index -2, which is what the
    // description names.
    EXPECT_NE(description.find("Paths(-2) is not a text"), std::string::npos) << description;
  }
}

TEST_F(DigestClassTest, FilesPastWhatTheClassMd5TakesAndPastFourGibibytes) {
  TempDirectory dir;
  // 268435456 is 2 to the 28th, or 256 MiB.
  EXPECT_EQ(HashFile(dir.Sparse("over-md5", 268435456)), "1f5039e50bd66b290c56684d8550c6c2");
  // 2 to the 32nd plus 1 bytes: a length kept in 32 bits would wrap round to 1. The shift is done
  // in uintmax_t because it would overflow an int.
  EXPECT_EQ(HashFile(dir.Sparse("over-4g", (std::uintmax_t{1} << 32) + 1)), "f18c798ff5d450dfe4d3acdc12b621ff");
}

// Through IDispatch: names, optional parameters, property put, variants by
// reference as script hosts pass them, results as variants, and errors as
// exceptions.
class DigestDispatchTest : public DigestClassTest {
 protected:
  // If the name is unknown the expectation fails and DISPID_UNKNOWN is returned, so the Invoke
  // that follows cannot reach another member by chance.
  DISPID IdOf(std::string_view name) {
    Wide wide(name);
    LPOLESTR names[] = {wide.Get()};
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << name;
    return id;
  }

  // Arguments first to last; they are reversed into rgvarg.
  HRESULT Call(std::string_view name, WORD flags, std::vector<VARIANT> arguments, VARIANT* result,
               EXCEPINFO* exception = nullptr, std::vector<DISPID> named = {}) {
    // The copies are shallow, and the caller still owns the strings and arrays. `named` is not
    // reversed: its DISPIDs belong to the first entries of rgvarg, which are the last arguments.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS parameters = {reversed.data(), named.data(), static_cast<UINT>(reversed.size()),
                             static_cast<UINT>(named.size())};
    UINT argumentError = 0;
    // The index of a bad argument is received but not examined; the tests look at the status and
    // the exception.
    return object->Invoke(IdOf(name), IID_NULL, 0, flags, &parameters, result, exception, &argumentError);
  }

  static void ClearException(EXCEPINFO& exception) {
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    // Zeroed after the strings are freed, so clearing the same structure again does no harm.
    exception = EXCEPINFO{};
  }

  // The digest that a call gives, or its failure's description.
  std::string Digest(std::string_view name, std::vector<VARIANT> arguments) {
    Variant result;
    EXCEPINFO exception{};
    const HRESULT hr = Call(name, DISPATCH_METHOD, std::move(arguments), &result.value, &exception);
    // Success and failure both come back as text, so one comparison covers either. The prefix
    // keeps a failure from passing for a digest.
    std::string outcome = hr == S_OK && result.value.vt == VT_BSTR ? AsciiOf(result.value.bstrVal)
                                                                   : "failed: " + AsciiOf(exception.bstrDescription);
    ClearException(exception);
    return outcome;
  }
};

TEST_F(DigestDispatchTest, OptionalEncodingNamedArgumentsAndResults) {
  const Wide text(u"mu\u00F1eca");
  const Wide utf16("utf-16le");
  Variant result;
  ASSERT_EQ(Call("HashText", DISPATCH_METHOD, {TextVariant(text.Get())}, &result.value), S_OK);
  ASSERT_EQ(result.value.vt, VT_BSTR);
  EXPECT_EQ(AsciiOf(result.value.bstrVal), "ea07bec1f37f4b56ebe368355d1c058f");
  // The variant is reused for the next call, which would write over the string and lose it.
  VariantClear(&result.value);
  ASSERT_EQ(Call("HashText", DISPATCH_METHOD, {TextVariant(text.Get()), TextVariant(utf16.Get())}, &result.value),
            S_OK);
  EXPECT_EQ(AsciiOf(result.value.bstrVal), "4d4c778c7c01d590ffcc2473e5057a1e");
  VariantClear(&result.value);
  // A missing optional argument, as a script host marks one.
  VARIANT missing;
  VariantInit(&missing);
  missing.vt = VT_ERROR;
  // This status marks an argument that was left out. Another error value in its place is refused,
  // as a later test shows.
  missing.scode = DISP_E_PARAMNOTFOUND;
  ASSERT_EQ(Call("HashText", DISPATCH_METHOD, {TextVariant(text.Get()), missing}, &result.value), S_OK);
  EXPECT_EQ(AsciiOf(result.value.bstrVal), "ea07bec1f37f4b56ebe368355d1c058f");
  VariantClear(&result.value);
  // Encoding by name (DISPID 1 among the parameters, first in rgvarg), Text by position.
  ASSERT_EQ(Call("HashText", DISPATCH_METHOD, {TextVariant(text.Get()), TextVariant(utf16.Get())}, &result.value,
                 nullptr, {1}),
            S_OK);
  EXPECT_EQ(AsciiOf(result.value.bstrVal), "4d4c778c7c01d590ffcc2473e5057a1e");
  VariantClear(&result.value);
  // Too few and too many.
  EXPECT_EQ(Call("HashText", DISPATCH_METHOD, {}, &result.value), DISP_E_BADPARAMCOUNT);
  // HashText has two parameters besides its result, so three arguments are too many even if all of
  // them are marked as missing.
  EXPECT_EQ(Call("HashText", DISPATCH_METHOD, {missing, missing, missing}, &result.value), DISP_E_BADPARAMCOUNT);
}

TEST_F(DigestDispatchTest, ByReferenceVariantsPropertiesAndStreaming) {
  // VT_BYREF | VT_VARIANT to an array of variants, as VBScript passes a variable.
  ArrayArgument numbers;
  ArrayArgument::OfNumbers(numbers, {97, 98}, 1);
  VARIANT byReference;
  VariantInit(&byReference);
  byReference.vt = VT_BYREF | VT_VARIANT;
  // The reference points into `numbers`, which still owns the array. Passing it by reference hands
  // over no ownership.
  byReference.pvarVal = &numbers.value;
  Variant result;
  // No result variant is passed, as a script host does for a statement that ignores the value.
  ASSERT_EQ(Call("Update", DISPATCH_METHOD, {byReference}, nullptr), S_OK);
  // VT_BYREF | VT_ARRAY | VT_UI1, as a typed byte array variable is passed.
  ArrayArgument bytes;
  ArrayArgument::OfBytes(bytes, "c");
  VARIANT arrayReference;
  VariantInit(&arrayReference);
  arrayReference.vt = VT_BYREF | VT_ARRAY | VT_UI1;
  arrayReference.pparray = &bytes.value.parray;
  ASSERT_EQ(Call("Update", DISPATCH_METHOD, {arrayReference}, nullptr), S_OK);
  ASSERT_EQ(Call("TotalBytes", DISPATCH_PROPERTYGET, {}, &result.value), S_OK);
  ASSERT_EQ(result.value.vt, VT_R8);
  // Two elements from the array of variants and one from the byte array.
  EXPECT_EQ(result.value.dblVal, 3.0);

  // Uppercase = True: DISPATCH_PROPERTYPUT with the named DISPID_PROPERTYPUT.
  VARIANT yes;
  VariantInit(&yes);
  yes.vt = VT_BOOL;
  yes.boolVal = VARIANT_TRUE;
  // A property put passes the new value as a named argument whose DISPID is DISPID_PROPERTYPUT.
  ASSERT_EQ(Call("Uppercase", DISPATCH_PROPERTYPUT, {yes}, nullptr, nullptr, {DISPID_PROPERTYPUT}), S_OK);
  ASSERT_EQ(Call("Uppercase", DISPATCH_PROPERTYGET, {}, &result.value), S_OK);
  ASSERT_EQ(result.value.vt, VT_BOOL);
  EXPECT_EQ(result.value.boolVal, VARIANT_TRUE);
  // Both flags together, as script hosts pass them when they cannot tell a method from a property.
  // Finish has to accept the combination.
  ASSERT_EQ(Call("Finish", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &result.value), S_OK);
  ASSERT_EQ(result.value.vt, VT_BSTR);
  // The digest of "abc" in capitals: the put between Update and Finish changed the form of the
  // text and left the message alone.
  EXPECT_EQ(AsciiOf(result.value.bstrVal), "900150983CD24FB0D6963F7D28E17F72");
  VariantClear(&result.value);
  ASSERT_EQ(Call("Bytes", DISPATCH_PROPERTYGET, {}, &result.value), S_OK);
  EXPECT_EQ(result.value.vt, VT_ARRAY | VT_UI1);
  VariantClear(&result.value);
  // A read-only property refuses a put; a put refuses a get's flags.
  EXPECT_EQ(Call("TotalBytes", DISPATCH_PROPERTYPUT, {yes}, nullptr, nullptr, {DISPID_PROPERTYPUT}),
            DISP_E_MEMBERNOTFOUND);
}

// A text (Text, Encoding, Path, a key) and an array (Bytes, Paths) reach
// the member in every form a script host passes them: held in the argument,
// by reference to a typed variable, or by reference to a variant, which may
// itself hold a reference.
TEST_F(DigestDispatchTest, TextsAndArraysInEveryFormScriptHostsPass) {
  TempDirectory dir;
  const Utf16Text pathUnits = PathText(dir.Write("abc", "abc"));
  // The strings are kept in variables of their own because the forms below store the addresses of
  // those variables as well as their values.
  BSTR abc = SysAllocString(Wide("abc").Get());
  BSTR utf16 = SysAllocString(Wide("UTF-16LE").Get());
  BSTR path = SysAllocStringLen(pathUnits.data(), static_cast<UINT>(pathUnits.size()));
  BSTR jefe = SysAllocString(Wide("Jefe").Get());
  ArrayArgument numbers;
  ArrayArgument::OfNumbers(numbers, {97, 98, 99}, -3);
  ArrayArgument bytes;
  ArrayArgument::OfBytes(bytes, "abc", 7);
  ArrayArgument what;
  ArrayArgument::OfBytes(what, "what do ya want for nothing?");
  ArrayArgument paths;
  ArrayArgument::OfPaths(paths, {dir.Path() / "abc"}, -3, true);

  // The three forms of a text, and of an array, each a list of variants
  // that live as long as the calls.
  struct Forms {
    // One argument in several wrappings. `inner` and `innerReference` are not passed themselves;
    // the two variant references point to them.
    VARIANT held;
    VARIANT typedReference;
    VARIANT inner;
    VARIANT variantReference;
    VARIANT innerReference;
    VARIANT referenceToReference;
  };
  // Takes the BSTR by reference because its address goes into the forms. A copy would leave them
  // pointing to a parameter that is gone.
  const auto textForms = [](BSTR& text) {
    Forms f;
    for (VARIANT* v :
         {&f.held, &f.typedReference, &f.inner, &f.variantReference, &f.innerReference, &f.referenceToReference}) {
      VariantInit(v);
    }
    f.held = TextVariant(text);
    f.typedReference.vt = VT_BYREF | VT_BSTR;
    f.typedReference.pbstrVal = &text;
    f.inner = TextVariant(text);
    // Only the type is set here. The pointer would lead into the local `f`, which is copied out on
    // return, so it is filled in once the forms have their final place.
    f.variantReference.vt = VT_BYREF | VT_VARIANT;
    f.innerReference.vt = VT_BYREF | VT_BSTR;
    f.innerReference.pbstrVal = &text;
    f.referenceToReference.vt = VT_BYREF | VT_VARIANT;
    return f;
  };
  const auto arrayForms = [](ArrayArgument& array) {
    Forms f;
    for (VARIANT* v :
         {&f.held, &f.typedReference, &f.inner, &f.variantReference, &f.innerReference, &f.referenceToReference}) {
      VariantInit(v);
    }
    // A shallow copy: the array still belongs to the ArrayArgument, and none of the forms may be
    // cleared.
    f.held = array.value;
    f.typedReference.vt = VT_BYREF | array.value.vt;
    f.typedReference.pparray = &array.value.parray;
    f.inner = array.value;
    f.variantReference.vt = VT_BYREF | VT_VARIANT;
    f.innerReference.vt = VT_BYREF | array.value.vt;
    f.innerReference.pparray = &array.value.parray;
    f.referenceToReference.vt = VT_BYREF | VT_VARIANT;
    return f;
  };
  Forms text = textForms(abc);
  Forms encoding = textForms(utf16);
  Forms file = textForms(path);
  Forms key = textForms(jefe);
  Forms numberForms = arrayForms(numbers);
  Forms byteForms = arrayForms(bytes);
  Forms message = arrayForms(what);
  Forms pathForms = arrayForms(paths);
  for (Forms* f : {&text, &encoding, &file, &key, &numberForms, &byteForms, &message, &pathForms}) {
    // Set after the forms are in their final variables, so the pointers stay valid for the rest of
    // the test.
    f->variantReference.pvarVal = &f->inner;
    f->referenceToReference.pvarVal = &f->innerReference;
  }
  const auto each = [](Forms& f) {
    // The order gives the number in the trace: 0 is held, 1 a typed reference, 2 a reference to a
    // variant, 3 a reference to a variant that is a reference. The copies still point into the
    // original Forms.
    return std::array<VARIANT, 4>{f.held, f.typedReference, f.variantReference, f.referenceToReference};
  };

  for (std::size_t form = 0; form < 4; ++form) {
    SCOPED_TRACE(form);
    const auto asText = [&](const Variant& result) {
      EXPECT_EQ(result.value.vt, VT_BSTR);
      // The type is checked again before the string is read, because the expectation above does
      // not stop the function.
      return result.value.vt == VT_BSTR ? AsciiOf(result.value.bstrVal) : std::string();
    };
    Variant result;
    ASSERT_EQ(Call("HashText", DISPATCH_METHOD, {each(text)[form]}, &result.value), S_OK);
    EXPECT_EQ(asText(result), "900150983cd24fb0d6963f7d28e17f72");
    VariantClear(&result.value);
    // "abc" in UTF-16LE is 6 bytes, so the digest differs from the one before. That shows the
    // encoding was taken from its wrapped form too.
    ASSERT_EQ(Call("HashText", DISPATCH_METHOD, {each(text)[form], each(encoding)[form]}, &result.value), S_OK);
    EXPECT_EQ(asText(result), "ce1473cf80c6b3fda8e3dfc006adc315");
    VariantClear(&result.value);
    ASSERT_EQ(Call("HashFile", DISPATCH_METHOD, {each(file)[form]}, &result.value), S_OK);
    EXPECT_EQ(asText(result), "900150983cd24fb0d6963f7d28e17f72");
    VariantClear(&result.value);
    for (Forms* array : {&numberForms, &byteForms}) {
      ASSERT_EQ(Call("HashBytes", DISPATCH_METHOD, {each(*array)[form]}, &result.value), S_OK);
      EXPECT_EQ(asText(result), "900150983cd24fb0d6963f7d28e17f72");
      VariantClear(&result.value);
      // Both arrays are streamed in turn, so the message that Finish ends below is "abcabc".
      ASSERT_EQ(Call("Update", DISPATCH_METHOD, {each(*array)[form]}, nullptr), S_OK);
    }
    ASSERT_EQ(Call("Finish", DISPATCH_METHOD, {}, &result.value), S_OK);
    EXPECT_EQ(asText(result), "440ac85892ca43ad26d44c7ad9d47d3e");
    VariantClear(&result.value);
    ASSERT_EQ(Call("Hmac", DISPATCH_METHOD, {each(key)[form], each(message)[form]}, &result.value), S_OK);
    EXPECT_EQ(asText(result), "750c783e6ab0b503eaa86e310a5db738");
    VariantClear(&result.value);
    ASSERT_EQ(Call("HashFiles", DISPATCH_METHOD, {each(pathForms)[form]}, &result.value), S_OK);
    ASSERT_EQ(result.value.vt, VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(result.value.parray->rgsabound[0].lLbound, -3);
    ASSERT_EQ(result.value.parray->rgsabound[0].cElements, 1u);
    const VARIANT& digest = static_cast<const VARIANT*>(result.value.parray->pvData)[0];
    ASSERT_EQ(digest.vt, VT_BSTR);
    EXPECT_EQ(AsciiOf(digest.bstrVal), "900150983cd24fb0d6963f7d28e17f72");
  }
  // Freed only after the last call, because the forms refer to these strings and none of them owns
  // one.
  for (BSTR owned : {abc, utf16, path, jefe}) {
    SysFreeString(owned);
  }
}

// Uppercase takes whatever the platform's conversion makes a Boolean of, as
// a script host's own property would; anything else is the class's error 13
// naming the property, and leaves it as it was.
TEST_F(DigestDispatchTest, UppercaseTakesWhatConvertsToABoolean) {
  // No result and no exception are asked for here, so only the status tells whether the put
  // succeeded.
  const auto put = [this](VARIANT value) {
    return Call("Uppercase", DISPATCH_PROPERTYPUT, {value}, nullptr, nullptr, {DISPID_PROPERTYPUT});
  };
  const auto uppercase = [this] {
    Variant result;
    EXPECT_EQ(Call("Uppercase", DISPATCH_PROPERTYGET, {}, &result.value), S_OK);
    EXPECT_EQ(result.value.vt, VT_BOOL);
    return result.value.boolVal;
  };
  const auto number = [](VARTYPE type, LONG n) {
    VARIANT v;
    VariantInit(&v);
    v.vt = type;
    // An Integer is 16 bits and lives in another member of the union than a Long, so the member
    // has to match the type.
    if (type == VT_I2) {
      v.iVal = static_cast<SHORT>(n);
    } else {
      v.lVal = n;
    }
    return v;
  };
  const Wide trueText("True");
  const Wide falseText("false");
  const Wide upperTrue("TRUE");
  const Wide one("1");
  BSTR referred = SysAllocString(upperTrue.Get());
  VARIANT textReference;
  VariantInit(&textReference);
  textReference.vt = VT_BYREF | VT_BSTR;
  textReference.pbstrVal = &referred;
  VARIANT inner = TextVariant(trueText.Get());
  VARIANT variantReference;
  VariantInit(&variantReference);
  variantReference.vt = VT_BYREF | VT_VARIANT;
  variantReference.pvarVal = &inner;
  VARIANT empty;
  VariantInit(&empty);

  const struct {
    std::string name;
    VARIANT value;
    VARIANT_BOOL expected;
  } accepted[] = {
      {"I4 1", number(VT_I4, 1), VARIANT_TRUE},
      {"I4 0", number(VT_I4, 0), VARIANT_FALSE},
      {"I2 -1", number(VT_I2, -1), VARIANT_TRUE},
      {"I4 7", number(VT_I4, 7), VARIANT_TRUE},
      {"Empty", empty, VARIANT_FALSE},
      {"\"True\"", TextVariant(trueText.Get()), VARIANT_TRUE},
      {"\"false\"", TextVariant(falseText.Get()), VARIANT_FALSE},
      {"\"1\"", TextVariant(one.Get()), VARIANT_TRUE},
      {"by reference \"TRUE\"", textReference, VARIANT_TRUE},
      {"variant by reference \"True\"", variantReference, VARIANT_TRUE},
  };
  for (const auto& c : accepted) {
    SCOPED_TRACE(c.name);
    // Sets the opposite of the expected value first, so a put that is accepted but changes nothing
    // is found out.
    ASSERT_EQ(put(number(VT_I4, c.expected == VARIANT_TRUE ? 0 : 1)), S_OK);
    ASSERT_EQ(put(c.value), S_OK);
    // The property reads back as a plain VARIANT_TRUE or VARIANT_FALSE, so the 7 that was put
    // comes back as VARIANT_TRUE.
    EXPECT_EQ(uppercase(), c.expected);
  }

  const Wide yes("yes");
  const Wide nothing("");
  VARIANT null;
  VariantInit(&null);
  null.vt = VT_NULL;
  const struct {
    std::string name;
    VARIANT value;
  } refused[] = {{"\"yes\"", TextVariant(yes.Get())}, {"\"\"", TextVariant(nothing.Get())}, {"Null", null}};
  // Switched on before the refused values, so that one quietly taken as False would be seen.
  ASSERT_EQ(put(number(VT_I4, 1)), S_OK);
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXCEPINFO exception{};
    EXPECT_EQ(Call("Uppercase", DISPATCH_PROPERTYPUT, {c.value}, nullptr, &exception, {DISPID_PROPERTYPUT}),
              DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, static_cast<HRESULT>(0x800A000Du));
    // Only the beginning is compared: the kind of error and the property's name. The rest depends
    // on the value that was refused.
    EXPECT_EQ(AsciiOf(exception.bstrDescription).rfind("Type mismatch: Uppercase is ", 0), 0u)
        << AsciiOf(exception.bstrDescription);
    ClearException(exception);
    EXPECT_EQ(uppercase(), VARIANT_TRUE);
  }
  SysFreeString(referred);
}

TEST_F(DigestDispatchTest, AFailureIsAnExceptionWithItsNumberAndDescription) {
  ArrayArgument outOfRange;
  // A single -1 at index 0, below the range of a byte. It is error 6 like a value above 255, and
  // the description names Bytes(0).
  ArrayArgument::OfNumbers(outOfRange, {-1});
  EXCEPINFO exception{};
  Variant result;
  ASSERT_EQ(Call("HashBytes", DISPATCH_METHOD, {outOfRange.value}, &result.value, &exception), DISP_E_EXCEPTION);
  EXPECT_EQ(exception.scode, static_cast<HRESULT>(0x800A0006u));
  EXPECT_EQ(AsciiOf(exception.bstrSource), "CorvantaMD5.Digest");
  EXPECT_NE(AsciiOf(exception.bstrDescription).find("Bytes(0)"), std::string::npos);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  // On failure the caller's result stays Empty, so there is nothing in it to be mistaken for a
  // digest.
  EXPECT_EQ(result.value.vt, VT_EMPTY);
}

// Sets the type only. For a type that carries a value the caller has to fill in the matching
// member; Null and Empty need nothing more.
VARIANT Typed(VARTYPE type) {
  VARIANT v;
  VariantInit(&v);
  v.vt = type;
  return v;
}

// What a text or Boolean parameter is given in place of a text or value:
// each is the class's own error 13 naming the argument and saying what it
// is, before the member runs, with the state as it was.
TEST_F(DigestDispatchTest, ArgumentsThatAreNoTextOrValueAreError13NamingThem) {
  const Wide abc("abc");
  ArrayArgument bytes;
  ArrayArgument::OfBytes(bytes, "abc");
  ArrayArgument numbers;
  ArrayArgument::OfNumbers(numbers, {97, 98, 99});
  VARIANT error = Typed(VT_ERROR);
  // An error value other than DISP_E_PARAMNOTFOUND, so it does not count as an argument left out
  // and must be refused.
  error.scode = E_FAIL;
  VARIANT nothing = Typed(VT_DISPATCH);
  nothing.pdispVal = nullptr;
  DefaultValueObject withoutDefault;
  // An object that answers with itself would be followed without end if the component did not stop
  // at a fixed depth.
  DefaultValueObject itself(DefaultValueObject::Answer::Itself);
  DefaultValueObject givingBytes;
  // The object's default value is a byte array, so the description has to speak of what was found
  // there and not of the object.
  givingBytes.Holds(bytes.value);
  VARIANT bytesByReference = Typed(VT_BYREF | VT_VARIANT);
  bytesByReference.pvarVal = &bytes.value;

  const VARIANT text = TextVariant(abc.Get());
  const struct {
    const char* member;
    std::vector<VARIANT> arguments;
    const char* description;
  } cases[] = {
      {"HashText", {bytes.value}, "Text is a byte array, not a text; HashBytes digests bytes"},
      {"HashText", {bytesByReference}, "Text is a byte array, not a text; HashBytes digests bytes"},
      {"UpdateText", {bytes.value}, "Text is a byte array, not a text; HashBytes digests bytes"},
      {"HashText", {text, bytes.value}, "Encoding is a byte array, not a text; HashBytes digests bytes"},
      {"HashFile", {bytes.value}, "Path is a byte array, not a text; HashBytes digests bytes"},
      {"HashText", {numbers.value}, "Text is an array, not a text; HashBytes digests bytes"},
      {"HashText", {Typed(VT_NULL)}, "Text is Null, not a text"},
      {"HashText", {text, Typed(VT_NULL)}, "Encoding is Null, not a text"},
      {"Hmac", {text, text, Typed(VT_NULL)}, "Encoding is Null, not a text"},
      {"UpdateText", {text, error}, "Encoding is an error value, not a text"},
      {"HashText", {nothing}, "Text is Nothing, an object without a value"},
      {"HashText", {withoutDefault.AsArgument()}, "Text is an object without a default value"},
      {"HashText", {givingBytes.AsArgument()}, "Text is a byte array, not a text; HashBytes digests bytes"},
      {"HashText", {itself.AsArgument()}, "Text is an object whose default value is an object, more than 8 deep"},
      {"HashFile", {itself.AsArgument()}, "Path is an object whose default value is an object, more than 8 deep"},
  };
  // Leaves a streamed "ab" and the digest of "before", which the loop checks after each refused
  // call.
  ASSERT_EQ(object->UpdateText(Wide("ab").Get(), Wide("utf-8").Get()), S_OK);
  EXPECT_EQ(HashText("before"), "2f44417567bc123bd7c60de8c2a2b444");
  const std::string lastDigest = Base64();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.member) + ": " + c.description);
    Variant result;
    EXCEPINFO exception{};
    EXPECT_EQ(Call(c.member, DISPATCH_METHOD, c.arguments, &result.value, &exception), DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, static_cast<HRESULT>(0x800A000Du));
    EXPECT_EQ(AsciiOf(exception.bstrSource), "CorvantaMD5.Digest");
    EXPECT_EQ(AsciiOf(exception.bstrDescription), std::string("Type mismatch: ") + c.description);
    ClearException(exception);
    // The description has to be the same in the thread's error object, which clients of the vtable
    // read, as in the EXCEPINFO.
    const auto [source, description] = TakeErrorInfo();
    EXPECT_EQ(description, std::string("Type mismatch: ") + c.description);
    EXPECT_EQ(result.value.vt, VT_EMPTY);
    EXPECT_EQ(TotalBytes(), 2.0);
    EXPECT_EQ(Base64(), lastDigest) << "the last digest, of \"before\", stays";
  }
  // Two of the cases pass this object and each stops after 8 reads, which makes 16.
  EXPECT_EQ(itself.Reads(), 2 * 8) << "an object whose default value is itself is read 8 times a call";
  // Nothing may be left over from the failing calls, which give back the references they took on
  // the way.
  EXPECT_EQ(itself.References(), 0u);
  EXPECT_EQ(givingBytes.References(), 0u);
  EXPECT_EQ(Finish(), "187ef4436122d1cc2f40dc2b92f0eba0") << "ab";
}

// An object stands for its default value, fetched through up to eight
// objects; numbers, dates, Booleans, currency and decimals stand for their
// text, as the platform writes them.
TEST_F(DigestDispatchTest, TextsTakeObjectsDefaultValuesAndValuesAsTheirText) {
  const Wide abc("abc");
  const std::string abcDigest = "900150983cd24fb0d6963f7d28e17f72";
  // Each link holds the one before it, which outlives it.
  DefaultValueObject chain[9];
  // The chain ends in a text: chain[0] holds "abc", chain[1] holds chain[0], and so on up to
  // chain[8].
  chain[0].Holds(TextVariant(abc.Get()));
  for (int i = 1; i < 9; ++i) {
    VARIANT before = chain[i - 1].AsArgument();
    chain[i].Holds(before);
  }
  ULONG references[9];
  for (int i = 0; i < 9; ++i) {
    // Counted after the chain is complete, because a link may hold a reference to the one before
    // it. The calls must bring the counts back to these numbers.
    references[i] = chain[i].References();
  }
  EXPECT_EQ(Digest("HashText", {chain[0].AsArgument()}), abcDigest);
  EXPECT_EQ(Digest("HashText", {chain[7].AsArgument()}), abcDigest) << "eight objects deep";
  // chain[8] is nine objects deep, one more than is followed, so the text at the end is not
  // reached.
  EXPECT_EQ(Digest("HashText", {chain[8].AsArgument()}),
            "failed: Type mismatch: Text is an object whose default value is an object, more than 8 deep");
  VARIANT objectByReference = Typed(VT_BYREF | VT_DISPATCH);
  // The reference needs the address of a pointer variable, and `held` has to live until the call
  // is over.
  IDispatch* held = &chain[1];
  objectByReference.ppdispVal = &held;
  EXPECT_EQ(Digest("HashText", {objectByReference}), abcDigest);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(chain[i].References(), references[i]) << "every reference taken is given back";
  }

  VARIANT number = Typed(VT_I4);
  number.lVal = -97;
  VARIANT truth = Typed(VT_BOOL);
  // True as a text is "-1", the number behind VARIANT_TRUE, and not the word.
  truth.boolVal = VARIANT_TRUE;
  VARIANT date = Typed(VT_DATE);
  // Dates count days from 30 December 1899: 36526 is 1 January 2000, and a quarter of a day is 6
  // in the morning.
  date.date = 36526.25;
  VARIANT currency = Typed(VT_CY);
  // Currency is an integer of ten-thousandths, so 12345 is 1.2345.
  currency.cyVal.int64 = 12345;
  VARIANT decimal = Typed(VT_EMPTY);
  DECIMAL value{};
  value.scale = 1;
  // 975 with a scale of 1 is 97.5.
  value.Lo64 = 975;
  std::memcpy(&decimal, &value, sizeof value);
  // A DECIMAL fills the whole VARIANT, and its reserved field lies where the type is. The type
  // must therefore be set after the copy, which would otherwise wipe it out.
  decimal.vt = VT_DECIMAL;
  const struct {
    const char* what;
    VARIANT argument;
    const char* text;
  } values[] = {
      {"-97", number, "-97"},           {"True", truth, "-1"},          {"a date", date, "1/1/2000 6:00:00 AM"},
      {"currency", currency, "1.2345"}, {"a decimal", decimal, "97.5"},
  };
  for (const auto& v : values) {
    SCOPED_TRACE(v.what);
    // The value has to digest like the text written out, so the expected side goes through the
    // vtable with that text.
    EXPECT_EQ(Digest("HashText", {v.argument}), HashText(v.text));
  }
}

// Empty for an optional text (JScript's undefined), and a variable that
// holds Empty or the marker of an argument left out, stand for the default.
TEST_F(DigestDispatchTest, EmptyForAnOptionalTextIsLeftOut) {
  const Wide abc("abc");
  const VARIANT text = TextVariant(abc.Get());
  VARIANT empty = Typed(VT_EMPTY);
  VARIANT missing = Typed(VT_ERROR);
  missing.scode = DISP_E_PARAMNOTFOUND;
  VARIANT emptyByReference = Typed(VT_BYREF | VT_VARIANT);
  emptyByReference.pvarVal = &empty;
  VARIANT missingByReference = Typed(VT_BYREF | VT_VARIANT);
  missingByReference.pvarVal = &missing;
  // A plain Empty, a variable holding Empty and a variable holding the marker: each has to act as
  // if the encoding had been left out, which means utf-8.
  for (const VARIANT& encoding : {empty, emptyByReference, missingByReference}) {
    EXPECT_EQ(Digest("HashText", {text, encoding}), "900150983cd24fb0d6963f7d28e17f72");
    // Compared with the call that leaves the encoding out, so the test needs no digest of its own
    // for this key and message.
    EXPECT_EQ(Digest("Hmac", {text, text, encoding}), Digest("Hmac", {text, text}));
    Variant result;
    ASSERT_EQ(Call("UpdateText", DISPATCH_METHOD, {text, encoding}, &result.value), S_OK);
    EXPECT_EQ(Finish(), "900150983cd24fb0d6963f7d28e17f72");
  }
  // A required text given Empty is the empty text.
  EXPECT_EQ(Digest("HashText", {empty}), "d41d8cd98f00b204e9800998ecf8427e");
}

// An element of an array of variants that is a decimal number, by value or
// by reference, is a byte as the platform's conversion makes it one.
TEST_F(DigestDispatchTest, DecimalElementsAreBytes) {
  DECIMAL ninetySeven{};
  ninetySeven.Lo64 = 97;
  DECIMAL ninetyEightAndAHalf{};
  // 985 with a scale of 1 is 98.5, halfway between two bytes. The conversion rounds to the even
  // one, 98.
  ninetyEightAndAHalf.Lo64 = 985;
  ninetyEightAndAHalf.scale = 1;
  ArrayArgument elements;
  // Placeholders only. VT_I4 elements own no memory, so they can be overwritten without being
  // cleared first.
  ArrayArgument::OfNumbers(elements, {0, 0, 0});
  auto* element = static_cast<VARIANT*>(elements.value.parray->pvData);
  std::memcpy(&element[0], &ninetySeven, sizeof ninetySeven);
  element[0].vt = VT_DECIMAL;
  element[1].vt = VT_BYREF | VT_DECIMAL;
  // The element refers to a local variable and does not own it, so clearing the array later leaves
  // the number alone.
  element[1].pdecVal = &ninetyEightAndAHalf;
  element[2].vt = VT_CY;
  // 990000 ten-thousandths are 99, which makes the three elements 97, 98 and 99, the bytes of
  // "abc".
  element[2].cyVal.int64 = 990000;
  EXPECT_EQ(HashBytes(elements.value), "900150983cd24fb0d6963f7d28e17f72") << "97, 98.5 to even, 99";
}

}  // namespace
}  // namespace corvanta::testing
