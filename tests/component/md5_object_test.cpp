// SPDX-License-Identifier: MIT
// The MD5 object through its vtable: creation, interface queries, the
// members, their failures and their pointer rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "component/com_support.h"
#include "component/runtime/runtime_error.h"

namespace corvanta::testing {
namespace {

using RegisterTexts = std::vector<std::string>;

// Google Test builds a new fixture for each test, so every test starts with an object that no
// other has touched.
class Md5ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { CreateMd5(object); }

  // The register properties and GetValues share one signature, a single BSTR* result, so a member
  // pointer lets one helper read them all. It uses EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  std::string Read(HRESULT (STDMETHODCALLTYPE _MD5::*member)(BSTR*)) {
    Text text;
    EXPECT_EQ((object.Get()->*member)(text.Out()), S_OK);
    return text.Ascii();
  }

  std::vector<std::string> Registers() {
    return {Read(&_MD5::get_RegisterA), Read(&_MD5::get_RegisterB), Read(&_MD5::get_RegisterC),
            Read(&_MD5::get_RegisterD)};
  }

  Ref<_MD5> object;
};

TEST_F(Md5ObjectTest, ANewObjectReadsZeroAndMD5InitSetsTheStartValues) {
  EXPECT_EQ(Registers(), (RegisterTexts{"0", "0", "0", "0"}));
  EXPECT_EQ(Read(&_MD5::GetValues), "0000000000000000");
  ASSERT_EQ(object->MD5Init(), S_OK);
  // The registers read as signed decimals: B starts as 0xEFCDAB89, which is 4023233417 -
  // 4294967296 = -271733879.
  EXPECT_EQ(Registers(), (RegisterTexts{"1732584193", "-271733879", "-1732584194", "271733878"}));
  // GetValues gives 16 digits, the bytes of C and then those of A, lowest byte first: C =
  // 0x98BADCFE reads FEDCBA98 and A = 0x67452301 reads 01234567.
  EXPECT_EQ(Read(&_MD5::GetValues), "FEDCBA9801234567");
}

TEST_F(Md5ObjectTest, MD5DigestsTheTextAndLeavesItsArgument) {
  Text source("abc");
  BSTR before = source.Get();
  Text result;
  ASSERT_EQ(object->MD5(source.Ref(), result.Out()), S_OK);
  // The full MD5 of "abc" is 900150983CD24FB0D6963F7D28E17F72. The member returns its third group
  // of eight digits followed by its first.
  EXPECT_EQ(result.Ascii(), "D6963F7D90015098");
  // The text is passed as a BSTR*, so the member could replace the string itself; both the pointer
  // and the characters are checked.
  EXPECT_EQ(source.Get(), before);
  EXPECT_EQ(source.Ascii(), "abc");
  // A null BSTR is the empty text.
  Text empty;
  ASSERT_EQ(object->MD5(empty.Ref(), result.Out()), S_OK);
  EXPECT_EQ(result.Ascii(), "E9800998D41D8CD9");
}

// The order is MD5Init, then MD5Update, then MD5Final; only after the last do the registers hold
// the digest. The result must equal that of MD5 for the same three bytes.
TEST_F(Md5ObjectTest, TheContextMembersDigestBytesFedStepByStep) {
  ASSERT_EQ(object->MD5Init(), S_OK);
  Bytes abc({97, 98, 99});
  LONG length = 3;
  ASSERT_EQ(object->MD5Update(&length, abc.Ref()), S_OK);
  EXPECT_EQ(length, 3);
  ASSERT_EQ(object->MD5Final(), S_OK);
  EXPECT_EQ(Read(&_MD5::GetValues), "D6963F7D90015098");
  // The digest's first bytes, 90 01 50 98, form A = 0x98500190 with the lowest byte first, which
  // is -1739587184 as a signed number.
  EXPECT_EQ(Registers(), (RegisterTexts{"-1739587184", "-1336946116", "2101319382", "1920983336"}));
}

TEST_F(Md5ObjectTest, Md5FileDigestsAFileAndGivesTheEmptyTextForAMissingOne) {
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "corvanta-shell-abc.txt";
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // the object reads it.
  std::ofstream(path, std::ios::binary) << "abc";
  const std::string ascii = path.string();
  Text name(ascii);
  Text result;
  ASSERT_EQ(object->Md5_File(name.Ref(), result.Out()), S_OK);
  EXPECT_EQ(result.Ascii(), "D6963F7D90015098");
  std::filesystem::remove(path);
  // A missing file is no error to the caller: the status is still S_OK and only the empty text
  // tells.
  ASSERT_EQ(object->Md5_File(name.Ref(), result.Out()), S_OK);
  EXPECT_EQ(result.Ascii(), "");
}

// The count is reduced first, 33 to 1, and written back; the value 1 rotated by 1 gives 2, which
// is both returned and written back.
TEST_F(Md5ObjectTest, LongLeftRotateWritesBothArgumentsBack) {
  LONG value = 1;
  LONG bits = 33;
  LONG result = 0;
  ASSERT_EQ(object->LongLeftRotate(&value, &bits, &result), S_OK);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(bits, 1);
}

// The reduced count is stored before the value is read, so with one variable for both the count
// rotates itself: 33 becomes 1 and gives 2, 37 becomes 5 and gives 5 * 32 = 160. The remainder
// keeps its sign, so -33 becomes -1, whose bits are all set and stay so under any rotation.
// Reading the value first would turn 33 into 66.
TEST_F(Md5ObjectTest, LongLeftRotateOfOneVariableRotatesTheCountWrittenBackIntoIt) {
  for (const auto& [variable, rotated] : {std::pair<LONG, LONG>{33, 2}, {37, 160}, {-33, -1}, {32, 0}}) {
    LONG shared = variable;
    LONG result = 12345;
    ASSERT_EQ(object->LongLeftRotate(&shared, &shared, &result), S_OK);
    EXPECT_EQ(result, rotated) << variable;
    EXPECT_EQ(shared, rotated) << variable;
  }
}

TEST_F(Md5ObjectTest, ARuntimeErrorBecomesItsStatusWithErrorInformationAndNoText) {
  const std::string tooLong(32768, 'a');
  Text source(tooLong);
  // A text result starts as null: whatever the caller's variable held is not freed or kept.
  Text sentinel("left over");
  BSTR result = sentinel.Get();
  EXPECT_EQ(object->MD5(source.Ref(), &result), StatusOfError(ErrorNumber::Overflow));
  EXPECT_EQ(result, nullptr);
  // The error information is taken right after the failing call, before a later call can replace
  // it. The second failure below must bring its own description.
  EXPECT_EQ(TakeErrorInfo(), (std::pair<std::string, std::string>{"CorvantaMD5.MD5", "Overflow"}));

  ASSERT_EQ(object->MD5Init(), S_OK);
  Bytes three({1, 2, 3});
  // The length claims five bytes of an array that holds three.
  LONG five = 5;
  EXPECT_EQ(object->MD5Update(&five, three.Ref()), StatusOfError(ErrorNumber::SubscriptOutOfRange));
  EXPECT_EQ(TakeErrorInfo(), (std::pair<std::string, std::string>{"CorvantaMD5.MD5", "Subscript out of range"}));

  // The object keeps the state reached: TotalBytes 5, so MD5Final continues from there.
  EXPECT_EQ(object->MD5Final(), S_OK);
}

// Each call has one null among otherwise valid pointers, so each pointer's check is tried by
// itself.
TEST_F(Md5ObjectTest, NullPointersGiveEPointer) {
  Text source("abc");
  Text result;
  LONG number = 0;
  Bytes bytes({1});
  EXPECT_EQ(object->get_RegisterA(nullptr), E_POINTER);
  EXPECT_EQ(object->get_RegisterD(nullptr), E_POINTER);
  EXPECT_EQ(object->GetValues(nullptr), E_POINTER);
  EXPECT_EQ(object->MD5(nullptr, result.Out()), E_POINTER);
  // The result is null even though it was another argument that was refused.
  EXPECT_EQ(result.Get(), nullptr);
  EXPECT_EQ(object->MD5(source.Ref(), nullptr), E_POINTER);
  EXPECT_EQ(object->Md5_File(nullptr, result.Out()), E_POINTER);
  EXPECT_EQ(object->Md5_File(source.Ref(), nullptr), E_POINTER);
  EXPECT_EQ(object->MD5Update(nullptr, bytes.Ref()), E_POINTER);
  EXPECT_EQ(object->MD5Update(&number, nullptr), E_POINTER);
  EXPECT_EQ(object->LongLeftRotate(nullptr, &number, &number), E_POINTER);
  EXPECT_EQ(object->LongLeftRotate(&number, nullptr, &number), E_POINTER);
  EXPECT_EQ(object->LongLeftRotate(&number, &number, nullptr), E_POINTER);
  EXPECT_EQ(object->QueryInterface(IID__MD5, nullptr), E_POINTER);
}

TEST_F(Md5ObjectTest, QueriesAnswerExactlyTheFourInterfacesOfOneObject) {
  Ref<IUnknown> unknown;
  Ref<IDispatch> dispatch;
  Ref<_MD5> md5;
  Ref<ISupportErrorInfo> errors;
  ASSERT_EQ(object->QueryInterface(IID_IUnknown, unknown.OutVoid()), S_OK);
  ASSERT_EQ(object->QueryInterface(IID_IDispatch, dispatch.OutVoid()), S_OK);
  ASSERT_EQ(object->QueryInterface(IID__MD5, md5.OutVoid()), S_OK);
  ASSERT_EQ(object->QueryInterface(IID_ISupportErrorInfo, errors.OutVoid()), S_OK);
  // One object: the same IUnknown from every interface, and _MD5 is its IDispatch.
  Ref<IUnknown> fromErrors;
  ASSERT_EQ(errors->QueryInterface(IID_IUnknown, fromErrors.OutVoid()), S_OK);
  EXPECT_EQ(fromErrors.Get(), unknown.Get());
  // _MD5 derives from IDispatch, so both queries must lead to the same address.
  EXPECT_EQ(static_cast<IDispatch*>(md5.Get()), dispatch.Get());
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID__MD5), S_OK);

  // {12345678-0000-0000-0000-000000000000}, an interface that the object does not have.
  constexpr IID kOther = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
  for (const IID& refused : {IID_IClassFactory, IID_IErrorInfo, kOther}) {
    void* out = &out;
    EXPECT_EQ(object->QueryInterface(refused, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
  }
}

// The fixture's reference is the first, hence 2 after one AddRef. The calls balance, so the object
// is still alive when the fixture lets go of it.
TEST_F(Md5ObjectTest, ReferencesAreCountedPerObject) {
  EXPECT_EQ(object->AddRef(), 2u);
  EXPECT_EQ(object->AddRef(), 3u);
  EXPECT_EQ(object->Release(), 2u);
  EXPECT_EQ(object->Release(), 1u);
}

TEST_F(Md5ObjectTest, TwoObjectsAreIndependent) {
  Ref<_MD5> other;
  CreateMd5(other);
  // Only one object is initialized after both exist; state shared between them would show as a
  // start value in the other.
  ASSERT_EQ(object->MD5Init(), S_OK);
  Text text;
  ASSERT_EQ(other->get_RegisterA(text.Out()), S_OK);
  EXPECT_EQ(text.Ascii(), "0");
  EXPECT_EQ(Read(&_MD5::get_RegisterA), "1732584193");
}

// A client that binds by slot number, the slots of MD5 and LongLeftRotate
// in the member table.
TEST_F(Md5ObjectTest, SlotsAreThoseOfTheInterfaceTable) {
  using TextToText = HRESULT(STDMETHODCALLTYPE*)(_MD5*, BSTR*, BSTR*);
  using Rotate = HRESULT(STDMETHODCALLTYPE*)(_MD5*, LONG*, LONG*, LONG*);
  // The object's first word points to its vtable. Entries called this way take the object as an
  // explicit first argument.
  void* const* table = *reinterpret_cast<void* const* const*>(object.Get());

  Text source("abc");
  Text result;
  const auto md5 = reinterpret_cast<TextToText>(table[SlotOf("MD5")]);
  ASSERT_EQ(md5(object.Get(), source.Ref(), result.Out()), S_OK);
  EXPECT_EQ(result.Ascii(), "D6963F7D90015098");

  // The lowest LONG is written as a difference because 2147483648 does not fit the type. Its only
  // set bit is the top one, which must come round to bit 0 and give 1.
  LONG value = -2147483647 - 1;
  LONG bits = 1;
  LONG rotated = 0;
  const auto rotate = reinterpret_cast<Rotate>(table[SlotOf("LongLeftRotate")]);
  ASSERT_EQ(rotate(object.Get(), &value, &bits, &rotated), S_OK);
  EXPECT_EQ(rotated, 1);
}

#if !defined(_WIN32)
TEST_F(Md5ObjectTest, TheLinuxLayerServesNoTypeDescription) {
  // Starting from 7 shows that the zero is really written.
  UINT count = 7;
  ASSERT_EQ(object->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  ITypeInfo* info = nullptr;
  EXPECT_EQ(object->GetTypeInfo(0, 0, &info), DISP_E_BADINDEX);
  EXPECT_EQ(info, nullptr);
}
#endif

}  // namespace
}  // namespace corvanta::testing
