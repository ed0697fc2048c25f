// SPDX-License-Identifier: MIT
#include "module_digest_client.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "component/identifiers.h"
#include "component/runtime/runtime_error.h"

namespace corvanta::cli {

namespace {

// Member names, writable as GetIDsOfNames takes them.
struct Name {
  // Room for 15 characters and the closing zero. The longest name in use, HashFilesUpTo, has 13; a
  // longer one would be cut by Invoke and looked up in its short form.
  OLECHAR text[16];
};

const CLSID& ClassId(DigestClass digestClass) { return digestClass == DigestClass::MD5 ? CLSID_MD5 : CLSID_Digest; }

const char* ClassName(DigestClass digestClass) { return digestClass == DigestClass::MD5 ? "MD5" : "Digest"; }

}  // namespace

// Gets the factories from the module at the given path, without the system's registration. Null,
// with the reason in `error`, when the module or the factory of `digestClass` is not to be had; a
// missing second factory for Digest is no failure.
std::unique_ptr<ModuleClassObject> ModuleClassObject::Load(const Utf16Text& modulePath, Binding binding,
                                                           DigestClass digestClass, std::string& error) {
  ModuleApi api;
  if (!LoadModule(modulePath, api, error)) {
    return nullptr;
  }
  std::unique_ptr<ModuleClassObject> classObject(new ModuleClassObject(api, binding, digestClass));
  const HRESULT hr =
      api.GetClassObject(ClassId(digestClass), IID_IClassFactory, reinterpret_cast<void**>(&classObject->factory_));
  if (FAILED(hr) || classObject->factory_ == nullptr) {
    // The destructor releases any factory that is not null, so after a failed call the pointer
    // must not keep a leftover value.
    classObject->factory_ = nullptr;
    error = std::string("the module has no class object for ") + ClassName(digestClass);
    return nullptr;
  }
  // A module of the first release has no Digest: files go through Md5_File.
  if (digestClass == DigestClass::MD5 &&
      FAILED(api.GetClassObject(CLSID_Digest, IID_IClassFactory,
                                reinterpret_cast<void**>(&classObject->digestFactory_)))) {
    classObject->digestFactory_ = nullptr;
  }
  return classObject;
}

#if defined(_WIN32)
// Loads no module and leaves `factory_` null, which is the sign for NewObject and NewDigestObject
// to have the system create their objects from the registration.
std::unique_ptr<ModuleClassObject> ModuleClassObject::Registered(Binding binding, DigestClass digestClass,
                                                                 std::string& error) {
  // Must come before any other call into COM on this thread. Only the calling thread enters an
  // apartment here; another thread needs one of its own, as ThreadApartment gives it.
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    error = "cannot start the component object model";
    return nullptr;
  }
  std::unique_ptr<ModuleClassObject> classObject(new ModuleClassObject(SystemApi(), binding, digestClass));
  const OLECHAR* progId = digestClass == DigestClass::MD5 ? kProgId : kProgId_Digest;
  if (FAILED(CLSIDFromProgID(progId, &classObject->registeredClass))) {
    error = std::string("the class CorvantaMD5.") + ClassName(digestClass) + " is not registered";
    return nullptr;
  }
  return classObject;
}
#endif

ModuleClassObject::~ModuleClassObject() {
  if (factory_ != nullptr) {
    factory_->Release();
  }
  if (digestFactory_ != nullptr) {
    digestFactory_->Release();
  }
}

// Gives an IDigest that the caller must release, or null. With a loaded module that has no factory
// for Digest the answer is null too: the registered class is asked only when `factory_` is null,
// so a loaded module is never mixed with a registered one.
IDigest* ModuleClassObject::NewDigestObject() const {
  IDigest* object = nullptr;
  if (digestFactory_ != nullptr) {
    if (FAILED(digestFactory_->CreateInstance(nullptr, IID_IDigest, reinterpret_cast<void**>(&object)))) {
      return nullptr;
    }
    return object;
  }
#if defined(_WIN32)
  CLSID digestClass{};
  if (factory_ == nullptr && (FAILED(CLSIDFromProgID(kProgId_Digest, &digestClass)) ||
                              FAILED(CoCreateInstance(digestClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDigest,
                                                      reinterpret_cast<void**>(&object))))) {
    return nullptr;
  }
#endif
  return object;
}

// Creates one object and wraps it in a client that then owns it. A failed creation returns null
// with the reason in `error`; only a lack of memory for the client itself is thrown.
std::unique_ptr<ModuleDigestClient> ModuleClassObject::NewObject(std::string& error) const {
  const IID& interfaceId = class_ == DigestClass::MD5 ? IID__MD5 : IID_IDigest;
  void* object = nullptr;
  if (factory_ != nullptr) {
    const HRESULT hr = factory_->CreateInstance(nullptr, interfaceId, &object);
    if (FAILED(hr) || object == nullptr) {
      error = std::string("the class object made no ") + ClassName(class_) + " object";
      return nullptr;
    }
  } else {
#if defined(_WIN32)
    const HRESULT hr = CoCreateInstance(registeredClass, nullptr, CLSCTX_INPROC_SERVER, interfaceId, &object);
    if (FAILED(hr) || object == nullptr) {
      char text[96];
      std::snprintf(text, sizeof text, "the registered class CorvantaMD5.%s made no object (status 0x%08X)",
                    ClassName(class_), static_cast<unsigned>(hr));
      error = text;
      return nullptr;
    }
#else
    error = std::string("the class object made no ") + ClassName(class_) + " object";
    return nullptr;
#endif
  }
  // The pointer is that of the interface asked for: _MD5 or IDigest.
  _MD5* md5 = class_ == DigestClass::MD5 ? static_cast<_MD5*>(object) : nullptr;
  // Exactly one of the two pointers is not null, and Dispatch and the destructor rely on that. A
  // void pointer carries no type, so it may be cast only to the interface that was asked for
  // above.
  IDigest* digest = class_ == DigestClass::Digest ? static_cast<IDigest*>(object) : nullptr;
  // With nothrow a failed allocation comes back here as null, so the new object can be released
  // before the exception leaves; otherwise its reference would be lost.
  std::unique_ptr<ModuleDigestClient> client(new (std::nothrow) ModuleDigestClient(*this, api_, md5, digest, binding_));
  if (client == nullptr) {
    if (md5 != nullptr) {
      md5->Release();
    } else {
      digest->Release();
    }
    throw std::bad_alloc();
  }
  return client;
}

// Objects made in the apartment have to be released before it is left, so a ThreadApartment must
// be constructed before the clients of its thread and destroyed after them.
ThreadApartment::ThreadApartment() {
#if defined(_WIN32)
  entered_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
#endif
}

ThreadApartment::~ThreadApartment() {
#if defined(_WIN32)
  // Each CoInitializeEx that succeeds needs one CoUninitialize, also when the thread was already
  // in such an apartment. One that failed must have none, or it would undo somebody else's.
  if (entered_) {
    CoUninitialize();
  }
#endif
}

// Takes over the caller's reference to the object without adding one; the destructor gives it
// back.
ModuleDigestClient::ModuleDigestClient(const ModuleClassObject& classObject, ModuleApi api, _MD5* md5, IDigest* digest,
                                       Binding binding)
    : classObject_(classObject), api_(api), object_(md5), digest_(digest), binding_(binding) {}

ModuleDigestClient::~ModuleDigestClient() {
  // The IDigest2 pointer came from QueryInterface and holds a reference of its own, even when it
  // belongs to the same object as `filesDigest_` or `digest_`, so it is released separately.
  if (filesDigest2_ != nullptr) {
    filesDigest2_->Release();
  }
  if (filesDigest_ != nullptr) {
    filesDigest_->Release();
  }
  Dispatch()->Release();
}

IDispatch* ModuleDigestClient::Dispatch() const {
  return object_ != nullptr ? static_cast<IDispatch*>(object_) : static_cast<IDispatch*>(digest_);
}

CallStatus ModuleDigestClient::NotOfClass(const char* className) {
  return {5, std::string("the object is not of the class ") + className};
}

// Keeps the low byte of each UTF-16 unit, which is right only for ASCII texts such as hexadecimal
// digits. A null BSTR has the length 0 and gives the empty text.
std::string ModuleDigestClient::Ascii(BSTR text) const {
  std::string out;
  const UINT length = api_.StringLength(text);
  out.reserve(length);
  for (UINT i = 0; i < length; ++i) {
    out.push_back(static_cast<char>(text[i]));
  }
  return out;
}

// Turns a member's HRESULT into the client's status. It must run straight after the call, on the
// same thread, because the description comes from the thread's error object, which another call
// may replace.
CallStatus ModuleDigestClient::StatusOf(HRESULT status) {
  if (SUCCEEDED(status)) {
    return {};
  }
  std::string description;
  IErrorInfo* info = nullptr;
  // Taking the error object also removes it from the thread, so it cannot be mistaken for the
  // description of a later failure. That is why it is taken before the kind of status is looked
  // at.
  if (api_.TakeErrorInfo(0, &info) == S_OK && info != nullptr) {
    BSTR text = nullptr;
    if (SUCCEEDED(info->GetDescription(&text))) {
      description = Ascii(text);
      api_.FreeString(text);
    }
    info->Release();
  }
  const auto code = static_cast<std::uint32_t>(status);
  // For a runtime error the low 16 bits are the error's number: a low half of 0x0006 gives number
  // 6, shown as "error 6" with its description.
  if ((code & 0xFFFF0000u) == kRuntimeErrorStatusBase) {
    return {static_cast<std::int32_t>(code & 0xFFFFu), description};
  }
  if (status == E_OUTOFMEMORY) {
    return OutOfMemory();
  }
  char text[32];
  std::snprintf(text, sizeof text, "status 0x%08X", static_cast<unsigned>(code));
  // Any other failure keeps its whole status, which is negative as a signed number: 0x80020006
  // becomes -2147352570. FileDigests compares against this value. The hexadecimal text stands in
  // only when there is no description.
  return {static_cast<std::int32_t>(code), description.empty() ? text : description};
}

CallStatus ModuleDigestClient::Invoke(const OLECHAR* name, WORD flags, std::span<VARIANT> arguments, VARIANT* result) {
  return Invoke(Dispatch(), name, flags, arguments, result);
}

// Looks the name up on `target` at each call, then calls the member by the number found. A failed
// lookup returns before any argument is handed over.
CallStatus ModuleDigestClient::Invoke(IDispatch* target, const OLECHAR* name, WORD flags, std::span<VARIANT> arguments,
                                      VARIANT* result) {
  Name member{};
  // GetIDsOfNames takes a pointer to writable text, so the name is copied. The loop stops before
  // the last element, which stays zero from the initialization and ends the text.
  for (std::size_t i = 0; name[i] != 0 && i + 1 < sizeof member.text / sizeof member.text[0]; ++i) {
    member.text[i] = name[i];
  }
  LPOLESTR names[] = {member.text};
  DISPID dispid = DISPID_UNKNOWN;
  IDispatch* const object = target;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &dispid);
  if (FAILED(hr)) {
    return StatusOf(hr);
  }
  // Arguments are handed over last first.
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
  // For HashFilesUpTo(paths, limit) the order here is limit, paths. The reversed variants are
  // shallow copies: the strings and arrays stay with the caller, who alone clears them.
  DISPPARAMS parameters{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  EXCEPINFO exception{};
  UINT argumentError = 0;
  hr = object->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, result, &exception, &argumentError);
  // Everything but an exception, success included, is an ordinary status that StatusOf can read.
  if (hr != DISP_E_EXCEPTION) {
    return StatusOf(hr);
  }
  // The exception record carries the member's status and description.
  IErrorInfo* info = nullptr;
  // The error object is taken only to remove it from the thread: the description is read from the
  // exception record, and one left behind could be attached to a later failure.
  if (api_.TakeErrorInfo(0, &info) == S_OK && info != nullptr) {
    info->Release();
  }
  const auto code = static_cast<std::uint32_t>(exception.scode);
  CallStatus status{(code & 0xFFFF0000u) == kRuntimeErrorStatusBase ? static_cast<std::int32_t>(code & 0xFFFFu)
                                                                    : static_cast<std::int32_t>(code),
                    Ascii(exception.bstrDescription)};
  // The caller of Invoke has to free the texts of the record. This comes after Ascii has copied
  // the description, and freeing a null BSTR does nothing.
  api_.FreeString(exception.bstrSource);
  api_.FreeString(exception.bstrDescription);
  api_.FreeString(exception.bstrHelpFile);
  return status;
}

// Puts a copy of the text into `value`, by its length, so it needs no closing zero and may contain
// zeros. When it returns false `value` is unchanged.
bool ModuleDigestClient::HoldText(OwnedVariant& value, TextView text) const {
  BSTR copy = api_.AllocString(text.data(), static_cast<UINT>(text.size()));
  // Only a text that is not empty needs memory: the null BSTR is the empty text.
  if (copy == nullptr && !text.empty()) {
    return false;
  }
  value.Get()->vt = VT_BSTR;
  value.Get()->bstrVal = copy;
  return true;
}

SAFEARRAY* ModuleDigestClient::ByteVector(std::span<const std::uint8_t> bytes) const {
  SAFEARRAY* array = api_.CreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  // An empty vector is still an array, so null from here means out of memory. The copy is skipped
  // for no bytes because an empty span may have a null pointer, which memcpy must not get.
  if (array != nullptr && !bytes.empty()) {
    std::memcpy(array->pvData, bytes.data(), bytes.size());
  }
  return array;
}

// Common path of the members that take one text and give one. It passes on both the member pointer
// and the name, so that the call can be made through the vtable or by name.
CallStatus ModuleDigestClient::Md5TextCall(HRESULT (STDMETHODCALLTYPE _MD5::*member)(BSTR*, BSTR*), const OLECHAR* name,
                                           TextView text, std::string& digest) {
  if (object_ == nullptr) {
    return NotOfClass("MD5");
  }
  OwnedVariant argument(api_);
  if (!HoldText(argument, text)) {
    return OutOfMemory();
  }
  // The text goes by reference through the vtable.
  return TextCall([&](BSTR* result) { return (object_->*member)(&argument.Get()->bstrVal, result); }, name,
                  DISPATCH_METHOD, std::span<VARIANT>(argument.Get(), 1), digest);
}

// As Md5TextCall, for members without an argument. `flags` matters only by name, where a property
// is read with another flag than a method is called.
CallStatus ModuleDigestClient::Md5TextRead(HRESULT (STDMETHODCALLTYPE _MD5::*member)(BSTR*), const OLECHAR* name,
                                           WORD flags, std::string& text) {
  if (object_ == nullptr) {
    return NotOfClass("MD5");
  }
  return TextCall([&](BSTR* result) { return (object_->*member)(result); }, name, flags, {}, text);
}

CallStatus ModuleDigestClient::MD5(TextView text, std::string& digest) {
  return Md5TextCall(&_MD5::MD5, OLESTR("MD5"), text, digest);
}

CallStatus ModuleDigestClient::Md5_File(TextView path, std::string& digest) {
  return Md5TextCall(&_MD5::Md5_File, OLESTR("Md5_File"), path, digest);
}

CallStatus ModuleDigestClient::MD5Init() {
  if (object_ == nullptr) {
    return NotOfClass("MD5");
  }
  return Call([&] { return object_->MD5Init(); }, OLESTR("MD5Init"), {});
}

CallStatus ModuleDigestClient::MD5Final() {
  if (object_ == nullptr) {
    return NotOfClass("MD5");
  }
  return Call([&] { return object_->MD5Final(); }, OLESTR("MD5Final"), {});
}

// Hands the piece over as a length and a byte array, in that order. For five bytes `length` and
// `arguments[0]` both hold 5, one for the call through the vtable and one for the call by name.
CallStatus ModuleDigestClient::MD5Update(std::span<const std::uint8_t> bytes) {
  if (object_ == nullptr) {
    return NotOfClass("MD5");
  }
  SAFEARRAY* array = ByteVector(bytes);
  if (array == nullptr) {
    return OutOfMemory();
  }
  LONG length = static_cast<LONG>(bytes.size());
  VARIANT arguments[2];
  api_.InitVariant(&arguments[0]);
  api_.InitVariant(&arguments[1]);
  arguments[0].vt = VT_I4;
  arguments[0].lVal = length;
  arguments[1].vt = VT_ARRAY | VT_UI1;
  arguments[1].parray = array;
  // Both go by reference through the vtable; the array stays the caller's.
  CallStatus status = Call([&] { return object_->MD5Update(&length, &array); }, OLESTR("MD5Update"), arguments);
  // `arguments[1]` points to this same array, so only the array is destroyed; clearing the variant
  // too would free it twice.
  api_.DestroyArray(array);
  return status;
}

CallStatus ModuleDigestClient::GetValues(std::string& digest) {
  return Md5TextRead(&_MD5::GetValues, OLESTR("GetValues"), DISPATCH_METHOD, digest);
}

// Reads the four registers one after another and stops at the first failure. The entries before it
// are then already filled, so `registers` is complete only after success.
CallStatus ModuleDigestClient::Registers(std::array<std::string, 4>& registers) {
  using Read = HRESULT (STDMETHODCALLTYPE _MD5::*)(BSTR*);
  const Read reads[] = {&_MD5::get_RegisterA, &_MD5::get_RegisterB, &_MD5::get_RegisterC, &_MD5::get_RegisterD};
  const OLECHAR* names[] = {OLESTR("RegisterA"), OLESTR("RegisterB"), OLESTR("RegisterC"), OLESTR("RegisterD")};
  for (std::size_t i = 0; i < registers.size(); ++i) {
    CallStatus status = Md5TextRead(reads[i], names[i], DISPATCH_PROPERTYGET, registers[i]);
    if (status.Failed()) {
      return status;
    }
  }
  return {};
}

}  // namespace corvanta::cli
