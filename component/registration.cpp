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

// The system kind of the type library that this module embeds and
// registers, and the registry view of the modules of the other
// architecture on the same system.
#if defined(_WIN64)
constexpr SYSKIND kSystemKind = SYS_WIN64;
constexpr OLECHAR kSystemKindKey[] = OLESTR("win64");
constexpr REGSAM kOtherView = KEY_WOW64_32KEY;
#else
constexpr SYSKIND kSystemKind = SYS_WIN32;
constexpr OLECHAR kSystemKindKey[] = OLESTR("win32");
constexpr REGSAM kOtherView = KEY_WOW64_64KEY;
#endif

// A 64-bit system has a view for each architecture; a 32-bit process sees
// the 64-bit one only when it runs on such a system.
bool HasOtherView() {
#if defined(_WIN64)
  return true;
#else
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) != FALSE && wow64 != FALSE;
#endif
}

// `view` is 0 for this module's own view, or kOtherView.
bool KeyExists(const Text& path, REGSAM view = 0) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

// Removes HKEY_CLASSES_ROOT\<parent>\<name> as the given view sees it.
HRESULT RemoveTreeInView(const Text& parent, const Text& name, REGSAM view) {
  HKEY key = nullptr;
  const LSTATUS opened = RegOpenKeyExW(HKEY_CLASSES_ROOT, parent.c_str(), 0, KEY_ALL_ACCESS | view, &key);
  if (opened == ERROR_FILE_NOT_FOUND) {
    return S_OK;
  }
  if (opened != ERROR_SUCCESS) {
    return FromRegistry(opened);
  }
  const LSTATUS status = RegDeleteTreeW(key, name.c_str());
  RegCloseKey(key);
  return status == ERROR_FILE_NOT_FOUND ? S_OK : FromRegistry(status);
}

HRESULT RemoveLibraryAndInterface(REGSAM view) {
  return FirstFailure(RemoveTreeInView(OLESTR("TypeLib"), GuidText(LIBID_CorvantaMD5), view),
                      RemoveTreeInView(OLESTR("Interface"), GuidText(IID__MD5), view));
}

// Whether the module of the other architecture has its class registered.
bool OtherViewRegistersClass() {
  return HasOtherView() && KeyExists(ClassKey() + OLESTR("\\InprocServer32"), kOtherView);
}

// The path under which the module is registered. The platform's readers
// of registered paths take at most MAX_PATH characters, and a `\\?\`
// prefix does not lift that for LoadTypeLibEx (it answers
// TYPE_E_CANTLOADLIBRARY). A longer path is registered in its short form,
// which the volume gives while it keeps 8.3 names; otherwise it stays as
// it is, and registration fails as the platform then must.
Text RegisteredPath(const Text& modulePath) {
  if (modulePath.size() < MAX_PATH) {
    return modulePath;
  }
  const DWORD size = GetShortPathNameW(modulePath.c_str(), nullptr, 0);
  if (size == 0) {
    return modulePath;
  }
  Text shortPath(size, OLECHAR{0});
  const DWORD length = GetShortPathNameW(modulePath.c_str(), shortPath.data(), size);
  if (length == 0 || length >= size) {
    return modulePath;
  }
  shortPath.resize(length);
  return shortPath;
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

// The library's key and the interface's key are shared with the other
// architecture's registration (the interface's under Wine; on Windows each
// view has its own). While the other module's class is registered, only
// this module's own entry under the library's key goes; the platform's
// UnRegisterTypeLib is not asked then, as it would take the interface's key
// with it.
//
// Otherwise the platform's call removes what it can. It reloads the library
// from the registered path and fails when that file has moved or gone
// (TYPE_E_INVALIDSTATE), so whatever is left is removed here, in both
// views; success means that nothing is left.
HRESULT UnregisterTypeLibrary(bool sharedWithOtherView) {
  const Text library = TypeLibraryKey();
  if (sharedWithOtherView) {
    return RemoveTree(library + OLESTR("\\") + kVersionText + OLESTR("\\0\\") + kSystemKindKey);
  }
  if (KeyExists(library)) {
    UnRegisterTypeLib(LIBID_CorvantaMD5, kLibraryMajorVersion, kLibraryMinorVersion, LOCALE_NEUTRAL, kSystemKind);
  }
  const HRESULT removed = RemoveLibraryAndInterface(0);
  return HasOtherView() ? FirstFailure(removed, RemoveLibraryAndInterface(kOtherView)) : removed;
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

// Paths of any length are read back whole.
Text RegisteredPath(const Text& modulePath) { return modulePath; }

// One registry view, so nothing is shared.
bool OtherViewRegistersClass() { return false; }

HRESULT UnregisterTypeLibrary(bool /*sharedWithOtherView*/) {
  return FirstFailure(RemoveTree(TypeLibraryKey()), RemoveTree(InterfaceKey()));
}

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

// Everything that RegisterServer writes, but the keys that the two views
// share while the other architecture's module still registers the class:
// the ProgID's, and those of the type library.
HRESULT RemoveRegistration() {
  const HRESULT classRemoved = RemoveTree(ClassKey());
  const bool shared = OtherViewRegistersClass();
  const HRESULT progIdRemoved = shared ? S_OK : RemoveTree(kProgId);
  return FirstFailure(FirstFailure(classRemoved, progIdRemoved), UnregisterTypeLibrary(shared));
}

}  // namespace

// A failure comes back as the status of the step that failed, and what was
// written before it is removed again.
HRESULT RegisterServer() noexcept {
  try {
    const Text modulePath = RegisteredPath(ModulePath());
    if (modulePath.empty()) {
      return E_UNEXPECTED;
    }
    const HRESULT library = RegisterTypeLibrary(modulePath);
    if (FAILED(library)) {
      UnregisterTypeLibrary(OtherViewRegistersClass());
      return library;
    }
    const HRESULT registeredClass = RegisterClass(modulePath);
    if (FAILED(registeredClass)) {
      RemoveRegistration();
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
    return RemoveRegistration();
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace corvanta
