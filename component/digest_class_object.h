// SPDX-License-Identifier: MIT
// A Digest object: the standard MD5 of RFC 1321 behind IDigest2 (with
// IDigest, IDispatch and IUnknown) and ISupportErrorInfo, freed when its
// last reference goes. It holds the streamed message (Reset, Update,
// UpdateText, Finish; with a high surrogate that may wait there for its
// low half), the last digest that a member returned (Bytes,
// Base64) and the case of the hexadecimal digits (Uppercase); the
// one-call members leave the streamed message as it is, and a member that
// fails leaves every part of the state as it was.
#pragma once

#include <cstdint>
#include <new>
#include <optional>

#include "component/digest_interface.h"
#include "component/dispatch_object.h"
#include "component/error_reporting.h"
#include "component/identifiers.h"
#include "component/member_table.h"
#include "component/platform/platform.h"
#include "component/runtime/runtime_error.h"
#include "component/type_library.h"
#include "engine/standard_md5.h"
#include "operations/streamed_message.h"

namespace corvanta {

// The source and interface that a failing member of Digest names: the
// interface that declares the member.
inline constexpr ErrorOrigin kDigestErrorOrigin = {&IID_IDigest, kProgId_Digest};
inline constexpr ErrorOrigin kDigest2ErrorOrigin = {&IID_IDigest2, kProgId_Digest};

// Runs a member of Digest: a runtime error leaves it with its number and
// description, running out of memory as error 7, both of Digest.
template <typename Body>
HRESULT RunDigestMember(Body&& body, const ErrorOrigin& origin = kDigestErrorOrigin) noexcept {
  return Guarded(
      [&]() -> HRESULT {
        try {
          return body();
        } catch (const std::bad_alloc&) {
          throw RuntimeError(ErrorNumber::OutOfMemory);
        }
      },
      origin);
}

class DigestClassObject;
using DigestClassObjectBase = DispatchObject<DigestClassObject, IDigest2>;

// Create (from the base) makes a new object: an empty streamed message, no
// last digest, lower-case digits.
class DigestClassObject final : public DigestClassObjectBase {
 public:
  // What the base's IDispatch works from: the type library, arguments that
  // are texts and values only, the member table, and the guard of each
  // call, which names Digest (an argument that a parameter refuses is
  // Digest's error 13).
  static constexpr UINT kTypeLibrary = kDigestTypeLibrary;
  static constexpr const ErrorOrigin& kErrorOrigin = kDigestErrorOrigin;
  static constexpr ArgumentRules kArgumentRules = ArgumentRules::Values;
  static MemberTable Members();
  template <typename Body>
  static HRESULT Run(Body&& body) noexcept {
    return RunDigestMember(body);
  }

  // IDigest
  HRESULT STDMETHODCALLTYPE HashText(BSTR Text, BSTR Encoding, BSTR* result) override;
  HRESULT STDMETHODCALLTYPE HashBytes(VARIANT Bytes, BSTR* result) override;
  HRESULT STDMETHODCALLTYPE HashFile(BSTR Path, BSTR* result) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Update(VARIANT Bytes) override;
  HRESULT STDMETHODCALLTYPE UpdateText(BSTR Text, BSTR Encoding) override;
  HRESULT STDMETHODCALLTYPE Finish(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE Hmac(VARIANT Key, VARIANT Message, BSTR Encoding, BSTR* result) override;
  HRESULT STDMETHODCALLTYPE get_Bytes(VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE get_Base64(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE get_Uppercase(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE put_Uppercase(VARIANT_BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_TotalBytes(double* result) override;
  HRESULT STDMETHODCALLTYPE HashFiles(VARIANT Paths, VARIANT* result) override;

  // IDigest2
  HRESULT STDMETHODCALLTYPE HashFilesUpTo(VARIANT Paths, VARIANT Longest, VARIANT* result) override;

 private:
  friend DigestClassObjectBase::Counted;
  DigestClassObject() noexcept = default;
  ~DigestClassObject() = default;

  // Returns `digest` as the member's text result and keeps it as the last
  // digest; on failure nothing changes.
  HRESULT ReturnDigest(const Md5Bytes& digest, BSTR* result);

  // HashFiles' result for `paths`, of files of at most `longest` bytes
  // (HashFilesUpTo's argument; any length when null).
  HRESULT FileDigests(const VARIANT& paths, const VARIANT* longest, VARIANT* result);

  StreamedMessage message_;
  std::optional<Md5Bytes> last_;
  bool uppercase_ = false;
};

}  // namespace corvanta
