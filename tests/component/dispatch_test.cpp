// SPDX-License-Identifier: MIT
// IDispatch on the MD5 object: names to DISPIDs, and Invoke's rules for
// flags, counts, by-reference variables, conversions and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "component/com_support.h"
#include "component/runtime/runtime_error.h"
#include "support/default_value_object.h"

namespace corvanta::testing {
namespace {

// The ids are looked up by name once, before the tests run. They serve both as the answers
// expected from GetIDsOfNames and as the members that Invoke is asked for.
const DISPID kRegisterA = DispidOf("RegisterA");
const DISPID kMD5 = DispidOf("MD5");
const DISPID kGetValues = DispidOf("GetValues");
const DISPID kMD5Init = DispidOf("MD5Init");
const DISPID kMD5Final = DispidOf("MD5Final");
const DISPID kMD5Update = DispidOf("MD5Update");
const DISPID kLongLeftRotate = DispidOf("LongLeftRotate");

// Widens one char to one OLECHAR, so it is right for ASCII only. The result is a mutable string
// because GetIDsOfNames takes LPOLESTR, not a pointer to const.
std::basic_string<OLECHAR> Wide(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// The fixture hands the object raw DISPPARAMS, as a script engine does, and keeps the three
// outputs of the last call in result, exception and argumentError. The helpers reset result and
// argumentError before a call, but not exception: a test that makes several calls fail with
// DISP_E_EXCEPTION has to call ClearException between them, or the earlier strings are overwritten
// without being freed.
class DispatchTest : public ::testing::Test {
 protected:
  // Each test gets an object of its own. Some tests rely on that: they read RegisterA as 0 at
  // their end to prove that no member ran.
  void SetUp() override { CreateMd5(object); }

  // Invokes with the arguments in parameter order; they are handed over last first.
  HRESULT Invoke(DISPID dispid, WORD flags, std::initializer_list<VARIANT*> arguments = {}) {
    // These are shallow copies. They own nothing, so a text or array stays with the caller's
    // variant, and a by-reference argument still points at the caller's variable.
    std::vector<VARIANT> reversed;
    for (auto it = std::rbegin(arguments); it != std::rend(arguments); ++it) {
      reversed.push_back(**it);
    }
    // The indices in argumentError count in this reversed order: with two arguments the first
    // parameter is 1 and the second is 0.
    DISPPARAMS parameters{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    VariantClear(&result.value);
    // 99 is no index that a test here could get, so reading 99 afterwards shows that the call
    // failed without blaming an argument.
    argumentError = 99;
    return object->Invoke(dispid, IID_NULL, 0, flags, &parameters, &result.value, &exception, &argumentError);
  }

  // Invokes with rgvarg as given: the first `names.size()` arguments named
  // by those DISPIDs, the rest positional, last first.
  HRESULT InvokeNamed(DISPID dispid, std::vector<VARIANT> arguments, std::vector<DISPID> names) {
    // Nothing is reversed here. names[i] belongs to arguments[i], and whatever follows the named
    // ones is positional, so a test must write those last first itself.
    DISPPARAMS parameters{arguments.data(), names.empty() ? nullptr : names.data(), static_cast<UINT>(arguments.size()),
                          static_cast<UINT>(names.size())};
    VariantClear(&result.value);
    argumentError = 99;
    return object->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &parameters, &result.value, &exception, &argumentError);
  }

  // A result of another type fails the test through EXPECT_EQ, but the function still returns an
  // empty string, so the caller's comparison goes on without reading bstrVal from the wrong union
  // member.
  std::string ResultText() const {
    EXPECT_EQ(result.value.vt, VT_BSTR);
    return result.value.vt == VT_BSTR ? AsciiOf(result.value.bstrVal) : std::string();
  }

  // A by-reference variant that refers to `variable`, as scripts pass variables.
  static VARIANT RefTo(VARIANT& variable) {
    // Only the address is stored, so the variable must outlive the reference and must not move.
    // Refilling the variable later is seen through a reference made earlier.
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = &variable;
    return reference;
  }

  // SysFreeString accepts null, so this may be called when nothing failed. The reset to zeros
  // keeps a second call, such as the one in TearDown, from freeing the same strings again.
  void ClearException() {
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    exception = EXCEPINFO{};
  }

  // EXCEPINFO is a plain struct whose strings belong to the caller of Invoke, so nothing else
  // would free those left by the last call.
  void TearDown() override { ClearException(); }

  Ref<_MD5> object;
  Variant result;
  EXCEPINFO exception{};
  UINT argumentError = 0;
};

TEST_F(DispatchTest, NamesMapToTheirDispidsWithoutRegardToCase) {
  struct Case {
    const char* name;
    DISPID dispid;
  };
  // The last three names differ in case from the declared ones and must still give the same ids.
  for (const Case& c : {Case{"Md5_File", DispidOf("Md5_File")}, Case{"LongLeftRotate", kLongLeftRotate},
                        Case{"RegisterA", kRegisterA}, Case{"RegisterD", DispidOf("RegisterD")}, Case{"md5", kMD5},
                        Case{"GETVALUES", kGetValues}, Case{"md5update", kMD5Update}}) {
    std::basic_string<OLECHAR> name = Wide(c.name);
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << c.name;
    EXPECT_EQ(id, c.dispid) << c.name;
  }
}

TEST_F(DispatchTest, ParameterNamesMapToTheirPositions) {
  // GetIDsOfNames takes the member's name first and names of that member's parameters after it.
  std::basic_string<OLECHAR> member = Wide("LongLeftRotate");
  std::basic_string<OLECHAR> bits = Wide("bits");
  std::basic_string<OLECHAR> value = Wide("Value");
  LPOLESTR names[] = {member.data(), bits.data(), value.data()};
  DISPID ids[3] = {};
  ASSERT_EQ(object->GetIDsOfNames(IID_NULL, names, 3, 0, ids), S_OK);
  EXPECT_EQ(ids[0], kLongLeftRotate);
  // A parameter's id is its zero-based position in the declaration, not in the request: Bits is
  // the second parameter and gets 1, although it is asked for first.
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ids[2], 0);
}

TEST_F(DispatchTest, UnknownNamesGiveDispidUnknownInTheirPlace) {
  std::basic_string<OLECHAR> member = Wide("MD5Update");
  std::basic_string<OLECHAR> wrong = Wide("Length");
  std::basic_string<OLECHAR> right = Wide("inputbuffer");
  LPOLESTR names[] = {member.data(), wrong.data(), right.data()};
  DISPID ids[3] = {};
  // One unknown name makes the whole call return DISP_E_UNKNOWNNAME, yet the names around it are
  // still resolved. A caller has to look for DISPID_UNKNOWN in the array to learn which one
  // failed.
  EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 3, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], kMD5Update);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  EXPECT_EQ(ids[2], 1);

  // A private operation is no member, and neither are its parameters.
  std::basic_string<OLECHAR> hidden = Wide("WordToHex");
  // "inputbuffer" was found above under MD5Update. Here it follows a name that is no member, so
  // there is no parameter list to look it up in.
  LPOLESTR unknown[] = {hidden.data(), right.data()};
  EXPECT_EQ(object->GetIDsOfNames(IID_NULL, unknown, 2, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], DISPID_UNKNOWN);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);

  LPOLESTR one[] = {member.data()};
  // The interface id argument is reserved and must be IID_NULL; even IID_IDispatch is refused.
  EXPECT_EQ(object->GetIDsOfNames(IID_IDispatch, one, 1, 0, ids), DISP_E_UNKNOWNINTERFACE);
}

TEST_F(DispatchTest, RegisterPropertiesAnswerGetsAndRefusePuts) {
  ASSERT_EQ(Invoke(kMD5Init, DISPATCH_METHOD), S_OK);
  ASSERT_EQ(Invoke(kRegisterA, DISPATCH_PROPERTYGET), S_OK);
  // 1732584193 is 0x67452301, the value that the MD5 algorithm gives its first register at the
  // start.
  EXPECT_EQ(ResultText(), "1732584193");
  // Script engines pass both flags when the syntax does not tell a property from a method, so the
  // get bit alone must be enough. DISPATCH_METHOD without it is refused below.
  ASSERT_EQ(Invoke(kRegisterA, DISPATCH_PROPERTYGET | DISPATCH_METHOD), S_OK);
  EXPECT_EQ(ResultText(), "1732584193");

  Variant value;
  Variant::String(value, "5");
  EXPECT_EQ(Invoke(kRegisterA, DISPATCH_PROPERTYPUT, {&value.value}), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Invoke(kRegisterA, DISPATCH_PROPERTYPUTREF, {&value.value}), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Invoke(kRegisterA, DISPATCH_METHOD), DISP_E_MEMBERNOTFOUND);
  // Invoke cleared the result before the call, so VT_EMPTY shows that the refused call stored
  // nothing in it.
  EXPECT_EQ(result.value.vt, VT_EMPTY);
}

TEST_F(DispatchTest, MethodsAnswerMethodCallsAndParameterlessOnesPropertyGets) {
  // The get must really run the method: the value read next is there only if MD5Init has set the
  // registers.
  ASSERT_EQ(Invoke(kMD5Init, DISPATCH_PROPERTYGET), S_OK);
  ASSERT_EQ(Invoke(kGetValues, DISPATCH_PROPERTYGET), S_OK);
  // The text is the third register followed by the first, low byte first. The first starts as
  // 0x67452301, whose bytes from the low end are 01 23 45 67, the second half here.
  EXPECT_EQ(ResultText(), "FEDCBA9801234567");

  Variant text;
  Variant::String(text, "abc");
  // MD5 takes an argument, so a property get does not reach it, even with the right number of
  // arguments.
  EXPECT_EQ(Invoke(kMD5, DISPATCH_PROPERTYGET, {&text.value}), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Invoke(kGetValues, DISPATCH_PROPERTYPUT), DISP_E_MEMBERNOTFOUND);
}

TEST_F(DispatchTest, WrongCallsAreRefusedBeforeAnyMemberRuns) {
  Variant text;
  Variant::String(text, "abc");
  // MD5 takes exactly one argument and MD5Init none, so zero, two and one are the wrong counts
  // tried here.
  EXPECT_EQ(Invoke(kMD5, DISPATCH_METHOD), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Invoke(kMD5, DISPATCH_METHOD, {&text.value, &text.value}), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Invoke(kMD5Init, DISPATCH_METHOD, {&text.value}), DISP_E_BADPARAMCOUNT);
  // DISPID_VALUE is 0, the id of a default member; refusing it shows that this object has none.
  for (const DISPID unknown : {DISPID{DISPID_VALUE}, DISPID{0x60030006}, DISPID{0x60030008}, DISPID{-1}}) {
    EXPECT_EQ(Invoke(unknown, DISPATCH_METHOD), DISP_E_MEMBERNOTFOUND) << unknown;
  }

  // An assignment's value is no parameter of a method.
  DISPID named = DISPID_PROPERTYPUT;
  // The count of one is right for MD5, so it is the name that gets the call refused.
  DISPPARAMS withName{&text.value, &named, 1, 1};
  // The last two pointers are null: a caller need not ask for the exception or the argument index,
  // and a refusal must not write through them.
  EXPECT_EQ(object->Invoke(kMD5, IID_NULL, 0, DISPATCH_METHOD, &withName, &result.value, nullptr, nullptr),
            DISP_E_PARAMNOTFOUND);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(object->Invoke(kMD5Init, IID_IDispatch, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);

  // Nothing ran: the registers still read zero.
  ASSERT_EQ(Invoke(kRegisterA, DISPATCH_PROPERTYGET), S_OK);
  // Had one of the MD5 or MD5Init calls above got through, the register would hold something other
  // than 0.
  EXPECT_EQ(ResultText(), "0");
}

TEST_F(DispatchTest, LongLeftRotateWritesBackIntoVariablesPassedByReference) {
  Variant value;
  Variant bits;
  Variant::Long(value, 1);
  Variant::Long(bits, 33);
  VARIANT valueRef = RefTo(value.value);
  VARIANT bitsRef = RefTo(bits.value);
  // The count is reduced first, 33 to 1, then the value is rotated by it, 1 to 2. Both parameters
  // are by reference, so the caller's variables receive the reduced count and the rotated value.
  ASSERT_EQ(Invoke(kLongLeftRotate, DISPATCH_METHOD, {&valueRef, &bitsRef}), S_OK);
  EXPECT_EQ(result.value.vt, VT_I4);
  EXPECT_EQ(result.value.lVal, 2);
  EXPECT_EQ(value.value.vt, VT_I4);
  EXPECT_EQ(value.value.lVal, 2);
  EXPECT_EQ(bits.value.vt, VT_I4);
  EXPECT_EQ(bits.value.lVal, 1);

  // A variable holding text is converted, and gets the integer back.
  Variant::String(value, "1");
  Variant::String(bits, "37");
  // The references made above still point at the same two variants, which now hold texts. "37"
  // becomes 37, is reduced to 5, and 1 rotated by 5 is 32. Both variables change type from VT_BSTR
  // to VT_I4.
  ASSERT_EQ(Invoke(kLongLeftRotate, DISPATCH_METHOD, {&valueRef, &bitsRef}), S_OK);
  EXPECT_EQ(result.value.lVal, 32);
  EXPECT_EQ(value.value.vt, VT_I4);
  EXPECT_EQ(value.value.lVal, 32);
  EXPECT_EQ(bits.value.vt, VT_I4);
  EXPECT_EQ(bits.value.lVal, 5);
}

TEST_F(DispatchTest, LongLeftRotateWritesThroughExactReferencesAndLeavesValuesAlone) {
  LONG valueVariable = 1;
  LONG bitsVariable = 33;
  VARIANT valueRef;
  VariantInit(&valueRef);
  valueRef.vt = VT_BYREF | VT_I4;
  valueRef.plVal = &valueVariable;
  // The copy keeps the tag VT_BYREF | VT_I4; only the address has to change.
  VARIANT bitsRef = valueRef;
  bitsRef.plVal = &bitsVariable;
  ASSERT_EQ(Invoke(kLongLeftRotate, DISPATCH_METHOD, {&valueRef, &bitsRef}), S_OK);
  EXPECT_EQ(result.value.lVal, 2);
  EXPECT_EQ(valueVariable, 2);
  EXPECT_EQ(bitsVariable, 1);

  Variant value;
  Variant bits;
  Variant::Long(value, 1);
  bits.value.vt = VT_R8;
  bits.value.dblVal = 33.4;  // converted to 33 for the call
  // Arguments passed by value are converted into copies. The rotation gives 2 as before, but the
  // caller's 1 stays 1 and the double stays a VT_R8.
  ASSERT_EQ(Invoke(kLongLeftRotate, DISPATCH_METHOD, {&value.value, &bits.value}), S_OK);
  EXPECT_EQ(result.value.lVal, 2);
  EXPECT_EQ(value.value.lVal, 1);
  EXPECT_EQ(bits.value.vt, VT_R8);
}

TEST_F(DispatchTest, LongLeftRotateOfOneVariablePassedTwiceRotatesTheCountWrittenBackIntoIt) {
  struct Case {
    const char* held;
    LONG rotated;
  };
  // The reduced count lands in the shared variable before the value is read from it. 33 leaves 1,
  // and 1 rotated by 1 is 2; 37 leaves 5, and 5 rotated by 5 is 160; -33 leaves -1, whose bits are
  // all ones, so a rotation does not change it.
  for (const Case& c : {Case{"33", 2}, Case{"37", 160}, Case{"-33", -1}}) {
    // The variable holds an integer, or a text that converts to one.
    for (const bool asText : {false, true}) {
      Variant variable;
      if (asText) {
        Variant::String(variable, c.held);
      } else {
        Variant::Long(variable, std::stoi(c.held));
      }
      VARIANT reference = RefTo(variable.value);
      // Both arguments refer to one variant. Converting each into a separate temporary would
      // rotate 33 itself by 1 and give 66, not 2.
      ASSERT_EQ(Invoke(kLongLeftRotate, DISPATCH_METHOD, {&reference, &reference}), S_OK) << c.held;
      EXPECT_EQ(result.value.lVal, c.rotated) << c.held;
      EXPECT_EQ(variable.value.vt, VT_I4) << c.held;
      EXPECT_EQ(variable.value.lVal, c.rotated) << c.held;
    }
    // An integer variable of the caller's, referred to exactly by both arguments.
    LONG exact = std::stoi(c.held);
    VARIANT exactRef;
    VariantInit(&exactRef);
    exactRef.vt = VT_BYREF | VT_I4;
    exactRef.plVal = &exact;
    ASSERT_EQ(Invoke(kLongLeftRotate, DISPATCH_METHOD, {&exactRef, &exactRef}), S_OK) << c.held;
    EXPECT_EQ(result.value.lVal, c.rotated) << c.held;
    EXPECT_EQ(exact, c.rotated) << c.held;
  }
}

// A caller's variable of a type of its own: `storage` holds its value as a
// variant of that type would, and Reference() is the argument that refers
// to it, VT_BYREF with the type.
struct TypedVariable {
  VARIANT storage;
  VARTYPE type;

  // The system's own conversion stores n, so the storage has the layout that real callers use for
  // the type. A failure is reported with EXPECT_EQ, since a fatal assertion cannot return from a
  // constructor.
  TypedVariable(VARTYPE variableType, LONG n) : type(variableType) {
    VariantInit(&storage);
    VARIANT integer;
    VariantInit(&integer);
    integer.vt = VT_I4;
    integer.lVal = n;
    EXPECT_EQ(VariantChangeType(&storage, &integer, 0, type), S_OK) << type;
  }

  VARIANT Reference() {
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = static_cast<VARTYPE>(VT_BYREF | type);
    // The value members of the union share one address, so the address of bVal stands for
    // whichever member the type uses. The TypedVariable must outlive the reference and stay where
    // it is.
    reference.byref = &storage.bVal;
    return reference;
  }

  // The value it holds now, as a double (every case fits one exactly).
  double Now() const {
    // VariantChangeType takes its source as a pointer to non-const, so this const method converts
    // from a copy. The copy is shallow, which is enough for the numeric types used here.
    VARIANT held = storage;
    VARIANT real;
    VariantInit(&real);
    EXPECT_EQ(VariantChangeType(&real, &held, 0, VT_R8), S_OK) << type;
    return real.dblVal;
  }
};

// LongLeftRotate(value, Bits) with both variables of one numeric type, by
// reference: each comes back changed, in its own type, or, when the rotated
// value does not fit that type, the call fails with DISP_E_OVERFLOW naming
// `value` (position 1 in rgvarg) and neither variable is written.
TEST_F(DispatchTest, LongLeftRotateWritesBackInTheTypeOfEachVariable) {
  // The outcome turns on whether the rotated 32-bit result fits the variable's type. In VT_I1, -64
  // is 0xFFFFFFC0 as a LONG and rotates by 1 to 0xFFFFFF81, which is -127 and fits, while 64
  // becomes 128, above the limit of 127. 0x4000 becomes 0x8000, too large for VT_I2 but not for
  // VT_UI2. A count of 63 is reduced to 31, which takes 1 to the sign bit, the smallest LONG.
  const struct {
    VARTYPE type;
    LONG value;
    LONG bits;
    HRESULT status;
    LONG valueAfter;
    LONG bitsAfter;
  } cases[] = {
      {VT_I1, 1, 33, S_OK, 2, 1},
      {VT_I1, -64, 33, S_OK, -127, 1},
      {VT_I1, 64, 33, DISP_E_OVERFLOW, 64, 33},
      {VT_UI1, 1, 33, S_OK, 2, 1},
      {VT_UI1, 200, 33, DISP_E_OVERFLOW, 200, 33},
      {VT_I2, 1, 33, S_OK, 2, 1},
      {VT_I2, 0x4000, 33, DISP_E_OVERFLOW, 0x4000, 33},
      {VT_I2, 5, -33, S_OK, 5, -1},
      {VT_UI2, 0x4000, 33, S_OK, 0x8000, 1},
      {VT_UI2, 0x8000, 33, DISP_E_OVERFLOW, 0x8000, 33},
      {VT_I4, 1, 33, S_OK, 2, 1},
      {VT_I4, 0x40000000, 33, S_OK, std::numeric_limits<LONG>::min(), 1},
      {VT_INT, 1, 33, S_OK, 2, 1},
      {VT_I8, 1, 63, S_OK, std::numeric_limits<LONG>::min(), 31},
      {VT_UI8, 3, 33, S_OK, 6, 1},
      {VT_R4, 3, 40, S_OK, 768, 8},
      {VT_R8, 1, 62, S_OK, 0x40000000, 30},
  };
  for (const auto& c : cases) {
    TypedVariable value(c.type, c.value);
    TypedVariable bits(c.type, c.bits);
    VARIANT valueRef = value.Reference();
    VARIANT bitsRef = bits.Reference();
    EXPECT_EQ(Invoke(kLongLeftRotate, DISPATCH_METHOD, {&valueRef, &bitsRef}), c.status) << c.type << " " << c.value;
    if (c.status == S_OK) {
      // The function's own result is a VT_I4 whatever type the two variables have.
      EXPECT_EQ(result.value.vt, VT_I4) << c.type << " " << c.value;
      EXPECT_EQ(result.value.lVal, c.valueAfter) << c.type << " " << c.value;
    } else {
      EXPECT_EQ(argumentError, 1u) << c.type << " " << c.value;
      EXPECT_EQ(result.value.vt, VT_EMPTY) << c.type << " " << c.value;
    }
    // In the overflow rows the expected values equal the starting ones, so these two checks also
    // prove that neither variable was written, not even Bits, whose reduced count would have
    // fitted.
    EXPECT_EQ(value.Now(), c.valueAfter) << c.type << " " << c.value;
    EXPECT_EQ(bits.Now(), c.bitsAfter) << c.type << " " << c.value;
    // The reference points at the data, not at the tag beside it, so the tag must come through the
    // write unchanged.
    EXPECT_EQ(value.storage.vt, c.type);
  }
}

// A variable of any other type cannot take the integer back: the call is
// refused before the member runs, naming the argument, directly or at the
// end of a chain of variants.
TEST_F(DispatchTest, LongLeftRotateRefusesVariablesThatCannotTakeAnInteger) {
  Text one("1");
  BSTR text = SysAllocString(one.Get());
  VARIANT_BOOL boolean = VARIANT_TRUE;
  DATE date = 1.0;
  SCODE error = 1;
  ULONG unsigned32 = 1;
  UINT unsignedInt = 1;
  CY currency{};
  // A currency amount is an integer scaled by 10000, so this is 1. The other variables hold 1 in
  // their own form, or True, so it is the type that gets them refused and not a value out of
  // range.
  currency.int64 = 10000;
  DECIMAL decimal{};
  decimal.Lo64 = 1;
  const struct {
    const char* what;
    VARTYPE type;
    void* place;
  } refused[] = {
      {"a text", VT_BSTR, &text},
      {"a Boolean", VT_BOOL, &boolean},
      {"a date", VT_DATE, &date},
      {"an error code", VT_ERROR, &error},
      {"a decimal", VT_DECIMAL, &decimal},
      {"a currency amount", VT_CY, &currency},
      // The platforms' conversions differ on negative integers for these.
      {"an unsigned 32-bit integer", VT_UI4, &unsigned32},
      {"an unsigned int", VT_UINT, &unsignedInt},
      {"a null reference", VT_I4, nullptr},
  };
  // Each type is tried twice: as an exact reference, and as a variant variable that itself holds
  // that reference. Following the chain must end in the same refusal.
  for (const auto& c : refused) {
    VARIANT direct;
    VariantInit(&direct);
    direct.vt = static_cast<VARTYPE>(VT_BYREF | c.type);
    direct.byref = c.place;
    Variant variable;
    variable.value = direct;
    VARIANT chained = RefTo(variable.value);
    for (VARIANT* argument : {&direct, &chained}) {
      // The other argument is one that would succeed. If it were written before the refusal, it
      // would read 1 in place of 33 below.
      TypedVariable other(VT_I4, 33);
      VARIANT otherRef = other.Reference();
      EXPECT_EQ(Invoke(kLongLeftRotate, DISPATCH_METHOD, {argument, &otherRef}), DISP_E_TYPEMISMATCH) << c.what;
      EXPECT_EQ(argumentError, 1u) << c.what;
      // The arguments change places to try the refused variable as Bits, the last parameter, which
      // is position 0.
      EXPECT_EQ(Invoke(kLongLeftRotate, DISPATCH_METHOD, {&otherRef, argument}), DISP_E_TYPEMISMATCH) << c.what;
      EXPECT_EQ(argumentError, 0u) << c.what;
      EXPECT_EQ(other.Now(), 33) << c.what;
    }
    variable.value.vt = VT_EMPTY;  // it only referred to the variable above
  }
  // The refused variables must be untouched too, including those whose value could have been read
  // as an integer.
  EXPECT_EQ(boolean, VARIANT_TRUE);
  EXPECT_EQ(date, 1.0);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(decimal.Lo64, 1u);
  EXPECT_EQ(currency.int64, 10000);
  EXPECT_EQ(unsigned32, 1u);
  EXPECT_EQ(unsignedInt, 1u);
  EXPECT_EQ(AsciiOf(text), "1");
  SysFreeString(text);
}

// A variable of variant type that refers on to a variable of a numeric type
// writes through to it; one passed for both parameters is written once, and
// a failed write leaves it as it was. A variable of the parameter's own type
// is not written either when the other one cannot take its value.
TEST_F(DispatchTest, LongLeftRotateWritesNothingUnlessEveryVariableTakesItsValue) {
  TypedVariable shortValue(VT_I2, 1);
  Variant holder;
  // The chain is now chained to holder to shortValue: a variant that refers to a variant that
  // refers to a SHORT.
  holder.value = shortValue.Reference();
  VARIANT chained = RefTo(holder.value);
  TypedVariable bits(VT_I4, 33);
  VARIANT bitsRef = bits.Reference();
  ASSERT_EQ(Invoke(kLongLeftRotate, DISPATCH_METHOD, {&chained, &bitsRef}), S_OK);
  // The integer goes to the end of the chain, so holder still carries its reference. A variant
  // that holds a plain value, by contrast, is retagged as VT_I4.
  EXPECT_EQ(holder.value.vt, VT_BYREF | VT_I2);
  EXPECT_EQ(shortValue.Now(), 2);
  EXPECT_EQ(bits.Now(), 1);

  TypedVariable big(VT_I2, 0x4000);
  VARIANT bigRef = big.Reference();
  TypedVariable exactBits(VT_I4, 33);
  VARIANT exactBitsRef = exactBits.Reference();
  // 0x4000 rotated by 1 is 0x8000, or 32768, one more than a SHORT holds. exactBits already has
  // the parameter's own type, but handing its address straight to the member would leave 1 in it
  // after this failure.
  EXPECT_EQ(Invoke(kLongLeftRotate, DISPATCH_METHOD, {&bigRef, &exactBitsRef}), DISP_E_OVERFLOW);
  EXPECT_EQ(argumentError, 1u);
  EXPECT_EQ(big.Now(), 0x4000);
  EXPECT_EQ(exactBits.Now(), 33);

  // One variable for both: 33 is written back as the count 1, which then
  // rotates 1 to 2; 39 gives the count 7 and 7 rotated by 7, 896, which no
  // VT_I1 holds.
  TypedVariable both(VT_I2, 33);
  VARIANT bothRef = both.Reference();
  ASSERT_EQ(Invoke(kLongLeftRotate, DISPATCH_METHOD, {&bothRef, &bothRef}), S_OK);
  EXPECT_EQ(result.value.lVal, 2);
  EXPECT_EQ(both.Now(), 2);
  TypedVariable small(VT_I1, 39);
  VARIANT smallRef = small.Reference();
  EXPECT_EQ(Invoke(kLongLeftRotate, DISPATCH_METHOD, {&smallRef, &smallRef}), DISP_E_OVERFLOW);
  EXPECT_EQ(small.Now(), 39);
  TypedVariable wide(VT_I8, 39);
  VARIANT wideRef = wide.Reference();
  // The same 39 that overflowed the signed byte succeeds here, because 896 fits a 64-bit integer.
  ASSERT_EQ(Invoke(kLongLeftRotate, DISPATCH_METHOD, {&wideRef, &wideRef}), S_OK);
  EXPECT_EQ(wide.Now(), 896);
}

TEST_F(DispatchTest, ReferenceChainsAreFollowedToABoundAndCyclesAreRefused) {
  // links[0] refers to links[1] and so on; the last link holds the value.
  std::vector<VARIANT> links(10);
  // chain(n, held) builds n references in all: the returned copy of links[0] is the first, and
  // links[n] holds the value. The elements refer to each other by address, so the vector must not
  // grow; its ten places are just enough for nine references and a value.
  auto chain = [&links](std::size_t references, const VARIANT& held) {
    for (std::size_t i = 0; i < references; ++i) {
      links[i] = RefTo(links[i + 1]);
    }
    links[references] = held;
    return links[0];
  };
  Variant text;
  Variant::String(text, "abc");
  Variant number;
  Variant::Long(number, 3);

  VARIANT eight = chain(8, text.value);
  ASSERT_EQ(Invoke(kMD5, DISPATCH_METHOD, {&eight}), S_OK);
  // The digest of "abc" begins 90015098 and has D6963F7D as its third group of eight digits; the
  // text puts the third group before the first.
  EXPECT_EQ(ResultText(), "D6963F7D90015098");
  // One reference more than the eight just accepted fails, although a text does stand at the end
  // of the chain.
  VARIANT nine = chain(9, text.value);
  EXPECT_EQ(Invoke(kMD5, DISPATCH_METHOD, {&nine}), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argumentError, 0u);

  // The shortest cycle: a variant that refers to itself. Following it without a bound would never
  // end.
  VARIANT self;
  self.vt = VT_BYREF | VT_VARIANT;
  self.pvarVal = &self;
  VARIANT there;
  // Only the address of there is taken here, so it may still be unset; the next statement fills it
  // in and closes a cycle of two.
  VARIANT back = RefTo(there);
  there = RefTo(back);
  for (VARIANT* cycle : {&self, &back}) {
    EXPECT_EQ(Invoke(kMD5, DISPATCH_METHOD, {cycle}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argumentError, 0u);
    // The cycle is tried in each parameter position of the two-parameter members. The expected
    // index is 0 where it is the last parameter and 1 where it is the first.
    EXPECT_EQ(Invoke(kLongLeftRotate, DISPATCH_METHOD, {&number.value, cycle}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argumentError, 0u);
    EXPECT_EQ(Invoke(kMD5Update, DISPATCH_METHOD, {cycle, &number.value}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argumentError, 1u);
    EXPECT_EQ(Invoke(kMD5Update, DISPATCH_METHOD, {&number.value, cycle}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argumentError, 0u);
  }
  // No member ran: the registers are as MD5 of "abc" left them.
  ASSERT_EQ(Invoke(kRegisterA, DISPATCH_PROPERTYGET), S_OK);
  // The first digest bytes of "abc", 90 01 50 98, are the register 0x98500190 with its low byte
  // first. Read as a signed 32-bit number that is -1739587184.
  EXPECT_EQ(ResultText(), "-1739587184");
}

// A double as it arrives for a 32-bit integer parameter, by value or by reference.
struct RealArgument {
  // The number is kept as a double in every row and narrowed to float for the VT_R4 rows; NaN and
  // the infinities survive that.
  const char* what;
  VARTYPE vt;
  double number;
};

TEST_F(DispatchTest, NaNAndInfinitiesAreNoIntegersAndFractionsAreRounded) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const RealArgument refused[] = {
      {"NaN", VT_R8, nan},
      {"Infinity", VT_R8, infinity},
      {"-Infinity", VT_R8, -infinity},
      {"single NaN", VT_R4, nan},
      {"single -Infinity", VT_R4, -infinity},
      {"NaN by reference", VT_BYREF | VT_R8, nan},
      {"single Infinity by reference", VT_BYREF | VT_R4, infinity},
      {"NaN in a variable", VT_BYREF | VT_VARIANT, nan},
  };
  Bytes abc({97, 98, 99});
  Variant bytes;
  bytes.value.vt = VT_ARRAY | VT_UI1;
  // The variant gets a copy, so it and abc each have an array of their own.
  SafeArrayCopy(abc.Get(), &bytes.value.parray);
  Variant one;
  Variant::Long(one, 1);
  // The context is started once for the whole loop. A refused MD5Update that still took in a byte
  // would therefore show in the digest read after the loop.
  ASSERT_EQ(Invoke(kMD5Init, DISPATCH_METHOD), S_OK);
  for (const RealArgument& c : refused) {
    // The variables for all the forms are set up on each pass, so whichever one the argument
    // refers to outlives the calls below.
    double real = c.number;
    float single = static_cast<float>(c.number);
    Variant held;
    held.value.vt = VT_R8;
    held.value.dblVal = c.number;
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = c.vt;
    if (c.vt == VT_R8) {
      argument.dblVal = real;
    } else if (c.vt == VT_R4) {
      argument.fltVal = single;
    } else if (c.vt == (VT_BYREF | VT_R8)) {
      argument.pdblVal = &real;
    } else if (c.vt == (VT_BYREF | VT_R4)) {
      argument.pfltVal = &single;
    } else {
      // The one remaining form is a script's variable, a VT_R8 reached through a variant
      // reference.
      argument = RefTo(held.value);
    }
    // A value that is no finite number is reported as an overflow, not as a type mismatch, in each
    // form and for both integer parameters tried.
    EXPECT_EQ(Invoke(kMD5Update, DISPATCH_METHOD, {&argument, &bytes.value}), DISP_E_OVERFLOW) << c.what;
    EXPECT_EQ(argumentError, 1u) << c.what;
    EXPECT_EQ(Invoke(kLongLeftRotate, DISPATCH_METHOD, {&argument, &one.value}), DISP_E_OVERFLOW) << c.what;
    EXPECT_EQ(argumentError, 1u) << c.what;
    EXPECT_EQ(Invoke(kLongLeftRotate, DISPATCH_METHOD, {&one.value, &argument}), DISP_E_OVERFLOW) << c.what;
    EXPECT_EQ(argumentError, 0u) << c.what;
    // The variable is left as it was.
    EXPECT_EQ(held.value.vt, VT_R8) << c.what;
  }
  // No MD5Update ran: the empty message's digest.
  ASSERT_EQ(Invoke(kMD5Final, DISPATCH_METHOD), S_OK);
  ASSERT_EQ(Invoke(kGetValues, DISPATCH_METHOD), S_OK);
  EXPECT_EQ(ResultText(), "E9800998D41D8CD9");

  // Fractions are rounded to the nearest integer, ties to even: 1.5 is 2 and 2.5 is 2.
  for (const double bits : {1.5, 2.5}) {
    Variant fraction;
    fraction.value.vt = VT_R8;
    fraction.value.dblVal = bits;
    // The 1 is passed by value, so it is still 1 on the second pass, and both passes rotate it by
    // 2 to get 4.
    ASSERT_EQ(Invoke(kLongLeftRotate, DISPATCH_METHOD, {&one.value, &fraction.value}), S_OK) << bits;
    EXPECT_EQ(result.value.lVal, 4) << bits;
  }
}

TEST_F(DispatchTest, NamedArgumentsGoToTheParametersTheyName) {
  Variant text;
  Variant::String(text, "abc");
  // The name 0 stands for the first parameter, by the same numbering that GetIDsOfNames returns
  // for parameter names.
  ASSERT_EQ(InvokeNamed(kMD5, {text.value}, {0}), S_OK);
  EXPECT_EQ(ResultText(), "D6963F7D90015098");

  // value 1 and Bits 33 in every arrangement; each variable gets its own result back.
  struct Arrangement {
    const char* what;
    // Tells in which order the two arguments are stored; names then labels them from the front of
    // that array.
    bool valueFirstInRgvarg;
    std::vector<DISPID> names;
  };
  // In the last arrangement the single name 1 labels the first element, Bits; the one left over is
  // positional and becomes value.
  for (const Arrangement& a : {Arrangement{"both named, in parameter order", true, {0, 1}},
                               Arrangement{"both named, last first", false, {1, 0}},
                               Arrangement{"Bits named after value by position", false, {1}}}) {
    Variant value;
    Variant bits;
    Variant::Long(value, 1);
    Variant::Long(bits, 33);
    const VARIANT valueRef = RefTo(value.value);
    const VARIANT bitsRef = RefTo(bits.value);
    const std::vector<VARIANT> rgvarg =
        a.valueFirstInRgvarg ? std::vector<VARIANT>{valueRef, bitsRef} : std::vector<VARIANT>{bitsRef, valueRef};
    // The write-back has to follow the names too. A mix-up by position would leave 1 in value and
    // 2 in bits.
    ASSERT_EQ(InvokeNamed(kLongLeftRotate, rgvarg, a.names), S_OK) << a.what;
    EXPECT_EQ(result.value.lVal, 2) << a.what;
    EXPECT_EQ(value.value.lVal, 2) << a.what;
    EXPECT_EQ(bits.value.lVal, 1) << a.what;
  }

  Variant length;
  Variant::Long(length, 3);
  Bytes abc({97, 98, 99});
  VARIANT buffer;
  VariantInit(&buffer);
  buffer.vt = VT_BYREF | VT_ARRAY | VT_UI1;
  // For a by-reference array the variant holds the address of the SAFEARRAY pointer, not the array
  // pointer itself.
  buffer.pparray = abc.Ref();
  ASSERT_EQ(Invoke(kMD5Init, DISPATCH_METHOD), S_OK);
  // Both arguments are named in parameter order, the reverse of what positional arguments would
  // need. Without the names, the array would be taken for InputLen.
  ASSERT_EQ(InvokeNamed(kMD5Update, {length.value, buffer}, {0, 1}), S_OK);
  ASSERT_EQ(Invoke(kMD5Final, DISPATCH_METHOD), S_OK);
  ASSERT_EQ(Invoke(kGetValues, DISPATCH_METHOD), S_OK);
  EXPECT_EQ(ResultText(), "D6963F7D90015098");
}

TEST_F(DispatchTest, NamedArgumentsThatNameNoParameterOrOneAlreadyGivenAreRefused) {
  Variant one;
  Variant::Long(one, 1);
  Variant text;
  Variant::String(text, "abc");
  struct Case {
    const char* what;
    DISPID dispid;
    std::vector<VARIANT> rgvarg;
    std::vector<DISPID> names;
    HRESULT status;
    // An index into rgvarg, or the 99 set by InvokeNamed when the call is refused without blaming
    // an argument.
    UINT argumentError;
  };
  // Repeating a parameter blames the second argument that names it, index 1. Where a name collides
  // with a positional argument, the named one at index 0 is blamed. The last two rows are refused
  // for their counts and keep 99.
  const Case cases[] = {
      {"the same parameter twice", kLongLeftRotate, {one.value, one.value}, {0, 0}, DISP_E_PARAMNOTFOUND, 1},
      {"a parameter that is not there", kLongLeftRotate, {one.value, one.value}, {2, 0}, DISP_E_PARAMNOTFOUND, 0},
      {"a negative DISPID", kMD5, {text.value}, {-1}, DISP_E_PARAMNOTFOUND, 0},
      {"DISPID_PROPERTYPUT", kLongLeftRotate, {one.value, one.value}, {DISPID_PROPERTYPUT}, DISP_E_PARAMNOTFOUND, 0},
      {"a parameter also given by position", kLongLeftRotate, {one.value, one.value}, {0}, DISP_E_PARAMNOTFOUND, 0},
      {"a named argument of the wrong type", kMD5Update, {text.value, one.value}, {1}, DISP_E_TYPEMISMATCH, 0},
      {"more names than arguments", kMD5, {text.value}, {0, 1}, E_INVALIDARG, 99},
      {"one argument too few", kLongLeftRotate, {one.value}, {1}, DISP_E_BADPARAMCOUNT, 99},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InvokeNamed(c.dispid, c.rgvarg, c.names), c.status) << c.what;
    EXPECT_EQ(argumentError, c.argumentError) << c.what;
  }
  // This claims one named argument but gives no array of names, which must be refused before the
  // null pointer is read.
  DISPPARAMS withoutNames{&text.value, nullptr, 1, 1};
  EXPECT_EQ(object->Invoke(kMD5, IID_NULL, 0, DISPATCH_METHOD, &withoutNames, &result.value, nullptr, nullptr),
            E_INVALIDARG);

  // No member ran.
  ASSERT_EQ(Invoke(kRegisterA, DISPATCH_PROPERTYGET), S_OK);
  EXPECT_EQ(ResultText(), "0");
}

TEST_F(DispatchTest, MD5ReadsAVariableWithoutChangingIt) {
  Variant variable;
  Variant::String(variable, "abc");
  // The pointer is kept as well as the text, because a variable refilled with an equal copy would
  // pass a comparison of the text alone.
  const BSTR before = variable.value.bstrVal;
  VARIANT reference = RefTo(variable.value);
  ASSERT_EQ(Invoke(kMD5, DISPATCH_METHOD, {&reference}), S_OK);
  EXPECT_EQ(ResultText(), "D6963F7D90015098");
  EXPECT_EQ(variable.value.vt, VT_BSTR);
  EXPECT_EQ(variable.value.bstrVal, before);
  EXPECT_EQ(AsciiOf(variable.value.bstrVal), "abc");

  // A BSTR passed by exact reference goes straight through.
  VARIANT exact;
  VariantInit(&exact);
  exact.vt = VT_BYREF | VT_BSTR;
  // This is the address of the variable's own BSTR slot, so a write by the callee would show up in
  // the variable.
  exact.pbstrVal = &variable.value.bstrVal;
  ASSERT_EQ(Invoke(kMD5, DISPATCH_METHOD, {&exact}), S_OK);
  EXPECT_EQ(ResultText(), "D6963F7D90015098");

  // A number is converted to its text: the digest of "123".
  Variant number;
  Variant::Long(number, 123);
  ASSERT_EQ(Invoke(kMD5, DISPATCH_METHOD, {&number.value}), S_OK);
  EXPECT_EQ(ResultText(), "964B0715202CB962");
}

TEST_F(DispatchTest, MD5ReadsATextPassedByValueWithoutChangingIt) {
  Variant text;
  Variant::String(text, "abc");
  const BSTR before = text.value.bstrVal;
  ASSERT_EQ(Invoke(kMD5, DISPATCH_METHOD, {&text.value}), S_OK);
  EXPECT_EQ(ResultText(), "D6963F7D90015098");
  EXPECT_EQ(text.value.vt, VT_BSTR);
  EXPECT_EQ(text.value.bstrVal, before);
  EXPECT_EQ(AsciiOf(text.value.bstrVal), "abc");

  // A null BSTR is the empty text, by value and in a variable alike.
  Variant null;
  null.value.vt = VT_BSTR;
  // The tag still says VT_BSTR: this is a text without storage, not VT_EMPTY or VT_NULL.
  null.value.bstrVal = nullptr;
  ASSERT_EQ(Invoke(kMD5, DISPATCH_METHOD, {&null.value}), S_OK);
  // This is the digest of a message of no bytes, d41d8cd98f00b204e9800998ecf8427e, with its third
  // group of eight digits put before the first.
  EXPECT_EQ(ResultText(), "E9800998D41D8CD9");
  VARIANT reference = RefTo(null.value);
  ASSERT_EQ(Invoke(kMD5, DISPATCH_METHOD, {&reference}), S_OK);
  EXPECT_EQ(ResultText(), "E9800998D41D8CD9");
  EXPECT_EQ(null.value.vt, VT_BSTR);
  // Reading through the reference must not swap the null for an allocated empty string.
  EXPECT_EQ(null.value.bstrVal, nullptr);
}

TEST_F(DispatchTest, FailedConversionsNameTheArgument) {
  Variant null;
  // Null has no conversion to a text, unlike the null BSTR, which counts as an empty one.
  null.value.vt = VT_NULL;
  EXPECT_EQ(Invoke(kMD5, DISPATCH_METHOD, {&null.value}), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argumentError, 0u);

  Variant bytes;
  Variant text;
  Variant::String(text, "three");
  Variant huge;
  huge.value.vt = VT_R8;
  huge.value.dblVal = 3e10;
  Bytes array({97});
  bytes.value.vt = VT_ARRAY | VT_UI1;
  SafeArrayCopy(array.Get(), &bytes.value.parray);
  // InputLen is the first parameter, so the last in rgvarg: position 1.
  EXPECT_EQ(Invoke(kMD5Update, DISPATCH_METHOD, {&text.value, &bytes.value}), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argumentError, 1u);
  EXPECT_EQ(Invoke(kMD5Update, DISPATCH_METHOD, {&huge.value, &bytes.value}), DISP_E_OVERFLOW);
  EXPECT_EQ(argumentError, 1u);
  // A text is no byte array, and neither is a reference to an integer,
  // which is not read as a reference to an array.
  Variant one;
  Variant::Long(one, 1);
  EXPECT_EQ(Invoke(kMD5Update, DISPATCH_METHOD, {&one.value, &text.value}), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argumentError, 0u);
  LONG integer = 97;
  VARIANT integerRef;
  VariantInit(&integerRef);
  integerRef.vt = VT_BYREF | VT_I4;
  integerRef.plVal = &integer;
  // The tag is VT_BYREF, but of an integer. Following it as an array pointer would treat the 97 as
  // an address.
  EXPECT_EQ(Invoke(kMD5Update, DISPATCH_METHOD, {&one.value, &integerRef}), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argumentError, 0u);
}

// An array of variants, as a script's Array(...) builds it.
SAFEARRAY* VariantArray(LONG lowerBound, std::initializer_list<VARIANT> items) {
  // The lower bound changes only the index of the first element, not where it is stored, so
  // filling from the start of pvData is right for any bound. The items are copied bit by bit,
  // which passes ownership of a text element to the array.
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, lowerBound, static_cast<ULONG>(items.size()));
  auto* data = static_cast<VARIANT*>(array->pvData);
  for (const VARIANT& item : items) {
    *data++ = item;
  }
  return array;
}

VARIANT Short(SHORT n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2;
  v.iVal = n;
  return v;
}

VARIANT Real(double d) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = d;
  return v;
}

// Sets the tag alone; the caller fills in the value where the type has one.
VARIANT Of(VARTYPE type) {
  VARIANT v;
  VariantInit(&v);
  v.vt = type;
  return v;
}

// A number held in the member of the union that `type` reads.
VARIANT OfType(VARTYPE type, LONGLONG n) {
  // The narrower types are stored through their own union members. Other types go through the
  // 64-bit member, which suits VT_I8. For VT_CY, n is the scaled amount, so 975000 means 97.5.
  VARIANT v = Of(type);
  switch (type) {
    case VT_I1:
      v.cVal = static_cast<char>(n);
      break;
    case VT_UI4:
      v.ulVal = static_cast<ULONG>(n);
      break;
    case VT_CY:
      v.cyVal.int64 = n;
      break;
    default:
      v.llVal = n;
      break;
  }
  return v;
}

VARIANT Long(LONG n) {
  VARIANT v = Of(VT_I4);
  v.lVal = n;
  return v;
}

VARIANT Boolean(bool b) {
  VARIANT v = Of(VT_BOOL);
  // VARIANT_TRUE is -1, not 1, which is why True as an array element falls outside the range of a
  // byte.
  v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

// A text element; the array that holds it frees it.
VARIANT Digits(std::string_view ascii) {
  VARIANT v = Of(VT_BSTR);
  const std::basic_string<OLECHAR> wide = Wide(ascii);
  v.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  return v;
}

// The elements of a script's Array(...) beside the byte array that leaves
// an object in the same state: the bytes before the element at which the
// call stops, at the same indices. MD5Update of InputLen with either must
// end with the same error number and the same context.
struct VariantCase {
  const char* what;
  LONG inputLen;
  SAFEARRAY* variants;
  // 0 means that MD5Update succeeds; any other number is the error it must raise.
  int error;
  std::vector<BYTE> sameAs;
  // The lower bound for the byte array built from sameAs. It has to agree with the one that
  // variants was created with.
  LONG lowerBound = 0;
};

TEST_F(DispatchTest, AnArrayOfVariantsIsReadAsMD5UpdateReachesEachElement) {
  // Each pair is the number of elements and then the lower bound: two by two, starting at 0.
  SAFEARRAYBOUND square[2] = {{2, 0}, {2, 0}};
  SAFEARRAY* twoDimensions = SafeArrayCreate(VT_VARIANT, 2, square);
  // The second element starts as a placeholder, because its address, which it must hold to refer
  // to itself, exists only once the array does.
  SAFEARRAY* cycle = VariantArray(0, {Long(97), Of(VT_EMPTY)});
  auto* cycleElements = static_cast<VARIANT*>(cycle->pvData);
  cycleElements[1].vt = VT_BYREF | VT_VARIANT;
  cycleElements[1].pvarVal = &cycleElements[1];
  LONG held = 98;
  VARIANT byReference = Of(VT_BYREF | VT_I4);
  byReference.plVal = &held;
  std::vector<VARIANT> many(200, Short(97));
  // MD5 works in blocks of 64 bytes, so 200 elements make three whole blocks and 8 bytes over. The
  // text at index 150 comes 22 bytes into the third block.
  SAFEARRAY* long200 = SafeArrayCreateVector(VT_VARIANT, 0, 200);
  std::copy(many.begin(), many.end(), static_cast<VARIANT*>(long200->pvData));
  SAFEARRAY* textAt150 = SafeArrayCreateVector(VT_VARIANT, 0, 200);
  std::copy(many.begin(), many.end(), static_cast<VARIANT*>(textAt150->pvData));
  static_cast<VARIANT*>(textAt150->pvData)[150] = Digits("x");

  // InputLen decides how many elements are read, and conversion happens one element at a time.
  // With InputLen 1 the bad elements behind index 0 do no harm; with 3, the 256 at index 1 raises
  // error 6 after 97 has gone in. Ties round to even, so 97.5 and 98.5 both give 98, and 255.5
  // gives 256, which is no byte.
  const VariantCase cases[] = {
      {"Array(97, 98, 99)", 3, VariantArray(0, {Short(97), Short(98), Short(99)}), 0, {97, 98, 99}},
      {"elements from InputLen on are not read", 1, VariantArray(0, {Short(97), Short(256), Digits("x")}), 0, {97}},
      {"256 is no byte: error 6 with the bytes before it copied",
       3,
       VariantArray(0, {Short(97), Short(256), Short(99)}),
       6,
       {97}},
      {"-1 is no byte", 2, VariantArray(0, {Long(-1)}), 6, {}},
      {"nothing is read for InputLen 0", 0, VariantArray(0, {Long(-1)}), 0, {}},
      {"nothing is read for InputLen -5", -5, VariantArray(0, {Real(1.5)}), 0, {}},
      {"two dimensions: error 9 when an element is reached", 2, twoDimensions, 9, {}},
      {"lower bound 1 has no index 0", 3, VariantArray(1, {Short(97), Short(98), Short(99)}), 9, {97, 98, 99}, 1},
      {"past the last element", 4, VariantArray(0, {Short(97), Short(98), Short(99)}), 9, {97, 98, 99}},
      {"Empty is 0", 2, VariantArray(0, {Of(VT_EMPTY), Short(97)}), 0, {0, 97}},
      {"fractions round half to even",
       4,
       VariantArray(0, {Real(97.5), Real(98.5), Real(-0.5), Real(2.4)}),
       0,
       {98, 98, 0, 2}},
      {"255.5 rounds to 256", 1, VariantArray(0, {Real(255.5)}), 6, {}},
      {"NaN", 1, VariantArray(0, {Real(std::numeric_limits<double>::quiet_NaN())}), 6, {}},
      {"Infinity", 1, VariantArray(0, {Real(std::numeric_limits<double>::infinity())}), 6, {}},
      {"texts of decimal numbers convert",
       3,
       VariantArray(0, {Digits("97"), Digits(" 98 "), Digits("2.5")}),
       0,
       {97, 98, 2}},
      {"a text of a number outside 0 to 255", 1, VariantArray(0, {Digits("300")}), 6, {}},
      {"a text that is no number: error 13", 2, VariantArray(0, {Short(97), Digits("abc")}), 13, {97}},
      {"the empty text", 1, VariantArray(0, {Digits("")}), 13, {}},
      {"Null", 1, VariantArray(0, {Of(VT_NULL)}), 13, {}},
      {"an error code (a missing argument)", 1, VariantArray(0, {Of(VT_ERROR)}), 13, {}},
      {"False is 0", 1, VariantArray(0, {Boolean(false)}), 0, {0}},
      {"True is -1", 1, VariantArray(0, {Boolean(true)}), 6, {}},
      {"a signed byte of -1", 4, VariantArray(0, {OfType(VT_I1, -1)}), 6, {}},
      {"an unsigned 32-bit integer", 2, VariantArray(0, {OfType(VT_UI4, 255), OfType(VT_UI4, 256)}), 6, {255}},
      {"a 64-bit integer", 1, VariantArray(0, {OfType(VT_I8, 97)}), 0, {97}},
      {"currency rounds half to even", 2, VariantArray(0, {OfType(VT_CY, 975000), OfType(VT_CY, 985000)}), 0, {98, 98}},
      {"a variable by reference", 2, VariantArray(0, {Short(97), byReference}), 0, {97, 98}},
      {"a reference to itself", 2, cycle, 13, {97}},
      {"200 elements through the block loop", 200, long200, 0, std::vector<BYTE>(200, 97)},
      {"a text at 150 stops the block loop there", 200, textAt150, 13, std::vector<BYTE>(150, 97)},
  };
  // A second object that takes the byte arrays through direct calls, without Invoke. It supplies
  // the expected state, so the table needs no digests.
  Ref<_MD5> reference;
  CreateMd5(reference);
  for (const VariantCase& c : cases) {
    Variant length;
    Variant::Long(length, c.inputLen);
    Variant buffer;
    buffer.value.vt = VT_ARRAY | VT_VARIANT;
    buffer.value.parray = c.variants;
    VARIANT bufferRef = RefTo(buffer.value);
    // Starts a new message, so what a failed row left behind does not reach the next one.
    ASSERT_EQ(Invoke(kMD5Init, DISPATCH_METHOD), S_OK);
    const HRESULT status = Invoke(kMD5Update, DISPATCH_METHOD, {&length.value, &bufferRef});
    if (c.error == 0) {
      EXPECT_EQ(status, S_OK) << c.what;
    } else {
      // The failure is the member's own, raised while it was reading, so it arrives as
      // DISP_E_EXCEPTION with the number in scode and not as a refused argument.
      EXPECT_EQ(status, DISP_E_EXCEPTION) << c.what;
      EXPECT_EQ(exception.scode, StatusOfError(static_cast<ErrorNumber>(c.error))) << c.what;
    }
    EXPECT_EQ(buffer.value.vt, VT_ARRAY | VT_VARIANT) << c.what;
    // The MD5Final call below may fill the exception in again, so its strings are freed here
    // first.
    ClearException();

    Bytes bytes(c.sameAs, c.lowerBound);
    LONG inputLen = c.inputLen;
    ASSERT_EQ(reference->MD5Init(), S_OK);
    // After an error row this call usually fails as well, because the array ends where the other
    // call stopped. Its status is therefore required only where success is expected.
    const HRESULT byteStatus = reference->MD5Update(&inputLen, bytes.Ref());
    if (c.error == 0) {
      ASSERT_EQ(byteStatus, S_OK) << c.what;
    }
    // The same context: MD5Final gives the same status and the same digest.
    const HRESULT finalStatus = Invoke(kMD5Final, DISPATCH_METHOD);
    // Only success or failure is compared: one side goes through Invoke, which reports a member's
    // failure as DISP_E_EXCEPTION, while the other returns the member's own status.
    EXPECT_EQ(finalStatus == S_OK, reference->MD5Final() == S_OK) << c.what;
    ASSERT_EQ(Invoke(kGetValues, DISPATCH_METHOD), S_OK);
    Text digest;
    ASSERT_EQ(reference->GetValues(digest.Out()), S_OK);
    EXPECT_EQ(ResultText(), digest.Ascii()) << c.what;
    ClearException();
  }
}

TEST_F(DispatchTest, AnElementThatIsNoNumberRaisesTypeMismatchAsTheMemberFailure) {
  Variant length;
  Variant::Long(length, 1);
  Variant buffer;
  buffer.value.vt = VT_ARRAY | VT_VARIANT;
  buffer.value.parray = VariantArray(0, {Digits("a")});
  ASSERT_EQ(Invoke(kMD5Update, DISPATCH_METHOD, {&length.value, &buffer.value}), DISP_E_EXCEPTION);
  EXPECT_EQ(exception.scode, StatusOfError(ErrorNumber::TypeMismatch));
  EXPECT_EQ(AsciiOf(exception.bstrSource), "CorvantaMD5.MD5");
  EXPECT_EQ(AsciiOf(exception.bstrDescription), "Type mismatch");
  // The same source and description must also be available as COM error information, not only in
  // the EXCEPINFO.
  EXPECT_EQ(TakeErrorInfo(), (std::pair<std::string, std::string>{"CorvantaMD5.MD5", "Type mismatch"}));

  // An array whose descriptor holds bytes though its tag says variants is
  // refused before MD5Update runs.
  Variant tagged;
  tagged.value.vt = VT_ARRAY | VT_VARIANT;
  // The array is created with elements of one byte under a tag that promises variants. Trusting
  // the tag would read far past its three bytes.
  tagged.value.parray = SafeArrayCreateVector(VT_UI1, 0, 3);
  EXPECT_EQ(Invoke(kMD5Update, DISPATCH_METHOD, {&length.value, &tagged.value}), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argumentError, 0u);
  // The array of bytes is freed as one; its tag is put right for that.
  tagged.value.vt = VT_ARRAY | VT_UI1;
}

TEST_F(DispatchTest, InputBufferTakesAByteArrayByReferenceOrByValue) {
  Bytes abc({97, 98, 99});
  Variant length;
  Variant::Long(length, 3);
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BYREF | VT_ARRAY | VT_UI1;
  byRef.pparray = abc.Ref();
  VARIANT byValue;
  VariantInit(&byValue);
  byValue.vt = VT_ARRAY | VT_UI1;
  // The plain VARIANT borrows the array from abc and has no destructor, so there is still one
  // owner.
  byValue.parray = abc.Get();
  // The loop restarts the message with MD5Init, so the second form cannot pass on what the first
  // one left.
  for (VARIANT* buffer : {&byRef, &byValue}) {
    ASSERT_EQ(Invoke(kMD5Init, DISPATCH_METHOD), S_OK);
    ASSERT_EQ(Invoke(kMD5Update, DISPATCH_METHOD, {&length.value, buffer}), S_OK);
    ASSERT_EQ(Invoke(kMD5Final, DISPATCH_METHOD), S_OK);
    ASSERT_EQ(Invoke(kGetValues, DISPATCH_METHOD), S_OK);
    EXPECT_EQ(ResultText(), "D6963F7D90015098");
  }
}

TEST_F(DispatchTest, AFailingMemberGivesDispEExceptionWithTheErrorFilledIn) {
  Variant text;
  // 32768 characters is one more than 32767, the largest signed 16-bit integer.
  Variant::String(text, std::string(32768, 'a'));
  ASSERT_EQ(Invoke(kMD5, DISPATCH_METHOD, {&text.value}), DISP_E_EXCEPTION);
  EXPECT_EQ(exception.scode, StatusOfError(ErrorNumber::Overflow));
  EXPECT_EQ(AsciiOf(exception.bstrSource), "CorvantaMD5.MD5");
  EXPECT_EQ(AsciiOf(exception.bstrDescription), "Overflow");
  EXPECT_EQ(result.value.vt, VT_EMPTY);
  TakeErrorInfo();
}

TEST_F(DispatchTest, AResultMayBeDiscarded) {
  Variant text;
  Variant::String(text, "abc");
  DISPPARAMS parameters{&text.value, nullptr, 1, 0};
  // The null result pointer must not keep the member from running; the GetValues call below finds
  // the digest of "abc" in the registers.
  EXPECT_EQ(object->Invoke(kMD5, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr), S_OK);
  ASSERT_EQ(Invoke(kGetValues, DISPATCH_METHOD), S_OK);
  EXPECT_EQ(ResultText(), "D6963F7D90015098");
}

// An object stands for its default value, which dispatch fetches itself
// through at most eight objects: one whose default value is itself is a
// type mismatch of its argument, as is one without a default value.
TEST_F(DispatchTest, ObjectsStandForTheirDefaultValuesToADepthOfEight) {
  Variant text;
  Variant::String(text, "abc");
  // Each link holds the one before it, which outlives it.
  DefaultValueObject chain[9];
  // chain[0] answers with the text itself, so an argument made from chain[i] takes i + 1 objects
  // to reach it: eight for chain[7] and nine for chain[8].
  chain[0].Holds(text.value);
  for (int i = 1; i < 9; ++i) {
    VARIANT before = chain[i - 1].AsArgument();
    chain[i].Holds(before);
  }
  VARIANT eightDeep = chain[7].AsArgument();
  ASSERT_EQ(Invoke(kMD5, DISPATCH_METHOD, {&eightDeep}), S_OK);
  EXPECT_EQ(ResultText(), "D6963F7D90015098");
  VARIANT nineDeep = chain[8].AsArgument();
  EXPECT_EQ(Invoke(kMD5, DISPATCH_METHOD, {&nineDeep}), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argumentError, 0u);

  DefaultValueObject itself(DefaultValueObject::Answer::Itself);
  DefaultValueObject none;
  VARIANT self = itself.AsArgument();
  VARIANT withoutDefault = none.AsArgument();
  Variant number;
  Variant::Long(number, 3);
  for (VARIANT* argument : {&self, &withoutDefault}) {
    EXPECT_EQ(Invoke(kMD5, DISPATCH_METHOD, {argument}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argumentError, 0u);
    EXPECT_EQ(Invoke(kLongLeftRotate, DISPATCH_METHOD, {&number.value, argument}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argumentError, 0u);
  }
  // The object was an argument in two calls, and each gave up after eight reads.
  EXPECT_EQ(itself.Reads(), 2 * 8);
  // A count of 0 shows that each reference taken while following the default values was released
  // again, on the failure path too.
  EXPECT_EQ(itself.References(), 0u);

  // An integer's default value, read and, through a variable, written back.
  DefaultValueObject one;
  Variant::Long(number, 1);
  one.Holds(number.value);
  Variant holder;
  holder.value = one.AsArgument();
  // Adds the reference that holder owns. The write-back replaces the object with an integer and
  // has to release it, which the count of 0 at the end confirms.
  one.AddRef();
  VARIANT holderRef = RefTo(holder.value);
  Variant::Long(number, 33);
  // The object in the variable yields 1, and the count 33 is reduced to 1, so 2 is returned and
  // written back. The 33 goes in by value and stays as it is.
  ASSERT_EQ(Invoke(kLongLeftRotate, DISPATCH_METHOD, {&holderRef, &number.value}), S_OK);
  EXPECT_EQ(result.value.lVal, 2);
  EXPECT_EQ(holder.value.vt, VT_I4) << "the variable takes the integer in place of its object";
  EXPECT_EQ(holder.value.lVal, 2);
  EXPECT_EQ(one.References(), 0u);
}

// A byte array given for a text is a text of its bytes, as the system's
// conversion makes it: two bytes to a character, an odd last byte left out
// of the characters; MD5 then converts those characters to ANSI.
TEST_F(DispatchTest, AByteArrayForATextIsATextOfItsBytes) {
  Bytes abc({'a', 'b', 'c'});
  Variant bytes;
  bytes.value.vt = VT_ARRAY | VT_UI1;
  SafeArrayCopy(abc.Get(), &bytes.value.parray);
  ASSERT_EQ(Invoke(kMD5, DISPATCH_METHOD, {&bytes.value}), S_OK);
  // Kept as a copy, because the next Invoke clears the result.
  const std::string digest = ResultText();
  Variant question;
  // The bytes 61 and 62 form the character U+6261 with the low byte first, and the 63 is left
  // over. Code page 1252 lacks that character, so the conversion puts a question mark in its place
  // and both calls hash the same single byte.
  Variant::String(question, "?");
  ASSERT_EQ(Invoke(kMD5, DISPATCH_METHOD, {&question.value}), S_OK);
  EXPECT_EQ(digest, ResultText()) << "U+6261 has no character in code page 1252";
}

}  // namespace
}  // namespace corvanta::testing
