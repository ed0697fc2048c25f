// The digest client that goes through the component's module as any
// client of it does: the module is loaded, DllGetClassObject hands out the
// class object, and the class object makes the MD5 object whose interface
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

class ModuleDigestClient final : public DigestClient {
 public:
  // Null, with the reason in `error`, when the module cannot be loaded or
  // gives no object.
  static std::unique_ptr<ModuleDigestClient> Load(const Utf16Text& modulePath, Binding binding, std::string& error);

#if defined(_WIN32)
  // The object that the system creates for the ProgID CorvantaMD5.MD5, from
  // whichever module the registry names.
  static std::unique_ptr<ModuleDigestClient> CreateRegistered(Binding binding, std::string& error);
#endif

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
