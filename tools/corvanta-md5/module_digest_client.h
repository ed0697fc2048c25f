// SPDX-License-Identifier: MIT
// The digest client that goes through the component's module as any
// client of it does: the module is loaded, DllGetClassObject hands out the
// class object, and the class object makes the objects whose interface
// takes every call (_MD5 of MD5, or IDigest of Digest), through its vtable
// or, in dispatch mode, by name through GetIDsOfNames and Invoke.
#pragma once

#include <memory>
#include <string>

#include "command_line.h"
#include "component/digest_interface.h"
#include "component/md5_interface.h"
#include "component/platform/platform.h"
#include "component/runtime/utf8_text.h"
#include "digest_client.h"
#include "module_api.h"

namespace corvanta::cli {

class ModuleDigestClient;

// The class whose objects a run uses: MD5, or Digest for --standard.
enum class DigestClass { MD5, Digest };

// The class object of MD5 or of Digest, from which each thread of the
// client gets an object of its own.
class ModuleClassObject {
 public:
  // Null, with the reason in `error`, when the module cannot be loaded or
  // has no class object for the class.
  static std::unique_ptr<ModuleClassObject> Load(const Utf16Text& modulePath, Binding binding, DigestClass digestClass,
                                                 std::string& error);

#if defined(_WIN32)
  // The class that the system creates for the ProgID CorvantaMD5.MD5 (or
  // CorvantaMD5.Digest), from whichever module the registry names. The
  // calling thread becomes a single-threaded apartment for the whole run.
  static std::unique_ptr<ModuleClassObject> Registered(Binding binding, DigestClass digestClass, std::string& error);
#endif

  ModuleClassObject(const ModuleClassObject&) = delete;
  ModuleClassObject& operator=(const ModuleClassObject&) = delete;
  ~ModuleClassObject();

  // A new object for the calling thread, which must be in an apartment of
  // its own on Windows; null, with the reason in `error`, when the class
  // makes none.
  std::unique_ptr<ModuleDigestClient> NewObject(std::string& error) const;

  // A new object of the class Digest for the calling thread under the same
  // rules, for the batches of files of a run of MD5; null when the module
  // or the registry has no such class.
  IDigest* NewDigestObject() const;

 private:
  ModuleClassObject(ModuleApi api, Binding binding, DigestClass digestClass)
      : api_(api), binding_(binding), class_(digestClass) {}

  ModuleApi api_;
  Binding binding_;
  DigestClass class_;
  IClassFactory* factory_ = nullptr;  // the module's class object, unless registered
  // The module's class object of Digest beside that of MD5, when it has one.
  IClassFactory* digestFactory_ = nullptr;
  CLSID registeredClass{};
};

// On Windows the calling thread's own single-threaded apartment, for as
// long as this lives; nothing elsewhere.
class ThreadApartment {
 public:
  ThreadApartment();
  ~ThreadApartment();
  ThreadApartment(const ThreadApartment&) = delete;
  ThreadApartment& operator=(const ThreadApartment&) = delete;

 private:
  [[maybe_unused]] bool entered_ = false;
};

class ModuleDigestClient final : public DigestClient {
 public:
  ModuleDigestClient(const ModuleDigestClient&) = delete;
  ModuleDigestClient& operator=(const ModuleDigestClient&) = delete;
  ~ModuleDigestClient() override;

  CallStatus MD5(TextView text, std::string& digest) override;
  CallStatus Md5_File(TextView path, std::string& digest) override;
  CallStatus MD5Init() override;
  CallStatus MD5Update(std::span<const std::uint8_t> bytes) override;
  CallStatus MD5Final() override;
  CallStatus GetValues(std::string& digest) override;
  CallStatus Registers(std::array<std::string, 4>& registers) override;

  // The calls of IDigest, in module_digest_calls.cpp.
  CallStatus HashText(TextView text, TextView encoding, std::string& digest) override;
  CallStatus HashFile(TextView path, std::string& digest) override;
  CallStatus Reset() override;
  CallStatus Update(std::span<const std::uint8_t> bytes) override;
  CallStatus Finish(std::string& digest) override;
  CallStatus HashFiles(std::span<const TextView> paths, std::vector<std::string>& digests) override;
  CallStatus HashFilesUpTo(std::span<const TextView> paths, std::uint64_t longest,
                           std::vector<std::string>& digests) override;

 private:
  friend class ModuleClassObject;
  // Takes over the reference to one object: `md5` or `digest`, the other null.
  ModuleDigestClient(const ModuleClassObject& classObject, ModuleApi api, _MD5* md5, IDigest* digest, Binding binding);

  // The object's IDispatch, of whichever class it is.
  IDispatch* Dispatch() const;
  // The status of a call that the object's class does not have.
  static CallStatus NotOfClass(const char* className);

  // A VARIANT that owns what it holds until it is cleared.
  class OwnedVariant {
   public:
    explicit OwnedVariant(const ModuleApi& api) : api_(api) { api_.InitVariant(&value_); }
    ~OwnedVariant() { api_.ClearVariant(&value_); }
    OwnedVariant(const OwnedVariant&) = delete;
    OwnedVariant& operator=(const OwnedVariant&) = delete;

    VARIANT* Get() { return &value_; }

   private:
    const ModuleApi& api_;
    VARIANT value_;
  };

  // The status of a call that found no memory for its arguments.
  static CallStatus OutOfMemory() { return {7, "Out of memory"}; }
  // Puts a copy of `text` in `value` as a BSTR; false when memory ran out.
  bool HoldText(OwnedVariant& value, TextView text) const;
  // A new vector of `bytes`; null when memory ran out.
  SAFEARRAY* ByteVector(std::span<const std::uint8_t> bytes) const;

  // One call of the object's, in the run's binding: through the vtable,
  // `vtableCall()`; or by name, `name` with `arguments` in parameter order.
  template <typename VtableCall>
  CallStatus Call(VtableCall vtableCall, const OLECHAR* name, std::span<VARIANT> arguments) {
    return binding_ == Binding::Vtable ? StatusOf(vtableCall()) : Invoke(name, DISPATCH_METHOD, arguments, nullptr);
  }
  // The same for a call whose result is a text, put in `text`: through the
  // vtable `vtableCall(&result)`.
  template <typename VtableCall>
  CallStatus TextCall(VtableCall vtableCall, const OLECHAR* name, WORD flags, std::span<VARIANT> arguments,
                      std::string& text) {
    if (binding_ == Binding::Vtable) {
      BSTR result = nullptr;
      CallStatus status = StatusOf(vtableCall(&result));
      text = Ascii(result);
      api_.FreeString(result);
      return status;
    }
    OwnedVariant result(api_);
    CallStatus status = Invoke(name, flags, arguments, result.Get());
    text = result.Get()->vt == VT_BSTR ? Ascii(result.Get()->bstrVal) : std::string();
    return status;
  }

  // The outcome of a vtable call, with the error information it left.
  CallStatus StatusOf(HRESULT status);
  // A call by name on the object, or on `target`; the arguments in
  // parameter order.
  CallStatus Invoke(const OLECHAR* name, WORD flags, std::span<VARIANT> arguments, VARIANT* result);
  CallStatus Invoke(IDispatch* target, const OLECHAR* name, WORD flags, std::span<VARIANT> arguments, VARIANT* result);
  // MD5(SourceString) or Md5_File(InFile) of MD5.
  CallStatus Md5TextCall(HRESULT (STDMETHODCALLTYPE _MD5::*member)(BSTR*, BSTR*), const OLECHAR* name, TextView text,
                         std::string& digest);
  // A text that MD5 gives for no argument.
  CallStatus Md5TextRead(HRESULT (STDMETHODCALLTYPE _MD5::*member)(BSTR*), const OLECHAR* name, WORD flags,
                         std::string& text);
  std::string Ascii(BSTR text) const;
  // HashFiles, or with `longest` HashFilesUpTo, on the object of Digest.
  CallStatus FileDigests(std::span<const TextView> paths, const std::uint64_t* longest,
                         std::vector<std::string>& digests);

  const ModuleClassObject& classObject_;
  ModuleApi api_;
  _MD5* object_;                    // the object of MD5, or null
  IDigest* digest_;                 // the object of Digest, or null
  IDigest* filesDigest_ = nullptr;  // the Digest of an object of MD5's batches, made by the first
  // HashFilesUpTo's interface of the batches' Digest, asked for once.
  IDigest2* filesDigest2_ = nullptr;
  bool askedForDigest2_ = false;
  Binding binding_;
};

}  // namespace corvanta::cli
