// SPDX-License-Identifier: MIT
// IDigest through IDispatch, as late-bound callers reach it: every row of
// the member table called by the DISPID that GetIDsOfNames gives for its
// name, once through the object's own Invoke and once through
// ITypeInfo::Invoke of the type library on the object's vtable, which
// must give the same results; arguments as script hosts pass them (by
// reference, omitted, named), and failures as exceptions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "component/digest_members.h"
#include "component/member_table.h"
#include "digest_support.h"
#include "tests/support/default_value_object.h"

namespace corvanta::client {
namespace {

// One way of invoking: the object's IDispatch, or the library's ITypeInfo.
enum class Route { Object, TypeInfo };

// Runs each test once per Route on a new object_. IdOf turns a name into a DISPID, and Call
// invokes that DISPID on the route, leaving the status and text of a failure in lastException_ and
// lastDescription_ until the next Call overwrites them. The tests prepare and inspect the object
// by direct calls on object_, so those steps do not depend on the route under test.
class DigestDispatch : public ::testing::TestWithParam<Route> {
 protected:
  void SetUp() override {
    ASSERT_EQ(CreateDigest(object_), S_OK);
    Ref<ITypeLib> library;
    // Finds version 1.0 through the registry, so the library has to be registered before these
    // tests run. A fatal failure in SetUp keeps the test's body from running.
    ASSERT_EQ(LoadRegTypeLib(LIBID_CorvantaMD5Digest, 1, 0, 0, library.Out()), S_OK);
    Ref<ITypeInfo> dispatch;
    ASSERT_EQ(library->GetTypeInfoOfGuid(IID_IDigest2, dispatch.Out()), S_OK);
    HREFTYPE reference = 0;
    // A dual interface has two descriptions. GetTypeInfoOfGuid gives the dispatch one, and index
    // -1 asks it for the reference to its vtable counterpart, through which ITypeInfo::Invoke
    // calls the members of the vtable.
    ASSERT_EQ(dispatch->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference), S_OK);
    ASSERT_EQ(dispatch->GetRefTypeInfo(reference, vtable_.Out()), S_OK);
  }

  // Looks the name up in the object and in the library and expects one DISPID from both. A failed
  // lookup is recorded without ending the test, and the DISPID returned is the object's.
  DISPID IdOf(const std::wstring& name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name.c_str())};
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK) << Ascii(name);
    DISPID described = DISPID_UNKNOWN;
    EXPECT_EQ(vtable_->GetIDsOfNames(names, 1, &described), S_OK) << Ascii(name);
    EXPECT_EQ(described, id) << Ascii(name);
    return id;
  }

  // Invokes with `arguments` first argument first, on the route of the
  // test's parameter; `named` gives the DISPIDs of as many arguments from
  // the first on, and a put names its value DISPID_PROPERTYPUT.
  HRESULT Call(DISPID id, WORD flags, std::vector<Variant> arguments, VARIANT* result, std::vector<DISPID> named = {}) {
    // DISPPARAMS wants the arguments last first, so Hmac's key and message go in as message, key.
    // The copies made here are shallow and own nothing; `arguments`, taken by value, keeps the
    // texts and arrays alive until the call is over.
    std::vector<VARIANTARG> reversed;
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) {
      reversed.push_back(it->Get());
    }
    // Named arguments stand in step with their DISPIDs, so these turn round as the values did: {0,
    // 1} for key and message becomes {1, 0} beside message, key.
    std::reverse(named.begin(), named.end());
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{reversed.data(), named.empty() ? nullptr : named.data(), static_cast<UINT>(reversed.size()),
                          static_cast<UINT>(named.size())};
    // Replaces whatever `named` gave. `put` stands outside this block because parameters holds
    // only its address, which must still be good when Invoke reads it.
    if ((flags & DISPATCH_PROPERTYPUT) != 0) {
      parameters.rgdispidNamedArgs = &put;
      parameters.cNamedArgs = 1;
    }
    EXCEPINFO exception{};
    UINT badArgument = 0;
    const HRESULT hr =
        GetParam() == Route::Object
            ? object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, result, &exception, &badArgument)
            : vtable_->Invoke(object_.Get(), id, flags, &parameters, result, &exception, &badArgument);
    lastException_ = hr == DISP_E_EXCEPTION ? exception.scode : 0;
    // EXCEPINFO carries its error either in scode or in wCode, with the other one 0. A wCode of 13
    // becomes RuntimeErrorStatus(13) here, so the tests compare a single form.
    if (hr == DISP_E_EXCEPTION && exception.scode == 0 && exception.wCode != 0) {
      lastException_ = RuntimeErrorStatus(exception.wCode);
    }
    lastDescription_ = exception.bstrDescription == nullptr ? "" : Ascii(std::wstring(exception.bstrDescription));
    // The three texts belong to the caller of Invoke, and the description has been copied just
    // above. SysFreeString accepts null, so this also holds after a call that set none of them.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return hr;
  }

  // Takes the length from the BSTR instead of stopping at a NUL, so the whole text is compared.
  // Any other type becomes words such as "(of type 1)" for Null, which makes a failed comparison
  // show what came back.
  static std::string TextOf(const VARIANT& value) {
    return V_VT(&value) == VT_BSTR ? Ascii(std::wstring(V_BSTR(&value), SysStringLen(V_BSTR(&value))))
                                   : "(of type " + std::to_string(V_VT(&value)) + ")";
  }

  // Ends the streamed message by a direct call, whatever the route. It checks with EXPECT because
  // googletest's ASSERT macros return without a value and so cannot stand in a function that
  // returns a string.
  std::string Finish() {
    Bstr digest;
    EXPECT_EQ(object_->Finish(digest.Out()), S_OK);
    return Ascii(digest);
  }

  Ref<IDigest> object_;
  Ref<ITypeInfo> vtable_;
  // Stays 0 unless Invoke returned DISP_E_EXCEPTION; any other failure is seen only in what Call
  // returns.
  SCODE lastException_ = 0;
  std::string lastDescription_;
};

// A call of one row: what it does to a new object, and what it must give.
struct Sample {
  WORD flags;
  std::function<void(IDigest&)> before;
  std::vector<Variant> arguments;
  // Receives the object as well, because members such as Update give no result and show their
  // effect only in its state.
  std::function<void(const VARIANT& result, IDigest& object)> check;
};

// Compares the table and the samples in both directions: a row without a sample fails at once, and
// a sample that no row has used up fails at the end. A row added to DigestMembers therefore needs
// a sample here.
TEST_P(DigestDispatch, EveryRowOfTheTableAnswersByItsName) {
  ScratchFolder folder;
  const std::wstring abcFile = folder.Write(L"abc.txt", "abc");
  // The checks keep only the pointer to the expected text, which has to outlive them; the string
  // literals passed here do.
  const auto text = [](const char* expected) {
    return [expected](const VARIANT& result, IDigest&) { EXPECT_EQ(TextOf(result), expected); };
  };
  const auto nothing = [](const VARIANT& result) { EXPECT_EQ(V_VT(&result), VT_EMPTY); };
  // For members that add to the message: the call itself must give Empty, and Finish then shows
  // what was streamed.
  const auto finishes = [](const char* expected) {
    return [expected](const VARIANT& result, IDigest& object) {
      EXPECT_EQ(V_VT(&result), VT_EMPTY);
      Bstr digest;
      ASSERT_EQ(object.Finish(digest.Out()), S_OK);
      EXPECT_EQ(Ascii(digest), expected);
    };
  };
  const auto streamAbc = [](IDigest& object) {
    Bstr abc(L"abc");
    ASSERT_EQ(object.UpdateText(abc.Get(), Utf8()), S_OK);
  };
  // Bytes and Base64 show a digest that the object has already made, so their samples need a whole
  // hash first.
  const auto hashAbc = [](IDigest& object) {
    Bstr abc(L"abc");
    Bstr digest;
    ASSERT_EQ(object.HashText(abc.Get(), Utf8(), digest.Out()), S_OK);
  };
  const auto none = [](IDigest&) {};

  // By name, and for a put by name with "=".
  std::map<std::string, Sample> samples;
  samples["HashText"] = {DISPATCH_METHOD, none, {TextVariant(L"abc")}, text("900150983cd24fb0d6963f7d28e17f72")};
  samples["HashBytes"] = {
      DISPATCH_METHOD, none, {ByteArrayVariant(BytesOf("abc"), 9)}, text("900150983cd24fb0d6963f7d28e17f72")};
  samples["HashFile"] = {DISPATCH_METHOD, none, {TextVariant(abcFile)}, text("900150983cd24fb0d6963f7d28e17f72")};
  // streamAbc leaves 3 bytes behind, so the 0 found afterwards is the work of Reset.
  samples["Reset"] = {DISPATCH_METHOD, streamAbc, {}, [&](const VARIANT& result, IDigest& object) {
                        nothing(result);
                        double total = -1;
                        ASSERT_EQ(object.get_TotalBytes(&total), S_OK);
                        EXPECT_EQ(total, 0.0);
                      }};
  samples["Update"] = {
      DISPATCH_METHOD, none, {NumberArrayVariant({97, 98, 99})}, finishes("900150983cd24fb0d6963f7d28e17f72")};
  samples["UpdateText"] = {DISPATCH_METHOD,
                           none,
                           {TextVariant(L"abc"), TextVariant(L"utf-8")},
                           finishes("900150983cd24fb0d6963f7d28e17f72")};
  samples["Finish"] = {DISPATCH_METHOD, streamAbc, {}, text("900150983cd24fb0d6963f7d28e17f72")};
  samples["Hmac"] = {DISPATCH_METHOD,
                     none,
                     {TextVariant(L"Jefe"), TextVariant(L"what do ya want for nothing?")},
                     text("750c783e6ab0b503eaa86e310a5db738")};
  samples["Bytes"] = {DISPATCH_PROPERTYGET, hashAbc, {}, [](const VARIANT& result, IDigest&) {
                        std::vector<std::uint8_t> bytes;
                        ASSERT_TRUE(BytesOfVariant(result, bytes)) << "of type " << V_VT(&result);
                        EXPECT_EQ(Hex(bytes), "900150983cd24fb0d6963f7d28e17f72");
                      }};
  samples["Base64"] = {DISPATCH_PROPERTYGET, hashAbc, {}, text("kAFQmDzST7DWlj99KOF/cg==")};
  samples["Uppercase"] = {DISPATCH_PROPERTYGET, none, {}, [](const VARIANT& result, IDigest&) {
                            ASSERT_EQ(V_VT(&result), VT_BOOL);
                            EXPECT_EQ(V_BOOL(&result), VARIANT_FALSE);
                          }};
  Variant trueValue;
  V_VT(trueValue.Out()) = VT_BOOL;
  V_BOOL(trueValue.Mutable()) = VARIANT_TRUE;
  samples["Uppercase="] = {DISPATCH_PROPERTYPUT, none, {trueValue}, [](const VARIANT& result, IDigest& object) {
                             EXPECT_EQ(V_VT(&result), VT_EMPTY);
                             VARIANT_BOOL upper = VARIANT_FALSE;
                             ASSERT_EQ(object.get_Uppercase(&upper), S_OK);
                             EXPECT_EQ(upper, VARIANT_TRUE);
                           }};
  samples["TotalBytes"] = {DISPATCH_PROPERTYGET, streamAbc, {}, [](const VARIANT& result, IDigest&) {
                             ASSERT_EQ(V_VT(&result), VT_R8);
                             EXPECT_EQ(V_R8(&result), 3.0);
                           }};
  // An array from 1 of abc's digest, then Null.
  const auto abcThenNull = [](const VARIANT& result, IDigest&) {
    ASSERT_EQ(V_VT(&result), VT_ARRAY | VT_VARIANT);
    LONG index = 1;
    Variant element;
    ASSERT_EQ(SafeArrayGetElement(V_ARRAY(&result), &index, element.Out()), S_OK);
    EXPECT_EQ(TextOf(element.Get()), "900150983cd24fb0d6963f7d28e17f72");
    index = 2;
    ASSERT_EQ(SafeArrayGetElement(V_ARRAY(&result), &index, element.Out()), S_OK);
    EXPECT_EQ(element.Type(), VT_NULL);
  };
  samples["HashFiles"] = {
      DISPATCH_METHOD, none, {TextArrayVariant({abcFile, folder.PathOf(L"missing.txt")}, 1)}, abcThenNull};

  // abc.txt's 3 bytes are not more than 3; the file of 4 is.
  const std::wstring abcdFile = folder.Write(L"abcd.txt", "abcd");
  samples["HashFilesUpTo"] = {
      DISPATCH_METHOD, none, {TextArrayVariant({abcFile, abcdFile}, 1), LongVariant(3)}, abcThenNull};

  for (const MemberInfo& member : DigestMembers()) {
    // Uppercase has a row for reading and one for putting under the same name, and so the same
    // DISPID. The "=" keeps their samples apart, and the flags of each sample tell Invoke which
    // one is meant.
    const std::string key = std::string(member.name) + (member.kind == MemberKind::PropertyPut ? "=" : "");
    SCOPED_TRACE(key);
    const auto sample = samples.find(key);
    ASSERT_NE(sample, samples.end()) << "no sample call for this row";
    // A new object for each row keeps a digest, a message or an Uppercase setting left by one
    // sample from reaching the next, so the order of the table does not matter.
    ASSERT_EQ(CreateDigest(object_), S_OK);
    sample->second.before(*object_.Get());
    // Widening the name character by character is right as long as the table's names are ASCII.
    const DISPID id = IdOf(std::wstring(member.name.begin(), member.name.end()));
    EXPECT_EQ(id, member.dispid);
    Variant result;
    ASSERT_EQ(Call(id, sample->second.flags, sample->second.arguments, result.Out()), S_OK) << lastDescription_;
    sample->second.check(result.Get(), *object_.Get());
    // Comes last because `sample` points into the map: before, the arguments and check are all
    // reached through it, and erase invalidates it.
    samples.erase(sample);
  }
  for (const auto& [name, sample] : samples) {
    ADD_FAILURE() << "the table has no row " << name;
  }
}

// Swaps the case of every letter, so HashText is asked for as hASHtEXT, and IdOf puts the question
// to both the object and the library. The second half resolves argument names along with the
// member's and calls with them.
TEST_P(DigestDispatch, NamesInAnyCaseAndNamedArguments) {
  for (const MemberInfo& member : DigestMembers()) {
    std::wstring name(member.name.begin(), member.name.end());
    for (wchar_t& letter : name) {
      letter = static_cast<wchar_t>(std::iswupper(letter) != 0 ? std::towlower(letter) : std::towupper(letter));
    }
    EXPECT_EQ(IdOf(name), member.dispid) << member.name << " in other cases";
  }
  LPOLESTR unknown[] = {const_cast<LPOLESTR>(L"MD5Init")};
  DISPID id = 0;
  EXPECT_EQ(object_->GetIDsOfNames(IID_NULL, unknown, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);

  // o.Hmac(Message:=..., Key:=...) with Encoding left out.
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"Hmac"), const_cast<LPOLESTR>(L"message"), const_cast<LPOLESTR>(L"Key")};
  DISPID ids[3] = {};
  ASSERT_EQ(object_->GetIDsOfNames(IID_NULL, names, 3, LOCALE_USER_DEFAULT, ids), S_OK);
  // ids[0] is the member; the others are positions of parameters counted from 0, in the order the
  // names were asked for. Message is Hmac's second parameter and Key its first.
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ids[2], 0);
  Variant result;
  std::vector<Variant> arguments = {TextVariant(L"Jefe"), TextVariant(L"what do ya want for nothing?")};
  // {ids[2], ids[1]} is {0, 1}, in step with `arguments`, where the key stands first.
  ASSERT_EQ(Call(ids[0], DISPATCH_METHOD, arguments, result.Out(), {ids[2], ids[1]}), S_OK) << lastDescription_;
  EXPECT_EQ(TextOf(result.Get()), "750c783e6ab0b503eaa86e310a5db738");
}

// As VBScript passes its variables: a reference to a variant; and as VB
// passes a left-out optional argument: DISP_E_PARAMNOTFOUND.
TEST_P(DigestDispatch, ArgumentsByReferenceAndLeftOut) {
  // The by-reference variants below hold only addresses of text, holder and encoding. Those three
  // own the values and must outlive the calls.
  Bstr text(L"mu\u00F1eca");
  Variant holder = TextVariant(L"mu\u00F1eca");
  Variant encoding = TextVariant(L"UTF-16BE");
  Variant byVariant;
  V_VT(byVariant.Out()) = VT_BYREF | VT_VARIANT;
  V_VARIANTREF(byVariant.Mutable()) = holder.Mutable();
  Variant byText;
  V_VT(byText.Out()) = VT_BYREF | VT_BSTR;
  V_BSTRREF(byText.Mutable()) = text.InOut();
  Variant missing;
  V_VT(missing.Out()) = VT_ERROR;
  V_ERROR(missing.Mutable()) = DISP_E_PARAMNOTFOUND;
  const DISPID hashText = IdOf(L"HashText");
  // Each form of reference is tried with Encoding absent and with DISP_E_PARAMNOTFOUND in its
  // place. The same digest both times shows that either one selects the default encoding.
  for (const Variant* argument : {&byVariant, &byText}) {
    Variant result;
    ASSERT_EQ(Call(hashText, DISPATCH_METHOD, {*argument}, result.Out()), S_OK) << lastDescription_;
    EXPECT_EQ(TextOf(result.Get()), "ea07bec1f37f4b56ebe368355d1c058f");
    ASSERT_EQ(Call(hashText, DISPATCH_METHOD, {*argument, missing}, result.Out()), S_OK) << lastDescription_;
    EXPECT_EQ(TextOf(result.Get()), "ea07bec1f37f4b56ebe368355d1c058f");
  }
  Variant encodingByVariant;
  V_VT(encodingByVariant.Out()) = VT_BYREF | VT_VARIANT;
  V_VARIANTREF(encodingByVariant.Mutable()) = encoding.Mutable();
  Variant result;
  ASSERT_EQ(Call(hashText, DISPATCH_METHOD, {byVariant, encodingByVariant}, result.Out()), S_OK) << lastDescription_;
  EXPECT_EQ(TextOf(result.Get()), "c3034c49f6e7efce711aa252d975e09e") << "in UTF-16BE";
  EXPECT_EQ(text.Text(), L"mu\u00F1eca") << "the variable stays as it was";

  // An array variable by reference, as Update a passes it.
  Variant array = NumberArrayVariant({97, 98, 99}, 1);
  Variant byArray;
  V_VT(byArray.Out()) = VT_BYREF | VT_VARIANT;
  V_VARIANTREF(byArray.Mutable()) = array.Mutable();
  ASSERT_EQ(Call(IdOf(L"Update"), DISPATCH_METHOD, {byArray}, result.Out()), S_OK) << lastDescription_;
  EXPECT_EQ(Finish(), "900150983cd24fb0d6963f7d28e17f72");

  // A byte array by reference, as VB passes an array variable to a
  // Variant parameter.
  Variant bytes = ByteArrayVariant(BytesOf("abc"), 1);
  // V_ARRAYREF wants the address of a SAFEARRAY pointer, so `held` plays the caller's variable
  // while `bytes` goes on owning the array. A callee that put another array into the variable
  // would change `held`, which the last check would notice.
  SAFEARRAY* held = V_ARRAY(bytes.Mutable());
  Variant byBytes;
  V_VT(byBytes.Mutable()) = VT_BYREF | VT_ARRAY | VT_UI1;
  V_ARRAYREF(byBytes.Mutable()) = &held;
  ASSERT_EQ(Call(IdOf(L"HashBytes"), DISPATCH_METHOD, {byBytes}, result.Out()), S_OK) << lastDescription_;
  EXPECT_EQ(TextOf(result.Get()), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(held, V_ARRAY(bytes.Mutable())) << "the variable's array stays";

  // Uppercase = 1, a number that is true.
  ASSERT_EQ(Call(IdOf(L"Uppercase"), DISPATCH_PROPERTYPUT, {LongVariant(1)}, result.Out()), S_OK) << lastDescription_;
  // VARIANT_TRUE is -1, so reading it back after a put of 1 shows that the number was converted to
  // a Boolean and not stored as it came.
  VARIANT_BOOL upper = VARIANT_FALSE;
  ASSERT_EQ(object_->get_Uppercase(&upper), S_OK);
  EXPECT_EQ(upper, VARIANT_TRUE);
}

// All cases share one object that already holds "ab". The total must still be 2 after each
// failure, and the "c" added at the end must give the digest of "abc", so a failed call that
// consumed or reset anything would be seen.
TEST_P(DigestDispatch, FailuresArriveAsExceptionsAndChangeNoState) {
  Bstr ab(L"ab");
  ASSERT_EQ(object_->UpdateText(ab.Get(), Utf8()), S_OK);
  const struct {
    const char* what;
    const wchar_t* member;
    std::vector<Variant> arguments;
    int number;
    // A piece that the description must contain: the refused value, the name of the argument or
    // the path.
    const char* named;
  } cases[] = {
      {"an unknown encoding", L"HashText", {TextVariant(L"abc"), TextVariant(L"ebcdic")}, 5, "ebcdic"},
      {"an element of 256", L"Update", {NumberArrayVariant({1, 256})}, 6, "Bytes"},
      {"an element that is no number", L"HashBytes", {TextArrayVariant({L"x"})}, 13, "Bytes"},
      {"a missing file", L"HashFile", {TextVariant(L"C:\\corvanta-missing.bin")}, 53, "corvanta-missing.bin"},
      {"a directory", L"HashFile", {TextVariant(L"C:\\windows")}, 75, "C:\\windows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Variant result;
    const HRESULT hr = Call(IdOf(c.member), DISPATCH_METHOD, c.arguments, result.Out());
    // Passes hr along with lastException_, since Call leaves the latter at 0 unless hr is
    // DISP_E_EXCEPTION.
    EXPECT_TRUE(IsRuntimeError(hr, lastException_, c.number)) << std::hex << hr << " " << lastException_;
    EXPECT_NE(lastDescription_.find(c.named), std::string::npos) << lastDescription_;
    // No digest; the platform's ITypeInfo::Invoke leaves an empty text of
    // the result's type.
    EXPECT_TRUE(result.Type() == VT_EMPTY || (result.Type() == VT_BSTR && SysStringLen(V_BSTR(&result.Get())) == 0))
        << result.Type() << " " << TextOf(result.Get());
    // Checked within the loop so that the trace names the case that disturbed the message.
    double total = -1;
    ASSERT_EQ(object_->get_TotalBytes(&total), S_OK);
    EXPECT_EQ(total, 2.0);
  }
  Bstr c(L"c");
  ASSERT_EQ(object_->UpdateText(c.Get(), Utf8()), S_OK);
  EXPECT_EQ(Finish(), "900150983cd24fb0d6963f7d28e17f72");

  // What dispatch itself refuses.
  Variant result;
  // Text has no default, so a call without arguments is refused for its count, unlike one that
  // leaves out only Encoding.
  EXPECT_EQ(Call(IdOf(L"HashText"), DISPATCH_METHOD, {}, result.Out()), DISP_E_BADPARAMCOUNT);
  // TotalBytes can only be read. The check accepts any failure and does not fix the status.
  const HRESULT put = Call(IdOf(L"TotalBytes"), DISPATCH_PROPERTYPUT, {DoubleVariant(1)}, result.Out());
  EXPECT_TRUE(FAILED(put)) << std::hex << put;
}

// What the object's own Invoke refuses for a text or a Boolean, where the
// system's conversion would make a text of a byte array (its bytes, two
// to a character) or recurse without end through an object whose default
// value is itself: the class's error 13 naming the argument, with the state
// as it was. (The library's ITypeInfo::Invoke converts with the system's
// conversion before the member runs.) Empty for the optional Encoding is
// the default, as JScript passes undefined.
TEST_P(DigestDispatch, ArgumentsThatAreNoTextOrValueAreError13NamingThem) {
  if (GetParam() == Route::TypeInfo) {
    GTEST_SKIP() << "the platform's dispatch converts these arguments itself";
  }
  using corvanta::testing::DefaultValueObject;
  // These objects live on the stack and are declared before the variants that refer to them, so
  // they are destroyed after those variants.
  DefaultValueObject itself(DefaultValueObject::Answer::Itself);
  DefaultValueObject givingBytes;
  givingBytes.Holds(ByteArrayVariant(BytesOf("abc")).Get());
  DefaultValueObject givingText;
  givingText.Holds(TextVariant(L"abc").Get());
  Variant self;
  *self.Out() = itself.AsArgument();
  // Assigning the bare VARIANT takes no reference by itself. This one matches the Release that
  // clearing a variant makes on the object it holds.
  itself.AddRef();
  Variant bytesObject;
  *bytesObject.Out() = givingBytes.AsArgument();
  givingBytes.AddRef();
  Variant textObject;
  *textObject.Out() = givingText.AsArgument();
  givingText.AddRef();
  Variant empty;

  Bstr ab(L"ab");
  ASSERT_EQ(object_->UpdateText(ab.Get(), Utf8()), S_OK);
  const Variant bytes = ByteArrayVariant(BytesOf("abc"));
  // An object is judged by its default value: bytesObject is refused in the same words as a plain
  // byte array, while self answers with itself each time until the limit of 8 ends the search.
  const struct {
    const wchar_t* member;
    WORD flags;
    std::vector<Variant> arguments;
    // Holds everything after "Type mismatch: " and is compared in full, so a change to the class's
    // wording has to be made here too.
    const char* description;
  } cases[] = {
      {L"HashText", DISPATCH_METHOD, {bytes}, "Text is a byte array, not a text; HashBytes digests bytes"},
      {L"UpdateText", DISPATCH_METHOD, {bytes}, "Text is a byte array, not a text; HashBytes digests bytes"},
      {L"HashText",
       DISPATCH_METHOD,
       {TextVariant(L"abc"), bytes},
       "Encoding is a byte array, not a text; HashBytes digests bytes"},
      {L"HashFile", DISPATCH_METHOD, {bytes}, "Path is a byte array, not a text; HashBytes digests bytes"},
      {L"HashText", DISPATCH_METHOD, {TextVariant(L"abc"), NullVariant()}, "Encoding is Null, not a text"},
      {L"HashText", DISPATCH_METHOD, {bytesObject}, "Text is a byte array, not a text; HashBytes digests bytes"},
      {L"HashText", DISPATCH_METHOD, {self}, "Text is an object whose default value is an object, more than 8 deep"},
      {L"Uppercase", DISPATCH_PROPERTYPUT, {NullVariant()}, "Uppercase is Null, not a Boolean"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    Variant result;
    EXPECT_EQ(Call(IdOf(c.member), c.flags, c.arguments, result.Out()), DISP_E_EXCEPTION);
    EXPECT_EQ(lastException_, RuntimeErrorStatus(13));
    EXPECT_EQ(lastDescription_, std::string("Type mismatch: ") + c.description);
    double total = -1;
    ASSERT_EQ(object_->get_TotalBytes(&total), S_OK);
    EXPECT_EQ(total, 2.0);
  }
  // Starts as true so that false must come from the object: the refused put of Null has left
  // Uppercase off.
  VARIANT_BOOL upper = VARIANT_TRUE;
  ASSERT_EQ(object_->get_Uppercase(&upper), S_OK);
  EXPECT_EQ(upper, VARIANT_FALSE);

  // The counterpart of the refusals: an object whose default value is a text passes as that text,
  // and Empty passes for Encoding.
  Variant result;
  ASSERT_EQ(Call(IdOf(L"HashText"), DISPATCH_METHOD, {textObject}, result.Out()), S_OK) << lastDescription_;
  EXPECT_EQ(TextOf(result.Get()), "900150983cd24fb0d6963f7d28e17f72");
  ASSERT_EQ(Call(IdOf(L"HashText"), DISPATCH_METHOD, {TextVariant(L"abc"), empty}, result.Out()), S_OK)
      << lastDescription_;
  EXPECT_EQ(TextOf(result.Get()), "900150983cd24fb0d6963f7d28e17f72");
  Bstr c(L"c");
  ASSERT_EQ(object_->UpdateText(c.Get(), Utf8()), S_OK);
  EXPECT_EQ(Finish(), "900150983cd24fb0d6963f7d28e17f72");
}

// Runs every TEST_P of the fixture once per route. The function at the end names the runs, so a
// failure is reported under a name ending in /ObjectInvoke or /TypeInfoInvoke instead of a bare
// index.
INSTANTIATE_TEST_SUITE_P(Routes, DigestDispatch, ::testing::Values(Route::Object, Route::TypeInfo),
                         [](const ::testing::TestParamInfo<Route>& route) {
                           return route.param == Route::Object ? "ObjectInvoke" : "TypeInfoInvoke";
                         });

}  // namespace
}  // namespace corvanta::client
