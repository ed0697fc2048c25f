// SPDX-License-Identifier: MIT
// A class behind IDigest3 with a body for every member of its bases but none
// for Verify, which IDigest3 adds: missing_body_test.sh holds that this
// does not compile, that the compiler names Verify, and that it compiles
// once Verify has its body (WITH_VERIFY).
#include "CorvantaTestDigest3_rows.h"
#include "component/dispatch_object.h"

namespace corvanta::testing {

inline constexpr ErrorOrigin kBareErrorOrigin = {&InterfaceOf<IDigest3>::kIid, OLESTR("CorvantaTest.Bare")};

class Bare final : public DispatchObject<Bare, IDigest3> {
 public:
  static constexpr UINT kTypeLibrary = 0;
  static constexpr const ErrorOrigin& kErrorOrigin = kBareErrorOrigin;
  static constexpr ArgumentRules kArgumentRules = ArgumentRules::Values;
  static MemberTable Members();
  template <typename Body>
  static HRESULT Run(Body&& body) noexcept {
    return Guarded(body, kBareErrorOrigin);
  }

  HRESULT STDMETHODCALLTYPE HashText(BSTR, BSTR, BSTR*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE HashBytes(VARIANT, BSTR*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE HashFile(BSTR, BSTR*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Reset() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Update(VARIANT) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE UpdateText(BSTR, BSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Finish(BSTR*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Hmac(VARIANT, VARIANT, BSTR, BSTR*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Bytes(VARIANT*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Base64(BSTR*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Uppercase(VARIANT_BOOL*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE put_Uppercase(VARIANT_BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_TotalBytes(double*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE HashFiles(VARIANT, VARIANT*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE HashFilesUpTo(VARIANT, VARIANT, VARIANT*) override { return S_OK; }
#ifdef WITH_VERIFY
  HRESULT STDMETHODCALLTYPE Verify(BSTR, BSTR, VARIANT_BOOL*) override { return S_OK; }
#endif

 private:
  friend DispatchObject::Counted;
  Bare() noexcept = default;
  ~Bare() = default;
};

constexpr auto kBareRows = RowsOf<IDigest3>::Rows<Bare>;
MemberTable Bare::Members() { return kBareRows; }

// What the class factory does.
HRESULT MakeBare(void** object) { return Bare::Create(IID_IUnknown, object); }

}  // namespace corvanta::testing
