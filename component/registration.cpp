// SPDX-License-Identifier: MIT
#include "component/registration.h"

#include <string>
#include <string_view>

#include "component/identifiers.h"
#include "component/module_path.h"

namespace corvanta {

namespace {

using Text = std::basic_string<OLECHAR>;

// A registry status as the HRESULT that carries it.
HRESULT FromRegistry(LSTATUS status) {
  return status == ERROR_SUCCESS ? S_OK : static_cast<HRESULT>(0x80070000u | (static_cast<DWORD>(status) & 0xFFFFu));
}

// The first failure of steps that all run, whatever fails before them.
HRESULT FirstFailure(HRESULT a, HRESULT b) { return FAILED(a) ? a : b; }

Text GuidText(REFGUID guid) {
  OLECHAR text[40] = {};
  StringFromGUID2(guid, text, 40);
  return text;
}

Text ClassKey(const RegisteredClass& registeredClass) { return OLESTR("CLSID\\") + GuidText(*registeredClass.clsid); }
Text TypeLibraryKey(const RegisteredLibrary& library) { return OLESTR("TypeLib\\") + GuidText(*library.libid); }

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

// The system kind of the type libraries that this module embeds and
// registers, and on Windows the registry view of the modules of the other
// architecture on the same system.
#if defined(_WIN64)
constexpr SYSKIND kSystemKind = SYS_WIN64;
constexpr OLECHAR kSystemKindKey[] = OLESTR("win64");
constexpr REGSAM kOtherView = KEY_WOW64_32KEY;
#elif defined(_WIN32)
constexpr SYSKIND kSystemKind = SYS_WIN32;
constexpr OLECHAR kSystemKindKey[] = OLESTR("win32");
constexpr REGSAM kOtherView = KEY_WOW64_64KEY;
#else
constexpr OLECHAR kSystemKindKey[] = OLESTR("win32");
#endif

// An entry's text with $MODULE, $FOLDER and $SYSKIND filled in for the
// module registered at `modulePath`.
Text Expand(const OLECHAR* text, const Text& modulePath) {
  using View = std::basic_string_view<OLECHAR>;
  struct Placeholder {
    View name;
    Text value;
  };
  const Placeholder placeholders[] = {
      {OLESTR("$MODULE"), modulePath}, {OLESTR("$FOLDER"), FolderOf(modulePath)}, {OLESTR("$SYSKIND"), kSystemKindKey}};
  Text expanded;
  View rest = text;
  while (!rest.empty()) {
    bool replaced = false;
    for (const Placeholder& placeholder : placeholders) {
      if (rest.substr(0, placeholder.name.size()) == placeholder.name) {
        expanded += placeholder.value;
        rest.remove_prefix(placeholder.name.size());
        replaced = true;
        break;
      }
    }
    if (!replaced) {
      expanded += rest.front();
      rest.remove_prefix(1);
    }
  }
  return expanded;
}

// Writes the entries in order; the first failure stops it.
template <std::size_t Count>
HRESULT WriteEntries(const RegistryEntry (&entries)[Count], const Text& modulePath) {
  for (const RegistryEntry& entry : entries) {
    const HRESULT hr = WriteText(Expand(entry.key, modulePath), entry.name, Expand(entry.value, modulePath));
    if (FAILED(hr)) {
      return hr;
    }
  }
  return S_OK;
}

#if defined(_WIN32)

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

// Removes every library's key and every interface's key as the view sees them.
HRESULT RemoveLibrariesAndInterfaces(REGSAM view) {
  HRESULT status = S_OK;
  for (const RegisteredLibrary& library : kRegisteredLibraries) {
    status = FirstFailure(status, RemoveTreeInView(OLESTR("TypeLib"), GuidText(*library.libid), view));
  }
  for (const IID* interfaceId : kRegisteredInterfaces) {
    status = FirstFailure(status, RemoveTreeInView(OLESTR("Interface"), GuidText(*interfaceId), view));
  }
  return status;
}

// Whether the module of the other architecture has a class registered.
bool OtherViewRegistersClass() {
  if (!HasOtherView()) {
    return false;
  }
  for (const RegisteredClass& registeredClass : kRegisteredClasses) {
    if (KeyExists(ClassKey(registeredClass) + OLESTR("\\InprocServer32"), kOtherView)) {
      return true;
    }
  }
  return false;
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

// The path of an embedded type library: the module's for resource 1,
// followed by \RESOURCE for any other.
Text LibraryPath(const RegisteredLibrary& library, const Text& modulePath) {
  if (library.resource == 1) {
    return modulePath;
  }
  Text digits;
  for (int rest = library.resource; rest > 0; rest /= 10) {
    digits.insert(digits.begin(), static_cast<OLECHAR>(OLESTR('0') + rest % 10));
  }
  return modulePath + OLESTR("\\") + digits;
}

// The platform reads each embedded type library and writes its TypeLib and
// Interface entries itself (those of kLibraryEntries), under the module's
// path as given.
HRESULT RegisterTypeLibrary(const Text& modulePath) {
  for (const RegisteredLibrary& registered : kRegisteredLibraries) {
    Text path = LibraryPath(registered, modulePath);
    ITypeLib* library = nullptr;
    const HRESULT loaded = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &library);
    if (FAILED(loaded)) {
      return loaded;
    }
    Text folder = FolderOf(modulePath);
    const HRESULT hr = RegisterTypeLib(library, path.data(), folder.data());
    library->Release();
    if (FAILED(hr)) {
      return hr;
    }
  }
  return S_OK;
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
  if (sharedWithOtherView) {
    HRESULT status = S_OK;
    for (const RegisteredLibrary& library : kRegisteredLibraries) {
      status = FirstFailure(status, RemoveTree(TypeLibraryKey(library) + OLESTR("\\") + library.version +
                                               OLESTR("\\0\\") + kSystemKindKey));
    }
    return status;
  }
  for (const RegisteredLibrary& library : kRegisteredLibraries) {
    if (KeyExists(TypeLibraryKey(library))) {
      UnRegisterTypeLib(*library.libid, library.majorVersion, library.minorVersion, LOCALE_NEUTRAL, kSystemKind);
    }
  }
  const HRESULT removed = RemoveLibrariesAndInterfaces(0);
  return HasOtherView() ? FirstFailure(removed, RemoveLibrariesAndInterfaces(kOtherView)) : removed;
}

#else

Text InterfaceKey(REFIID interfaceId) { return OLESTR("Interface\\") + GuidText(interfaceId); }

// The same TypeLib and Interface entries that the platform writes for a
// registered type library.
HRESULT RegisterTypeLibrary(const Text& modulePath) { return WriteEntries(kLibraryEntries, modulePath); }

// Paths of any length are read back whole.
Text RegisteredPath(const Text& modulePath) { return modulePath; }

// One registry view, so nothing is shared.
bool OtherViewRegistersClass() { return false; }

HRESULT UnregisterTypeLibrary(bool /*sharedWithOtherView*/) {
  HRESULT status = S_OK;
  for (const RegisteredLibrary& library : kRegisteredLibraries) {
    status = FirstFailure(status, RemoveTree(TypeLibraryKey(library)));
  }
  for (const IID* interfaceId : kRegisteredInterfaces) {
    status = FirstFailure(status, RemoveTree(InterfaceKey(*interfaceId)));
  }
  return status;
}

#endif

HRESULT RegisterClasses(const Text& modulePath) { return WriteEntries(kClassEntries, modulePath); }

// Everything that RegisterServer writes, but the keys that the two views
// share while the other architecture's module still registers a class:
// the ProgIDs', and those of the type libraries.
HRESULT RemoveRegistration() {
  HRESULT status = S_OK;
  for (const RegisteredClass& registeredClass : kRegisteredClasses) {
    status = FirstFailure(status, RemoveTree(ClassKey(registeredClass)));
  }
  const bool shared = OtherViewRegistersClass();
  if (!shared) {
    for (const RegisteredClass& registeredClass : kRegisteredClasses) {
      status = FirstFailure(status, RemoveTree(registeredClass.progId));
    }
  }
  return FirstFailure(status, UnregisterTypeLibrary(shared));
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
    const HRESULT registeredClass = RegisterClasses(modulePath);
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
