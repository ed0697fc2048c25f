// SPDX-License-Identifier: MIT
// An interface that derives from another, IDigest3 : IDigest2 of
// CorvantaTestDigest3.idl, built only here: the build writes its
// declaration and rows from the IDL, and a class behind it, declared once
// on DispatchObject, answers for the whole chain (QueryInterface, IDispatch
// and InterfaceSupportsErrorInfo) and names itself in its errors.
#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "CorvantaTestDigest3_rows.h"
#include "component/com_support.h"
#include "component/digest_members.h"
#include "component/dispatch_object.h"
#include "component/member_table.h"
#include "component/runtime/runtime_error.h"

namespace corvanta::testing {
namespace {

// The origin that failures of Digest3Object carry. Run hands it to Guarded, and the two failure
// tests expect its text back as the source, both for a raised error and for a bare status.
inline constexpr ErrorOrigin kDigest3ErrorOrigin = {&InterfaceOf<IDigest3>::kIid, OLESTR("CorvantaTest.Digest3")};

// Every body records its member's name; Verify says whether its two texts
// are the same, fails with error 5 for an empty Text, and with E_FAIL and
// no error information for the Text "bare".
class Digest3Object final : public DispatchObject<Digest3Object, IDigest3> {
 public:
  static constexpr UINT kTypeLibrary = 0;
  static constexpr const ErrorOrigin& kErrorOrigin = kDigest3ErrorOrigin;
  static constexpr ArgumentRules kArgumentRules = ArgumentRules::Values;
  static MemberTable Members();
  template <typename Body>
  static HRESULT Run(Body&& body) noexcept {
    // Run is noexcept, so an exception that got past Guarded would end the process. What Verify
    // raises has to come back from here as a failing HRESULT.
    return Guarded(body, kDigest3ErrorOrigin);
  }

  // Holds only the latest name: a later call overwrites it, so a test reads it through Object()
  // right after the call it is about.
  std::string ran;

  // The recording bodies return S_OK and leave their out parameters untouched, so a test may check
  // which member ran but not the value it gave.
  HRESULT STDMETHODCALLTYPE HashText(BSTR, BSTR, BSTR*) override { return Ran("HashText"); }
  HRESULT STDMETHODCALLTYPE HashBytes(VARIANT, BSTR*) override { return Ran("HashBytes"); }
  HRESULT STDMETHODCALLTYPE HashFile(BSTR, BSTR*) override { return Ran("HashFile"); }
  HRESULT STDMETHODCALLTYPE Reset() override { return Ran("Reset"); }
  HRESULT STDMETHODCALLTYPE Update(VARIANT) override { return Ran("Update"); }
  HRESULT STDMETHODCALLTYPE UpdateText(BSTR, BSTR) override { return Ran("UpdateText"); }
  HRESULT STDMETHODCALLTYPE Finish(BSTR*) override { return Ran("Finish"); }
  HRESULT STDMETHODCALLTYPE Hmac(VARIANT, VARIANT, BSTR, BSTR*) override { return Ran("Hmac"); }
  HRESULT STDMETHODCALLTYPE get_Bytes(VARIANT*) override { return Ran("Bytes"); }
  HRESULT STDMETHODCALLTYPE get_Base64(BSTR*) override { return Ran("Base64"); }
  // The getter and the putter share one member name in the IDL, so they record two different texts
  // to be told apart.
  HRESULT STDMETHODCALLTYPE get_Uppercase(VARIANT_BOOL*) override { return Ran("Uppercase get"); }
  HRESULT STDMETHODCALLTYPE put_Uppercase(VARIANT_BOOL) override { return Ran("Uppercase put"); }
  HRESULT STDMETHODCALLTYPE get_TotalBytes(double*) override { return Ran("TotalBytes"); }
  HRESULT STDMETHODCALLTYPE HashFiles(VARIANT, VARIANT*) override { return Ran("HashFiles"); }
  HRESULT STDMETHODCALLTYPE HashFilesUpTo(VARIANT, VARIANT, VARIANT*) override { return Ran("HashFilesUpTo"); }

  // The name is recorded before Run starts, so ran says "Verify" even when the body fails. The
  // result is written only on the path that returns S_OK.
  HRESULT STDMETHODCALLTYPE Verify(BSTR Text, BSTR Expected, VARIANT_BOOL* result) override {
    Ran("Verify");
    return Run([&] {
      // SysStringLen gives 0 for a null BSTR, so a null Text becomes an empty view and takes the
      // same path as an empty one.
      const std::basic_string_view<OLECHAR> text(Text, SysStringLen(Text));
      if (text.empty()) {
        Raise(ErrorNumber::InvalidProcedureCall);
      }
      if (text == std::basic_string_view<OLECHAR>(OLESTR("bare"))) {
        return ReportStatus(E_FAIL);
      }
      *result =
          text == std::basic_string_view<OLECHAR>(Expected, SysStringLen(Expected)) ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    });
  }

 private:
  // Constructor and destructor are private, so a test cannot put the object on the stack or delete
  // it. It is made through Create and lives as long as references to it are held.
  friend DispatchObject::Counted;
  Digest3Object() noexcept = default;
  ~Digest3Object() = default;

  HRESULT Ran(std::string_view name) {
    ran = name;
    return S_OK;
  }
};

// The rows that the build writes from the IDL, its bases' first.
constexpr auto kDigest3Rows = RowsOf<IDigest3>::Rows<Digest3Object>;
// This definition has to follow kDigest3Rows, which itself takes Digest3Object as a template
// argument and so comes after the class.
MemberTable Digest3Object::Members() { return kDigest3Rows; }

class DerivedInterfaceTest : public ::testing::Test {
 protected:
  // A fatal failure here makes the test framework skip the test body, so the tests use `unknown`
  // without checking it. Each test gets an object of its own, with `ran` still empty.
  void SetUp() override { ASSERT_EQ(Digest3Object::Create(IID_IUnknown, unknown.OutVoid()), S_OK); }

  // The object behind `unknown`, through IDigest3.
  Digest3Object& Object() {
    // This reference is released on return. The object that the caller gets stays alive because
    // the fixture's `unknown` still holds it.
    Ref<IDigest3> digest3;
    EXPECT_EQ(unknown->QueryInterface(InterfaceOf<IDigest3>::kIid, digest3.OutVoid()), S_OK);
    return static_cast<Digest3Object&>(*digest3.Get());
  }

  // Calls a member by name as a late-bound client does: the name is turned into a DISPID, the
  // arguments into DISPPARAMS, and the outcome lands in the fixture's `result` and `exception`.
  HRESULT Invoke(const char* name, std::initializer_list<VARIANT*> arguments) {
    Ref<IDispatch> dispatch;
    EXPECT_EQ(unknown->QueryInterface(IID_IDispatch, dispatch.OutVoid()), S_OK);
    Text wide(name);
    LPOLESTR names[] = {wide.Get()};
    DISPID dispid = DISPID_UNKNOWN;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid), S_OK) << name;
    std::vector<VARIANT> reversed;
    // DISPPARAMS wants the last argument first, so {Text, Expected} is passed as Expected, Text.
    // The copies are shallow: the strings still belong to the caller's variants and are not
    // cleared here.
    for (auto it = std::rbegin(arguments); it != std::rend(arguments); ++it) {
      reversed.push_back(**it);
    }
    DISPPARAMS parameters{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // Frees what an earlier call left, since the next one writes over the variant.
    VariantClear(&result.value);
    return dispatch->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &parameters, &result.value, &exception, nullptr);
  }

  // The strings of a failing call are freed only here, so a test makes at most one failing Invoke.
  void TearDown() override {
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
  }

  Ref<IUnknown> unknown;
  Variant result;
  // Zeroed at the start, so TearDown passes null strings to SysFreeString, which ignores them,
  // when no call failed.
  EXCEPINFO exception{};
};

TEST_F(DerivedInterfaceTest, TheObjectAnswersForEveryInterfaceOfTheChainAndNoOther) {
  struct Case {
    const char* name;
    const IID* iid;
    HRESULT query;
    HRESULT supportsErrorInfo;
  };
  Ref<ISupportErrorInfo> errors;
  ASSERT_EQ(unknown->QueryInterface(IID_ISupportErrorInfo, errors.OutVoid()), S_OK);
  // The last case is the counterexample: _MD5 is a real interface but not in the chain, so the
  // query is refused and the error support answers S_FALSE, which is not a failure code.
  for (const Case& c :
       {Case{"IDigest3", &InterfaceOf<IDigest3>::kIid, S_OK, S_OK}, Case{"IDigest2", &IID_IDigest2, S_OK, S_OK},
        Case{"IDigest", &IID_IDigest, S_OK, S_OK}, Case{"IDispatch", &IID_IDispatch, S_OK, S_OK},
        Case{"_MD5", &IID__MD5, E_NOINTERFACE, S_FALSE}}) {
    Ref<IUnknown> found;
    EXPECT_EQ(unknown->QueryInterface(*c.iid, found.OutVoid()), c.query) << c.name;
    if (c.query == S_OK) {
      // The same pointer as IUnknown: the chain shares one vtable.
      EXPECT_EQ(static_cast<void*>(found.Get()), static_cast<void*>(unknown.Get())) << c.name;
    }
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(*c.iid), c.supportsErrorInfo) << c.name;
  }
}

TEST_F(DerivedInterfaceTest, TheRowsAreIDigestsThenItsOwnFromTheNextSlot) {
  const MemberTable rows = Digest3Object::Members();
  const MemberTable base = DigestMembers();
  // The size is asserted first because the loop indexes both tables by the base's length, and
  // back() must be the one added row.
  ASSERT_EQ(rows.size(), base.size() + 1);
  for (std::size_t i = 0; i < base.size(); ++i) {
    EXPECT_EQ(rows[i].name, base[i].name);
    EXPECT_EQ(rows[i].dispid, base[i].dispid);
    EXPECT_EQ(rows[i].slot, base[i].slot);
    EXPECT_EQ(rows[i].kind, base[i].kind);
    EXPECT_EQ(rows[i].parameters.size(), base[i].parameters.size());
  }
  const MemberInfo& verify = rows.back();
  EXPECT_EQ(verify.name, "Verify");
  EXPECT_EQ(verify.dispid, 15);
  EXPECT_EQ(verify.slot, base.back().slot + 1);
  EXPECT_EQ(verify.result, ValueType::Boolean);
  ASSERT_EQ(verify.parameters.size(), 2u);
  EXPECT_EQ(verify.parameters[1].name, "Expected");
  // Checked for null with an assertion because the next line reads its first unit, which is 0 for
  // an empty default text.
  ASSERT_NE(verify.parameters[1].defaultText, nullptr);
  EXPECT_EQ(verify.parameters[1].defaultText[0], 0);
}

TEST_F(DerivedInterfaceTest, InvokeReachesTheMembersOfBothInterfaces) {
  Variant text;
  Variant::String(text, "abc");
  // The same variant serves as Text and Expected, so the two are equal and the outcome is
  // VARIANT_TRUE.
  EXPECT_EQ(Invoke("Verify", {&text.value, &text.value}), S_OK);
  EXPECT_EQ(Object().ran, "Verify");
  EXPECT_EQ(result.value.vt, VT_BOOL);
  EXPECT_EQ(result.value.boolVal, VARIANT_TRUE);
  // Expected left out takes its default, the empty text.
  EXPECT_EQ(Invoke("Verify", {&text.value}), S_OK);
  EXPECT_EQ(result.value.boolVal, VARIANT_FALSE);
  EXPECT_EQ(Invoke("Reset", {}), S_OK);
  EXPECT_EQ(Object().ran, "Reset");
}

TEST_F(DerivedInterfaceTest, AFailingMemberNamesItsOwnClass) {
  Variant empty;
  Variant::String(empty, "");
  // Expected is left out and the empty Text raises error 5. The source then has to appear twice,
  // in the EXCEPINFO and in the thread's error object.
  EXPECT_EQ(Invoke("Verify", {&empty.value}), DISP_E_EXCEPTION);
  EXPECT_EQ(AsciiOf(exception.bstrSource), "CorvantaTest.Digest3");
  EXPECT_EQ(exception.scode, StatusOfError(ErrorNumber::InvalidProcedureCall));
  EXPECT_EQ(TakeErrorInfo().first, "CorvantaTest.Digest3");
}

TEST_F(DerivedInterfaceTest, AFailureWithoutErrorInformationNamesItsOwnClassToo) {
  Variant bare;
  Variant::String(bare, "bare");
  // The body returns E_FAIL for this text without raising. Invoke still reports an exception, with
  // the status itself as scode and the class's name as source.
  EXPECT_EQ(Invoke("Verify", {&bare.value}), DISP_E_EXCEPTION);
  EXPECT_EQ(exception.scode, E_FAIL);
  EXPECT_EQ(AsciiOf(exception.bstrSource), "CorvantaTest.Digest3");
}

}  // namespace
}  // namespace corvanta::testing
