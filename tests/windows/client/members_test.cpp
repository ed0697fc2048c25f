// SPDX-License-Identifier: MIT
// Every member of _MD5 called through the vtable of an object that the
// platform created, the read-outs, the failures with errors 6 and 9 and
// their error information, and the same members through IDispatch.
#include <gtest/gtest.h>

#include <cwctype>
#include <fstream>
#include <string>
#include <vector>

#include "client_support.h"
#include "component/md5_members.h"
#include "component/member_table.h"

namespace corvanta::client {
namespace {

// Drives the MD5 object first through its vtable and then through IDispatch, and compares the
// results with fixed texts. The object keeps its registers between calls, so SetUp makes a new one
// for each test, and a test reads Registers or Values after the call that set them. FileDigest
// adds files in the temporary folder. Dispatch adds the lookup of names and an Invoke that stores
// the details of a failure in lastException_ and lastArgumentError_, to be read before the next
// Invoke overwrites them.
class Members : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CreateMd5(object_), S_OK); }

  std::vector<std::string> Registers() {
    std::vector<std::string> texts;
    // One Bstr receives the four values in turn, so each is copied into `texts` before the next
    // call replaces it.
    Bstr text;
    EXPECT_EQ(object_->get_RegisterA(text.Out()), S_OK);
    texts.push_back(Ascii(text));
    EXPECT_EQ(object_->get_RegisterB(text.Out()), S_OK);
    texts.push_back(Ascii(text));
    EXPECT_EQ(object_->get_RegisterC(text.Out()), S_OK);
    texts.push_back(Ascii(text));
    EXPECT_EQ(object_->get_RegisterD(text.Out()), S_OK);
    texts.push_back(Ascii(text));
    return texts;
  }

  std::string Values() {
    Bstr text;
    EXPECT_EQ(object_->GetValues(text.Out()), S_OK);
    return Ascii(text);
  }

  Ref<_MD5> object_;
};

TEST_F(Members, NewObjectReadsZero) {
  EXPECT_EQ(Registers(), (std::vector<std::string>{"0", "0", "0", "0"}));
  // The registers read as decimal numbers without padding, hence "0", while GetValues pads to
  // eight hexadecimal digits for each of its two registers, hence sixteen zeros.
  EXPECT_EQ(Values(), "0000000000000000");
}

TEST_F(Members, Md5OfTextsLeavesTheArgument) {
  // The result is half of the usual digest: its third group of eight digits, then its first. The
  // empty text has d41d8cd9 8f00b204 e9800998 ecf8427e, which gives E9800998D41D8CD9.
  const struct {
    const wchar_t* text;
    const char* digest;
  } cases[] = {
      {L"", "E9800998D41D8CD9"},
      {L"abc", "D6963F7D90015098"},
      {L"message digest", "525A2F31F96B697D"},
      // The bytes 63 61 66 E9 20 80 of Windows-1252.
      {L"caf\u00E9 \u20AC", "5075EC9B22601339"},
  };
  for (const auto& c : cases) {
    Bstr text(c.text);
    const BSTR before = text.Get();
    Bstr digest;
    ASSERT_EQ(object_->MD5(text.InOut(), digest.Out()), S_OK);
    EXPECT_EQ(Ascii(digest), c.digest);
    // The text goes in by reference, so the method could put another string in its place; both the
    // pointer and the content must be the same afterwards.
    EXPECT_EQ(text.Get(), before);
    EXPECT_EQ(text.Text(), c.text);
  }
}

TEST_F(Members, RegistersAndValuesAfterAbc) {
  Bstr text(L"abc");
  Bstr digest;
  ASSERT_EQ(object_->MD5(text.InOut(), digest.Out()), S_OK);
  // Each register is a signed decimal number whose bytes appear in the digest lowest first. The
  // digest of "abc" starts with 90 01 50 98, so register A is 0x98500190, which as a signed 32-bit
  // number is -1739587184.
  EXPECT_EQ(Registers(), (std::vector<std::string>{"-1739587184", "-1336946116", "2101319382", "1920983336"}));
  EXPECT_EQ(Values(), "D6963F7D90015098");
}

TEST_F(Members, NullTextIsTheEmptyText) {
  // A null BSTR is the platform's other form of the empty string. The digest must equal that of
  // L"", and the variable must stay null and not receive a newly allocated string.
  BSTR none = nullptr;
  Bstr digest;
  ASSERT_EQ(object_->MD5(&none, digest.Out()), S_OK);
  EXPECT_EQ(Ascii(digest), "E9800998D41D8CD9");
  EXPECT_EQ(none, nullptr);
}

TEST_F(Members, StepByStepLeavesTheArguments) {
  ASSERT_EQ(object_->MD5Init(), S_OK);
  // The starting values that the MD5 standard sets, again as signed numbers: 0xefcdab89 reads as
  // -271733879.
  EXPECT_EQ(Registers(), (std::vector<std::string>{"1732584193", "-271733879", "-1732584194", "271733878"}));
  ByteSafeArray first(BytesOf("ab"));
  ByteSafeArray second(BytesOf("c"));
  LONG length = 2;
  SAFEARRAY* const array = first.Get();
  // The text is split as "ab" and "c", so the final value is right only if the object carries the
  // unfinished block from one update to the next.
  ASSERT_EQ(object_->MD5Update(&length, first.InOut()), S_OK);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(first.Get(), array);
  length = 1;
  ASSERT_EQ(object_->MD5Update(&length, second.InOut()), S_OK);
  ASSERT_EQ(object_->MD5Final(), S_OK);
  EXPECT_EQ(Values(), "D6963F7D90015098");
}

TEST_F(Members, LongLeftRotateWritesBothArgumentsBack) {
  // A count of 33 is one full turn of 32 and 1 more, so 1 becomes 2 and the count comes back as 1.
  // The top bit of 0x80000000 comes round to the lowest place. The counts 0 and -3 leave both
  // arguments as they were.
  const struct {
    LONG value;
    LONG bits;
    LONG result;
    LONG bitsAfter;
  } cases[] = {
      {1, 33, 2, 1},  {1, 0, 1, 0}, {static_cast<LONG>(0x80000000u), 1, 1, 1}, {0x12345678, 8, 0x34567812, 8},
      {5, -3, 5, -3},
  };
  for (const auto& c : cases) {
    LONG value = c.value;
    LONG bits = c.bits;
    LONG result = 0;
    ASSERT_EQ(object_->LongLeftRotate(&value, &bits, &result), S_OK);
    EXPECT_EQ(result, c.result) << c.value << " <<< " << c.bits;
    // The rotated number arrives twice, as the return value and in the first argument.
    EXPECT_EQ(value, c.result) << c.value << " <<< " << c.bits;
    EXPECT_EQ(bits, c.bitsAfter) << c.value << " <<< " << c.bits;
  }
}

// Files next to the test program, written for the test.
class FileDigest : public Members {
 protected:
  static std::wstring Write(const std::wstring& name, const std::string& bytes) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    // GetTempPathW ends the folder with a backslash, so the name follows directly.
    const std::wstring path = std::wstring(folder) + name;
    // CREATE_ALWAYS replaces a file left by an earlier run. The sharing mode 0 lets nobody else
    // open the file, so the handle must be closed before the object can read it.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      ADD_FAILURE() << "cannot write " << Ascii(path);
      return path;
    }
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return path;
  }

  std::string DigestOf(const std::wstring& path) {
    Bstr name(path.c_str());
    Bstr digest;
    EXPECT_EQ(object_->Md5_File(name.InOut(), digest.Out()), S_OK);
    EXPECT_EQ(name.Text(), path);
    return Ascii(digest);
  }
};

TEST_F(FileDigest, FilesOfKnownContent) {
  std::string all;
  // The counter is an int because an unsigned byte would wrap to 0 before reaching 256. Having
  // every byte value in the file, zero, line ends and 0x1A among them, shows that it is read as
  // binary.
  for (int b = 0; b < 256; ++b) {
    all.push_back(static_cast<char>(b));
  }
  // The lengths 64 and 65 lie at the edge of MD5's 64-byte block, and 100000 is 1562 blocks and 32
  // bytes. The last case has the content of the second under a name outside ASCII, so only the
  // handling of the path can make them differ.
  const struct {
    const wchar_t* name;
    std::string bytes;
    const char* digest;
  } cases[] = {
      {L"corvanta-empty.bin", "", "E9800998D41D8CD9"},
      {L"corvanta-abc.bin", "abc", "D6963F7D90015098"},
      {L"corvanta-64.bin", std::string(64, 'a'), "5A4A0363014842D4"},
      {L"corvanta-65.bin", std::string(65, 'a'), "CB859ADAC743A45E"},
      {L"corvanta-100000.bin", std::string(100000, 'a'), "80E606AE1AF6D6F2"},
      {L"corvanta-bytes.bin", all, "63BFAA9EE2C865DB"},
      {L"corvanta-caf\u00E9.bin", "abc", "D6963F7D90015098"},
  };
  for (const auto& c : cases) {
    const std::wstring path = Write(c.name, c.bytes);
    // A wrong digest is recorded without ending the test, so the file is still deleted.
    EXPECT_EQ(DigestOf(path), c.digest) << Ascii(c.name);
    DeleteFileW(path.c_str());
  }
}

TEST_F(FileDigest, AbcLeavesTheRegistersOfItsDigest) {
  const std::wstring path = Write(L"corvanta-registers.bin", "abc");
  EXPECT_EQ(DigestOf(path), "D6963F7D90015098");
  // The same number that the text "abc" leaves in RegistersAndValuesAfterAbc: a file digest goes
  // through the same registers.
  EXPECT_EQ(Registers()[0], "-1739587184");
  DeleteFileW(path.c_str());
}

TEST_F(Members, Error6ForATextOfMoreThan32767BytesWithDescription) {
  // One more than 32767, the largest signed 16-bit number. The letter takes one byte in
  // Windows-1252, so here characters and bytes count alike.
  const std::wstring letters(32768, L'a');
  Bstr text(letters.c_str(), static_cast<UINT>(letters.size()));
  Bstr digest;
  EXPECT_EQ(object_->MD5(text.InOut(), digest.Out()), RuntimeErrorStatus(6));
  EXPECT_EQ(digest.Get(), nullptr);
  // Error information belongs to the thread and not to the call, so it is taken before another
  // call can replace it.
  const ErrorInfoText info = TakeErrorInfo();
  EXPECT_TRUE(info.present);
  EXPECT_EQ(info.description, "Overflow");
  EXPECT_EQ(info.source, "CorvantaMD5.MD5");

  // One byte fewer fits.
  Bstr longest(letters.c_str(), 32767);
  ASSERT_EQ(object_->MD5(longest.InOut(), digest.Out()), S_OK);
  EXPECT_EQ(Ascii(digest), "0E26DBCFF92977CA");
}

TEST_F(Members, Error9ForArraysThatLackTheBytesWithDescription) {
  ByteSafeArray three(BytesOf("abc"));
  // It holds as many bytes as the case asks for, but at the indices 1 to 3. The error expected
  // shows that the count alone is not enough: the bytes must start at index 0.
  ByteSafeArray fromOne(BytesOf("abc"), 1);
  ByteSafeArray empty(std::vector<std::uint8_t>{});
  ByteSafeArray twoDimensions(2, 2);
  SAFEARRAY* none = nullptr;
  const struct {
    const char* what;
    LONG length;
    SAFEARRAY** array;
  } cases[] = {
      {"more bytes than the array has", 4, three.InOut()},
      {"an array whose first index is 1", 3, fromOne.InOut()},
      {"an array without elements", 1, empty.InOut()},
      {"an array of two dimensions", 1, twoDimensions.InOut()},
      {"no array", 1, &none},
  };
  for (const auto& c : cases) {
    // Starts each case from the same state, whatever the failed update before it left behind.
    ASSERT_EQ(object_->MD5Init(), S_OK);
    LONG length = c.length;
    EXPECT_EQ(object_->MD5Update(&length, c.array), RuntimeErrorStatus(9)) << c.what;
    const ErrorInfoText info = TakeErrorInfo();
    EXPECT_EQ(info.description, "Subscript out of range") << c.what;
  }
}

// Through IDispatch, as a late-bound client calls.
class Dispatch : public Members {
 protected:
  DISPID IdOf(const wchar_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    // DISPID_UNKNOWN matches no member, so a failed lookup cannot pass for a real one.
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK) << Ascii(name);
    return id;
  }

  // IDispatch takes arguments from last to first, and the caller must pass them in that order. The
  // vector copies the VARIANTARG structures alone: those passed by reference still point at the
  // caller's variables, and what they refer to remains the caller's to free.
  HRESULT Invoke(DISPID id, WORD flags, std::vector<VARIANTARG> reversedArguments, VARIANT* result) {
    DISPPARAMS parameters{reversedArguments.data(), nullptr, static_cast<UINT>(reversedArguments.size()), 0};
    EXCEPINFO exception{};
    UINT badArgument = 0;
    const HRESULT hr =
        object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, result, &exception, &badArgument);
    // The exception record is filled in only for DISP_E_EXCEPTION; for other results 0 is stored,
    // so no code from an earlier call remains.
    lastException_ = hr == DISP_E_EXCEPTION ? exception.scode : 0;
    lastArgumentError_ = badArgument;
    // The strings of the exception record belong to the caller. SysFreeString accepts null, so a
    // call that set none needs no test.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return hr;
  }

  SCODE lastException_ = 0;
  UINT lastArgumentError_ = 0;
};

TEST_F(Dispatch, NamesMapToTheirDispids) {
  // Every member of the table by its name, once as written and once in
  // other cases.
  for (const MemberInfo& member : Md5Members()) {
    std::wstring name(member.name.begin(), member.name.end());
    EXPECT_EQ(IdOf(name.c_str()), member.dispid) << member.name;
    for (wchar_t& letter : name) {
      // Swaps the case of each letter, so "RegisterA" is looked up as "rEGISTERa": names must be
      // found whatever their case.
      letter = static_cast<wchar_t>(std::iswupper(letter) != 0 ? std::towlower(letter) : std::towupper(letter));
    }
    EXPECT_EQ(IdOf(name.c_str()), member.dispid) << member.name << " in other cases";
  }
  LPOLESTR unknown[] = {const_cast<LPOLESTR>(L"MD5Transform")};
  DISPID id = 0;
  EXPECT_EQ(object_->GetIDsOfNames(IID_NULL, unknown, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);
}

TEST_F(Dispatch, LongLeftRotateWritesVariablesBack) {
  LONG value = 1;
  LONG bits = 33;
  VARIANTARG arguments[2];
  VariantInit(&arguments[0]);
  VariantInit(&arguments[1]);
  V_VT(&arguments[0]) = VT_BYREF | VT_I4;  // Bits, the last argument
  // The variant holds just the address, so what the method writes back shows in the local `bits`
  // itself.
  V_I4REF(&arguments[0]) = &bits;
  V_VT(&arguments[1]) = VT_BYREF | VT_I4;
  V_I4REF(&arguments[1]) = &value;
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(Invoke(IdOf(L"LongLeftRotate"), DISPATCH_METHOD, {arguments[0], arguments[1]}, &result), S_OK);
  EXPECT_EQ(V_VT(&result), VT_I4);
  EXPECT_EQ(V_I4(&result), 2);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(bits, 1);
}

// Variables of another integer type come back in their own type, or, when
// the rotated value does not fit it, the call fails naming `value` and
// neither variable is written.
TEST_F(Dispatch, LongLeftRotateWritesShortVariablesBackInTheirType) {
  // With bits 33, which counts as 1, the value 0x4000 becomes 0x8000, or 32768. That fits the LONG
  // result but not a SHORT, whose largest value is 32767. In that case `bits` must still read 33,
  // which shows that no half of the write-back took place.
  const struct {
    SHORT value;
    HRESULT status;
    SHORT valueAfter;
    SHORT bitsAfter;
  } cases[] = {{1, S_OK, 2, 1}, {0x4000, DISP_E_OVERFLOW, 0x4000, 33}};
  for (const auto& c : cases) {
    SHORT value = c.value;
    SHORT bits = 33;
    VARIANTARG arguments[2];
    VariantInit(&arguments[0]);
    VariantInit(&arguments[1]);
    V_VT(&arguments[0]) = VT_BYREF | VT_I2;  // Bits, the last argument
    V_I2REF(&arguments[0]) = &bits;
    V_VT(&arguments[1]) = VT_BYREF | VT_I2;
    V_I2REF(&arguments[1]) = &value;
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(Invoke(IdOf(L"LongLeftRotate"), DISPATCH_METHOD, {arguments[0], arguments[1]}, &result), c.status)
        << c.value;
    if (c.status == S_OK) {
      EXPECT_EQ(V_VT(&result), VT_I4) << c.value;
      EXPECT_EQ(V_I4(&result), c.valueAfter) << c.value;
    } else {
      // The index counts in the reversed array, where 0 is Bits and 1 is `value`.
      EXPECT_EQ(lastArgumentError_, 1u) << c.value;
    }
    EXPECT_EQ(value, c.valueAfter) << c.value;
    EXPECT_EQ(bits, c.bitsAfter) << c.value;
  }
}

// As VBA's o.LongLeftRotate(Bits:=33, value:=1) and PowerShell pass them:
// the parameters' DISPIDs from GetIDsOfNames, the named arguments first.
TEST_F(Dispatch, NamedArgumentsGoToTheParametersTheyName) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"LongLeftRotate"), const_cast<LPOLESTR>(L"Bits"),
                      const_cast<LPOLESTR>(L"value")};
  DISPID ids[3] = {};
  // The first name is the member and the others are its parameters, so ids[0] goes to Invoke as
  // the member, while ids[1] and ids[2] name arguments.
  ASSERT_EQ(object_->GetIDsOfNames(IID_NULL, names, 3, LOCALE_USER_DEFAULT, ids), S_OK);
  LONG value = 1;
  LONG bits = 33;
  VARIANTARG arguments[2];
  VariantInit(&arguments[0]);
  VariantInit(&arguments[1]);
  V_VT(&arguments[0]) = VT_BYREF | VT_I4;  // Bits, named first
  V_I4REF(&arguments[0]) = &bits;
  V_VT(&arguments[1]) = VT_BYREF | VT_I4;
  V_I4REF(&arguments[1]) = &value;
  // Entry i names arguments[i], so the two arrays must keep the same order. Both counts in the
  // DISPPARAMS are 2: no argument is left to be matched by position.
  DISPID named[2] = {ids[1], ids[2]};
  DISPPARAMS parameters{arguments, named, 2, 2};
  VARIANT result;
  VariantInit(&result);
  UINT badArgument = 99;
  ASSERT_EQ(object_->Invoke(ids[0], IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, &result, nullptr,
                            &badArgument),
            S_OK);
  EXPECT_EQ(V_I4(&result), 2);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(bits, 1);

  named[1] = ids[1];  // Bits twice
  // The first entry already supplies Bits, so the second is the one refused, and badArgument gives
  // its index, 1.
  EXPECT_EQ(object_->Invoke(ids[0], IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, &result, nullptr,
                            &badArgument),
            DISP_E_PARAMNOTFOUND);
  EXPECT_EQ(badArgument, 1u);
}

TEST_F(Dispatch, Md5OfAVariableLeavesItAndPropertiesRead) {
  Bstr text(L"abc");
  VARIANTARG argument;
  VariantInit(&argument);
  V_VT(&argument) = VT_BYREF | VT_BSTR;
  V_BSTRREF(&argument) = text.InOut();
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(Invoke(IdOf(L"MD5"), DISPATCH_METHOD, {argument}, &result), S_OK);
  ASSERT_EQ(V_VT(&result), VT_BSTR);
  EXPECT_EQ(Ascii(std::wstring(V_BSTR(&result))), "D6963F7D90015098");
  // The caller owns the returned string. Clearing frees it and leaves the variant empty for the
  // property read below.
  VariantClear(&result);
  EXPECT_EQ(text.Text(), L"abc");

  ASSERT_EQ(Invoke(IdOf(L"RegisterA"), DISPATCH_PROPERTYGET, {}, &result), S_OK);
  ASSERT_EQ(V_VT(&result), VT_BSTR);
  // A separate call reads what the MD5 call left in the object, so state lasts between late-bound
  // calls too.
  EXPECT_EQ(Ascii(std::wstring(V_BSTR(&result))), "-1739587184");
  VariantClear(&result);
}

TEST_F(Dispatch, FailuresAndRefusals) {
  const std::wstring letters(32768, L'a');
  Bstr text(letters.c_str(), static_cast<UINT>(letters.size()));
  VARIANTARG argument;
  VariantInit(&argument);
  V_VT(&argument) = VT_BYREF | VT_BSTR;
  V_BSTRREF(&argument) = text.InOut();
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = Invoke(IdOf(L"MD5"), DISPATCH_METHOD, {argument}, &result);
  // Both forms are accepted, the status returned directly or wrapped as an exception that carries
  // it in its scode.
  EXPECT_TRUE(hr == RuntimeErrorStatus(6) || (hr == DISP_E_EXCEPTION && lastException_ == RuntimeErrorStatus(6)))
      << std::hex << hr;
  VariantClear(&result);

  EXPECT_EQ(Invoke(0x60030006, DISPATCH_METHOD, {}, &result), DISP_E_MEMBERNOTFOUND);
  VARIANTARG value;
  VariantInit(&value);
  V_VT(&value) = VT_BSTR;
  V_BSTR(&value) = SysAllocString(L"1");
  // A property put has to name its new value with DISPID_PROPERTYPUT. The fixture's Invoke passes
  // no named arguments, so this call is made on the object directly.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS put{&value, &named, 1, 1};
  EXCEPINFO exception{};
  UINT badArgument = 0;
  const HRESULT putResult = object_->Invoke(IdOf(L"RegisterA"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT,
                                            &put, nullptr, &exception, &badArgument);
  // Any failure will do: what matters is that a register cannot be assigned, not which status says
  // so.
  EXPECT_TRUE(FAILED(putResult)) << std::hex << putResult;
  VariantClear(&value);
}

}  // namespace
}  // namespace corvanta::client
