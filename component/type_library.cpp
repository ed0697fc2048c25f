// SPDX-License-Identifier: MIT
#include "component/type_library.h"

#include <string>

#include "component/module_path.h"

namespace corvanta {

#if defined(_WIN32)

UINT TypeInfoCount() noexcept { return 1; }

HRESULT LoadTypeInfo(UINT resource, REFIID iid, ITypeInfo** typeInfo) noexcept {
  *typeInfo = nullptr;
  try {
    std::basic_string<OLECHAR> path = ModulePath();
    if (path.empty()) {
      return E_FAIL;
    }
    // The module's path alone names its first TYPELIB resource; any other
    // is named by its index after a backslash.
    if (resource != 1) {
      path += L'\\';
      path += std::to_wstring(resource);
    }
    ITypeLib* library = nullptr;
    HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &library);
    if (FAILED(hr)) {
      return hr;
    }
    hr = library->GetTypeInfoOfGuid(iid, typeInfo);
    library->Release();
    return hr;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

#else

UINT TypeInfoCount() noexcept { return 0; }

HRESULT LoadTypeInfo(UINT /*resource*/, REFIID /*iid*/, ITypeInfo** typeInfo) noexcept {
  *typeInfo = nullptr;
  return DISP_E_BADINDEX;
}

#endif

}  // namespace corvanta
