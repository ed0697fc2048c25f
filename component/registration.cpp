#include "component/registration.h"

#include <string>

#include "component/identifiers.h"
#include "component/module_path.h"

namespace corvanta {

namespace {

using Text = std::basic_string<OLECHAR>;

// A registry status as the HRESULT that carries it.
HRESULT FromRegistry(LSTATUS status) {
  return status == ERROR_SUCCESS ? S_OK : static_cast<HRESULT>(0x80070000u | (static_cast<DWORD>(status) & 0xFFFFu));
}

// The first failure of a sequence of steps: once one fails, the ones after
// it do not run.
class Steps {
 public:
  template <typename Step>
  Steps& Then(Step&& step) {
    if (SUCCEEDED(status_)) {
      status_ = step();
    }
    return *this;
  }
  HRESULT Status() const { return status_; }

 private:
  HRESULT status_ = S_OK;
};

// The first failure of steps that all run, whatever fails before them.
HRESULT FirstFailure(HRESULT a, HRESULT b) { return FAILED(a) ? a : b; }

Text GuidText(REFGUID guid) {
  OLECHAR text[40] = {};
  StringFromGUID2(guid, text, 40);
  return text;
}

Text ClassKey() { return OLESTR("CLSID\\") + GuidText(CLSID_MD5); }
Text TypeLibraryKey() { return OLESTR("TypeLib\\") + GuidText(LIBID_CorvantaMD5); }

// Creates HKEY_CLASSES_ROOT\<path> and sets its value `name` (null for the
// default value) to a text.
HRESULT WriteText(const Text& path, const OLECHAR* name, const Text& value) {
  HKEY key = nullptr;
  const LSTATUS created = RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                          KEY_WRITE, nullptr, &key, nullptr);
  if (created != ERROR_SUCCESS) {
    return FromRegistry(created);
  }
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(OLECHAR));
  const LSTATUS status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes);
  RegCloseKey(key);
  return FromRegistry(status);
}

// A key that is not there is removed already.
HRESULT RemoveTree(const Text& path) {
  const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, path.c_str());
  return status == ERROR_FILE_NOT_FOUND ? S_OK : FromRegistry(status);
}

#if defined(_WIN32)

// The system kind of the type library that this module embeds and registers.
#if defined(_WIN64)
constexpr SYSKIND kSystemKind = SYS_WIN64;
#else
constexpr SYSKIND kSystemKind = SYS_WIN32;
#endif

bool KeyExists(const Text& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

// The platform reads the embedded type library and writes its TypeLib and
// Interface entries itself, under the module's path as given.
HRESULT RegisterTypeLibrary(const Text& modulePath) {
  ITypeLib* library = nullptr;
  const HRESULT loaded = LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, &library);
  if (FAILED(loaded)) {
    return loaded;
  }
  Text path = modulePath;
  Text folder = FolderOf(modulePath);
  const HRESULT hr = RegisterTypeLib(library, path.data(), folder.data());
  library->Release();
  return hr;
}

HRESULT UnregisterTypeLibrary() {
  if (!KeyExists(TypeLibraryKey())) {
    return S_OK;
  }
  return UnRegisterTypeLib(LIBID_CorvantaMD5, kLibraryMajorVersion, kLibraryMinorVersion, LOCALE_NEUTRAL, kSystemKind);
}

#else

Text InterfaceKey() { return OLESTR("Interface\\") + GuidText(IID__MD5); }

// The same TypeLib and Interface entries that the platform writes for a
// registered type library.
HRESULT RegisterTypeLibrary(const Text& modulePath) {
  const Text library = TypeLibraryKey();
  const Text version = library + OLESTR("\\") + kVersionText;
  const Text libraryId = GuidText(LIBID_CorvantaMD5);
  const Text marshaller = GuidText(CLSID_AutomationMarshaller);
  const Text interfaceKey = InterfaceKey();
  return Steps()
      .Then([&] { return WriteText(version, nullptr, kLibraryName); })
      .Then([&] { return WriteText(version + OLESTR("\\0\\win32"), nullptr, modulePath); })
      .Then([&] { return WriteText(version + OLESTR("\\FLAGS"), nullptr, OLESTR("0")); })
      .Then([&] { return WriteText(version + OLESTR("\\HELPDIR"), nullptr, FolderOf(modulePath)); })
      .Then([&] { return WriteText(interfaceKey, nullptr, kInterfaceName); })
      .Then([&] { return WriteText(interfaceKey + OLESTR("\\ProxyStubClsid"), nullptr, marshaller); })
      .Then([&] { return WriteText(interfaceKey + OLESTR("\\ProxyStubClsid32"), nullptr, marshaller); })
      .Then([&] { return WriteText(interfaceKey + OLESTR("\\TypeLib"), nullptr, libraryId); })
      .Then([&] { return WriteText(interfaceKey + OLESTR("\\TypeLib"), OLESTR("Version"), kVersionText); })
      .Status();
}

HRESULT UnregisterTypeLibrary() { return FirstFailure(RemoveTree(TypeLibraryKey()), RemoveTree(InterfaceKey())); }

#endif

HRESULT RegisterClass(const Text& modulePath) {
  const Text classKey = ClassKey();
  const Text classId = GuidText(CLSID_MD5);
  const Text progIdKey = kProgId;
  return Steps()
      .Then([&] { return WriteText(classKey, nullptr, kProgId); })
      .Then([&] { return WriteText(classKey + OLESTR("\\InprocServer32"), nullptr, modulePath); })
      .Then([&] {
        return WriteText(classKey + OLESTR("\\InprocServer32"), OLESTR("ThreadingModel"), OLESTR("Apartment"));
      })
      .Then([&] { return WriteText(classKey + OLESTR("\\ProgID"), nullptr, kProgId); })
      .Then([&] { return WriteText(classKey + OLESTR("\\TypeLib"), nullptr, GuidText(LIBID_CorvantaMD5)); })
      .Then([&] { return WriteText(classKey + OLESTR("\\Version"), nullptr, kVersionText); })
      .Then([&] { return WriteText(progIdKey, nullptr, kProgId); })
      .Then([&] { return WriteText(progIdKey + OLESTR("\\CLSID"), nullptr, classId); })
      .Status();
}

HRESULT UnregisterClass() { return FirstFailure(RemoveTree(ClassKey()), RemoveTree(kProgId)); }

}  // namespace

// A failure comes back as the status of the step that failed, and what was
// written before it is removed again.
HRESULT RegisterServer() noexcept {
  try {
    const Text modulePath = ModulePath();
    if (modulePath.empty()) {
      return E_UNEXPECTED;
    }
    const HRESULT library = RegisterTypeLibrary(modulePath);
    if (FAILED(library)) {
      UnregisterTypeLibrary();
      return library;
    }
    const HRESULT registeredClass = RegisterClass(modulePath);
    if (FAILED(registeredClass)) {
      UnregisterClass();
      UnregisterTypeLibrary();
      return registeredClass;
    }
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Everything is removed that can be; the first failure is the answer.
HRESULT UnregisterServer() noexcept {
  try {
    const HRESULT classRemoved = UnregisterClass();
    return FirstFailure(classRemoved, UnregisterTypeLibrary());
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace corvanta
