// SPDX-License-Identifier: MIT
// The Linux platform layer's additions for the component: variant
// coercion, error objects per thread, the in-process registry and GUID
// texts. On Windows the system provides all of these.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <string>
#include <thread>

#include "component/com_support.h"

namespace corvanta::testing {
namespace {

// Calls the platform layer's variant, error object, registry and GUID functions directly and
// checks their status codes and results. The small helpers at the top build plain VARIANTs that
// hold no allocation, while texts and arrays go through the wrappers of com_support.h. The error
// object test depends on state kept per thread, and the registry test on state kept for the
// process, where it builds its own key tree and deletes it at the end. The tests do not depend on
// one another.
VARIANT Of(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}
VARIANT OfLong(LONG n) {
  VARIANT v = Of(VT_I4);
  v.lVal = n;
  return v;
}
VARIANT OfReal(double d) {
  VARIANT v = Of(VT_R8);
  v.dblVal = d;
  return v;
}
VARIANT OfBool(bool b) {
  VARIANT v = Of(VT_BOOL);
  // VARIANT_TRUE is -1, not 1, which is why true converts to the number -1 and the text "-1"
  // below.
  v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

// The source is a plain copy of a VARIANT, so a text case shares its BSTR with the variable it
// came from, which must outlive the table. The value counts only when the status is a success.
struct ToLongCase {
  const char* what;
  VARIANT source;
  HRESULT status;
  LONG value;
};

// Halves go to the even neighbour, and the range is checked after rounding. 2147483647.5 becomes
// 2147483648 and overflows, while -2147483648.5 becomes -2147483648 and just fits. Texts follow
// the same rules, with blanks around them ignored and &H read as hexadecimal.
TEST(VariantChangeType, ToALongRoundsHalfToEvenAndChecksTheRange) {
  Variant text42;
  Variant::String(text42, " 42 ");
  Variant textFraction;
  Variant::String(textFraction, "-2.5");
  Variant textHex;
  Variant::String(textHex, "&HFF");
  Variant textWord;
  Variant::String(textWord, "forty");
  Variant textTooBig;
  Variant::String(textTooBig, "2147483648");
  const ToLongCase cases[] = {
      {"2.5", OfReal(2.5), S_OK, 2},
      {"3.5", OfReal(3.5), S_OK, 4},
      {"-2.5", OfReal(-2.5), S_OK, -2},
      {"2147483647.4", OfReal(2147483647.4), S_OK, 2147483647},
      {"2147483647.5", OfReal(2147483647.5), DISP_E_OVERFLOW, 0},
      {"-2147483648.5", OfReal(-2147483648.5), S_OK, -2147483647 - 1},
      {"true", OfBool(true), S_OK, -1},
      {"empty", Of(VT_EMPTY), S_OK, 0},
      {"null", Of(VT_NULL), DISP_E_TYPEMISMATCH, 0},
      {"text 42", text42.value, S_OK, 42},
      {"text -2.5", textFraction.value, S_OK, -2},
      {"text &HFF", textHex.value, S_OK, 255},
      {"text forty", textWord.value, DISP_E_TYPEMISMATCH, 0},
      {"text 2147483648", textTooBig.value, DISP_E_OVERFLOW, 0},
  };
  for (const ToLongCase& c : cases) {
    Variant out;
    // The 77 is a marker that no case yields, so a destination written to by a failed conversion
    // would show.
    Variant::Long(out, 77);
    EXPECT_EQ(VariantChangeType(&out.value, &c.source, 0, VT_I4), c.status) << c.what;
    if (SUCCEEDED(c.status)) {
      EXPECT_EQ(out.value.vt, VT_I4) << c.what;
      EXPECT_EQ(out.value.lVal, c.value) << c.what;
    } else {
      // A failed conversion leaves the destination alone.
      EXPECT_EQ(out.value.lVal, 77) << c.what;
    }
  }
}

// The flags matter for the Boolean: without VARIANT_ALPHABOOL true becomes "-1", with it the word
// "True". The byte part tests both sides of the limit, 255 and 256.
TEST(VariantChangeType, ToTextAndToBytes) {
  struct Case {
    const char* what;
    VARIANT source;
    USHORT flags;
    const char* text;
  };
  const Case cases[] = {
      {"long", OfLong(-123), 0, "-123"},
      {"real", OfReal(1.5), 0, "1.5"},
      {"large real", OfReal(1e20), 0, "1E+20"},
      {"true", OfBool(true), 0, "-1"},
      {"true as a word", OfBool(true), VARIANT_ALPHABOOL, "True"},
      {"empty", Of(VT_EMPTY), 0, ""},
  };
  for (const Case& c : cases) {
    Variant out;
    ASSERT_EQ(VariantChangeType(&out.value, &c.source, c.flags, VT_BSTR), S_OK) << c.what;
    ASSERT_EQ(out.value.vt, VT_BSTR) << c.what;
    EXPECT_EQ(AsciiOf(out.value.bstrVal), c.text) << c.what;
  }

  Variant out;
  VARIANT big = OfLong(256);
  EXPECT_EQ(VariantChangeType(&out.value, &big, 0, VT_UI1), DISP_E_OVERFLOW);
  VARIANT small = OfLong(255);
  ASSERT_EQ(VariantChangeType(&out.value, &small, 0, VT_UI1), S_OK);
  EXPECT_EQ(out.value.bVal, 255);
}

TEST(VariantChangeType, ReadsThroughReferencesAndConvertsInPlace) {
  LONG number = 17;
  VARIANT reference = Of(VT_BYREF | VT_I4);
  reference.plVal = &number;
  Variant out;
  ASSERT_EQ(VariantChangeType(&out.value, &reference, 0, VT_BSTR), S_OK);
  EXPECT_EQ(AsciiOf(out.value.bstrVal), "17");
  // The text is converted in place to a long and its BSTR freed.
  ASSERT_EQ(VariantChangeType(&out.value, &out.value, 0, VT_I4), S_OK);
  EXPECT_EQ(out.value.vt, VT_I4);
  EXPECT_EQ(out.value.lVal, 17);
}

TEST(VariantChangeType, RefusesAReferenceToAReference) {
  LONG number = 17;
  VARIANT inner = Of(VT_BYREF | VT_I4);
  inner.plVal = &number;
  VARIANT outer = Of(VT_BYREF | VT_VARIANT);
  outer.pvarVal = &inner;
  Variant out;
  // Refused because the variant that outer points to is itself a reference, even though a number
  // could be reached through it.
  ASSERT_EQ(VariantChangeType(&out.value, &outer, 0, VT_I4), E_INVALIDARG);
  // A variable that refers to itself ends at once instead of recursing.
  VARIANT self = Of(VT_BYREF | VT_VARIANT);
  self.pvarVal = &self;
  EXPECT_EQ(VariantChangeType(&out.value, &self, 0, VT_I4), E_INVALIDARG);
  // One level through a variant still reads the value.
  VARIANT value = OfLong(5);
  // Outer stays a reference to a variant; only its target changes, to one that holds the value
  // itself.
  outer.pvarVal = &value;
  ASSERT_EQ(VariantChangeType(&out.value, &outer, 0, VT_I4), S_OK);
  EXPECT_EQ(out.value.lVal, 5);
}

TEST(VariantCopy, DuplicatesTextsAndArrays) {
  Variant text;
  Variant::String(text, "abc");
  Variant copy;
  ASSERT_EQ(VariantCopy(&copy.value, &text.value), S_OK);
  // Different pointers show that the text was duplicated, so each variable can free its own.
  EXPECT_NE(copy.value.bstrVal, text.value.bstrVal);
  EXPECT_EQ(AsciiOf(copy.value.bstrVal), "abc");

  Bytes bytes({1, 2, 3}, 4);
  Variant array;
  array.value.vt = VT_ARRAY | VT_UI1;
  ASSERT_EQ(SafeArrayCopy(bytes.Get(), &array.value.parray), S_OK);
  // The destination still holds the text from above, which VariantCopy clears before it takes the
  // array.
  ASSERT_EQ(VariantCopy(&copy.value, &array.value), S_OK);
  ASSERT_NE(copy.value.parray, array.value.parray);
  EXPECT_EQ(copy.value.parray->rgsabound[0].lLbound, 4);
  // pvData counts from 0 whatever the lower bound: offset 2 is the element with index 6, the third
  // byte.
  EXPECT_EQ(static_cast<BYTE*>(copy.value.parray->pvData)[2], 3);
}

TEST(ErrorInfo, BelongsToTheThreadThatSetItAndIsTakenOnce) {
  ICreateErrorInfo* creator = nullptr;
  ASSERT_EQ(CreateErrorInfo(&creator), S_OK);
  // An array and not a literal, because SetDescription takes a pointer to non-const text.
  OLECHAR description[] = u"Overflow";
  creator->SetDescription(description);
  Ref<IErrorInfo> info;
  ASSERT_EQ(creator->QueryInterface(IID_IErrorInfo, info.OutVoid()), S_OK);
  creator->Release();
  ASSERT_EQ(SetErrorInfo(0, info.Get()), S_OK);
  // The thread's error slot holds its own reference, so the object outlives this one.
  info.Reset();

  HRESULT elsewhere = S_OK;
  std::thread other([&] {
    // Starts out non-null, so the check below passes only if GetErrorInfo sets the pointer to null
    // itself when there is no error.
    IErrorInfo* none = &*reinterpret_cast<IErrorInfo*>(&elsewhere);
    elsewhere = GetErrorInfo(0, &none);
    if (none != nullptr) {
      elsewhere = E_FAIL;
    }
  });
  // The join must come before elsewhere is read, since the other thread writes it.
  other.join();
  EXPECT_EQ(elsewhere, S_FALSE);

  EXPECT_EQ(TakeErrorInfo().second, "Overflow");
  IErrorInfo* again = nullptr;
  // Reading the error takes it out of the slot, so a second read finds none.
  EXPECT_EQ(GetErrorInfo(0, &again), S_FALSE);
  EXPECT_EQ(again, nullptr);
}

// Widens unit by unit, which is right for ASCII only.
std::basic_string<OLECHAR> Wide(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

TEST(Registry, KeysAndValuesLiveInTheProcessWithNamesInAnyCase) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"Corvanta.Test\\Sub\\Leaf", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                            &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  const std::basic_string<OLECHAR> value = Wide("hello");
  // The size is in bytes and includes the terminator: (5 + 1) * 2 = 12, the number that the
  // queries below must report.
  ASSERT_EQ(RegSetValueExW(key, u"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * 2)),
            ERROR_SUCCESS);
  RegCloseKey(key);

  ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"corvanta.test\\SUB\\leaf", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD size = 0;
  DWORD type = 0;
  // Without a buffer the call only reports the type and the size needed.
  ASSERT_EQ(RegQueryValueExW(key, u"name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 12u);
  OLECHAR small[2];
  DWORD smallSize = sizeof small;
  // Two units are 4 bytes, too few for 12. The call fails but still reports the size needed.
  EXPECT_EQ(RegQueryValueExW(key, u"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &smallSize),
            ERROR_MORE_DATA);
  EXPECT_EQ(smallSize, 12u);
  OLECHAR buffer[6];
  // Here size goes in as the capacity, still 12 from the first query, which is exactly the six
  // units of the buffer.
  ASSERT_EQ(RegQueryValueExW(key, u"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::basic_string<OLECHAR>(buffer), value);
  // A null name means the key's default value, which was never set.
  EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

  ASSERT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, u"Corvanta.Test"), ERROR_SUCCESS);
  // The open handle's key is gone with the tree.
  EXPECT_EQ(RegQueryValueExW(key, u"Name", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // The handle must still be closed, although its key has been deleted.
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Corvanta.Test", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, u"Corvanta.Test"), ERROR_FILE_NOT_FOUND);
}

TEST(GuidText, RoundTripsTheBracedFormAndRefusesOthers) {
  OLECHAR text[39];
  // The braced form has 38 characters, and both the capacity and the returned count include the
  // terminator. A capacity of 38 is one short and gives 0.
  ASSERT_EQ(StringFromGUID2(CLSID_MD5, text, 39), 39);
  EXPECT_EQ(std::basic_string<OLECHAR>(text), Wide("{B80A2882-1861-4030-98B5-08898D17558E}"));
  EXPECT_EQ(StringFromGUID2(CLSID_MD5, text, 38), 0);

  CLSID parsed = GUID_NULL;
  ASSERT_EQ(CLSIDFromString(Wide("{b80a2882-1861-4030-98b5-08898d17558e}").c_str(), &parsed), S_OK);
  EXPECT_TRUE(IsEqualCLSID(parsed, CLSID_MD5));
  // The wrong forms include missing braces, too few and too many digits, a plus sign in place of a
  // hyphen, and a G among the hexadecimal digits.
  for (const char* wrong : {"B80A2882-1861-4030-98B5-08898D17558E", "{B80A2882-1861-4030-98B5-08898D17558}",
                            "{B80A2882-1861-4030-98B5-08898D17558EE}", "{B80A2882-1861-4030-98B5+08898D17558E}",
                            "{G80A2882-1861-4030-98B5-08898D17558E}", ""}) {
    EXPECT_EQ(CLSIDFromString(Wide(wrong).c_str(), &parsed), CO_E_CLASSSTRING) << wrong;
  }
  EXPECT_EQ(CLSIDFromProgID(u"Corvanta.Nothing", &parsed), CO_E_CLASSSTRING);
}

}  // namespace
}  // namespace corvanta::testing

#endif
