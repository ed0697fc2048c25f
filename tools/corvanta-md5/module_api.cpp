// SPDX-License-Identifier: MIT
#include "module_api.h"

#if defined(_WIN32)
#include <vector>
#else
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#endif

namespace corvanta::cli {

namespace {

#if defined(_WIN32)
constexpr OLECHAR kModuleFile[] = L"CorvantaMD5.dll";

// Stores the export's address in the ModuleApi field given as `function`, whose own type the
// template takes over, and returns whether there was one. A name that is not exported leaves the
// field null.
template <typename Function>
bool Find(HMODULE module, const char* name, Function& function) {
  // Through the generic function type, which every function pointer converts to and from.
  using Generic = void (*)();
  function = reinterpret_cast<Function>(reinterpret_cast<Generic>(GetProcAddress(module, name)));
  return function != nullptr;
}
#else
constexpr char kModuleFile[] = "CorvantaMD5.so";

template <typename Function>
bool Find(void* module, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(module, name));
  return function != nullptr;
}
#endif

}  // namespace

bool LoadModule(const Utf16Text& path, ModuleApi& api, std::string& error) {
  std::string shown;
#if defined(_WIN32)
  // The UTF-8 form serves only the error messages, so the result of the conversion is not checked:
  // LoadLibraryW gets the UTF-16 path itself.
  Utf16ToUtf8(path, shown);
  HMODULE module = LoadLibraryW(path.c_str());
  if (module == nullptr) {
    error = "cannot load the module " + shown + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  // This assigns the whole structure, with GetClassObject null, so it has to come before Find
  // fills that field from the module.
  api = SystemApi();
  if (!Find(module, "DllGetClassObject", api.GetClassObject)) {
    error = shown + " has no DllGetClassObject";
    return false;
  }
  return true;
#else
  // The path's bytes, as the file access takes them.
  if (!Utf16ToFileName(path, shown)) {
    error = "cannot load the module: its path names no file";
    return false;
  }
  // RTLD_NOW resolves every function the module needs at once, so a missing one fails here with a
  // reason and not in the middle of a digest. RTLD_LOCAL keeps the module's symbols out of the
  // lookups of libraries loaded later.
  void* module = dlopen(shown.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    // dlerror clears its message as it returns it, so it is called once and kept. It may be null,
    // which must not reach std::string.
    const char* reason = dlerror();
    error = "cannot load the module " + shown + (reason != nullptr ? std::string(": ") + reason : std::string());
    return false;
  }
  // The chain stops at the first name not found and leaves the later fields null, so `api` may be
  // used only after true is returned.
  const bool found =
      Find(module, "DllGetClassObject", api.GetClassObject) && Find(module, "SysAllocStringLen", api.AllocString) &&
      Find(module, "SysFreeString", api.FreeString) && Find(module, "SysStringLen", api.StringLength) &&
      Find(module, "SafeArrayCreateVector", api.CreateVector) && Find(module, "SafeArrayDestroy", api.DestroyArray) &&
      Find(module, "VariantInit", api.InitVariant) && Find(module, "VariantClear", api.ClearVariant) &&
      Find(module, "GetErrorInfo", api.TakeErrorInfo);
  if (!found) {
    error = shown + " lacks the exports of the component";
    return false;
  }
  return true;
#endif
}

#if defined(_WIN32)
ModuleApi SystemApi() {
  ModuleApi api;
  api.AllocString = &::SysAllocStringLen;
  api.FreeString = &::SysFreeString;
  api.StringLength = &::SysStringLen;
  api.CreateVector = &::SafeArrayCreateVector;
  api.DestroyArray = &::SafeArrayDestroy;
  api.InitVariant = &::VariantInit;
  api.ClearVariant = &::VariantClear;
  api.TakeErrorInfo = &::GetErrorInfo;
  return api;
}
#endif

Utf16Text DefaultModulePath() {
#if defined(_WIN32)
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      return kModuleFile;
    }
    // A path that does not fit is cut and its length given as the buffer's size, so only a smaller
    // length is a whole path. Otherwise the buffer grows from 260 to 520 to 1040 and so on.
    if (length < buffer.size()) {
      Utf16Text path(buffer.data(), length);
      const auto folder = path.find_last_of(L"\\/");
      return folder == Utf16Text::npos ? Utf16Text(kModuleFile) : path.substr(0, folder + 1) + kModuleFile;
    }
    buffer.resize(buffer.size() * 2);
  }
#else
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  std::string path = length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
  const auto folder = path.find_last_of('/');
  // Without a slash, also when the link could not be read, the folder is "./". The slash matters:
  // dlopen searches the library folders for a bare name, but takes a name with a slash as a path.
  path = folder == std::string::npos ? std::string("./") : path.substr(0, folder + 1);
  std::string module = path + kModuleFile;
#if defined(CORVANTA_INSTALLED_MODULE_FOLDER)
  // Installed, the program is in bin/ and the module in a folder of its
  // own, named relative to bin/; in the build tree the module is beside it.
  if (access(module.c_str(), F_OK) != 0) {
    // Whether this second path exists is not tested here; LoadModule reports it when it does not
    // load. From /usr/bin/ a folder ../lib/x gives /usr/bin/../lib/x/CorvantaMD5.so.
    module = path + CORVANTA_INSTALLED_MODULE_FOLDER "/" + kModuleFile;
  }
#endif
  return FileNameToUtf16(module);
#endif
}

}  // namespace corvanta::cli
