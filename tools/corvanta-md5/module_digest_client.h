// The digest client that goes through the component's module as any
// client of it does: the module is loaded, DllGetClassObject hands out the
// class object, and the class object makes the MD5 objects whose interface
// _MD5 takes every call, through its vtable or, in dispatch mode, by name
// through GetIDsOfNames and Invoke.
#pragma once

#include <memory>
#include <string>

#include "command_line.h"
#include "component/md5_interface.h"
#include "component/platform/platform.h"
#include "component/runtime/utf8_text.h"
#include "digest_client.h"
#include "module_api.h"

namespace corvanta::cli {

class ModuleDigestClient;

// The class object of MD5, from which each thread of the client gets an
// object of its own.
class ModuleClassObject {
 public:
  // Null, with the reason in `error`, when the module cannot be loaded or
  // has no class object.
  static std::unique_ptr<ModuleClassObject> Load(const Utf16Text& modulePath, Binding binding, std::string& error);

#if defined(_WIN32)
  // The class that the system creates for the ProgID CorvantaMD5.MD5, from
  // whichever module the registry names. The calling thread becomes a
  // single-threaded apartment for the whole run.
  static std::unique_ptr<ModuleClassObject> Registered(Binding binding, std::string& error);
#endif

  ModuleClassObject(const ModuleClassObject&) = delete;
  ModuleClassObject& operator=(const ModuleClassObject&) = delete;
  ~ModuleClassObject();

  // A new object for the calling thread, which must be in an apartment of
  // its own on Windows; null, with the reason in `error`, when the class
  // makes none.
  std::unique_ptr<ModuleDigestClient> NewObject(std::string& error) const;

 private:
  ModuleClassObject(ModuleApi api, Binding binding) : api_(api), binding_(binding) {}

  ModuleApi api_;
  Binding binding_;
  IClassFactory* factory_ = nullptr;  // the module's class object, unless registered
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

 private:
  friend class ModuleClassObject;
  ModuleDigestClient(ModuleApi api, _MD5* object, Binding binding);

  // The outcome of a vtable call, with the error information it left.
  CallStatus StatusOf(HRESULT status);
  // A call by name; the arguments in parameter order.
  CallStatus Invoke(const OLECHAR* name, WORD flags, std::span<VARIANT> arguments, VARIANT* result);
  CallStatus TextCall(HRESULT (STDMETHODCALLTYPE _MD5::*member)(BSTR*, BSTR*), const OLECHAR* name, TextView text,
                      std::string& digest);
  CallStatus TextRead(HRESULT (STDMETHODCALLTYPE _MD5::*member)(BSTR*), const OLECHAR* name, WORD flags,
                      std::string& text);
  std::string Ascii(BSTR text) const;

  ModuleApi api_;
  _MD5* object_;
  Binding binding_;
};

}  // namespace corvanta::cli
