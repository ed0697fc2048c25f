#include "component/type_library.h"

#include "component/identifiers.h"
#include "component/module_path.h"

namespace corvanta {

#if defined(_WIN32)

UINT TypeInfoCount() noexcept { return 1; }

HRESULT LoadInterfaceTypeInfo(ITypeInfo** typeInfo) noexcept {
  *typeInfo = nullptr;
  try {
    const std::basic_string<OLECHAR> path = ModulePath();
    if (path.empty()) {
      return E_FAIL;
    }
    ITypeLib* library = nullptr;
    HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &library);
    if (FAILED(hr)) {
      return hr;
    }
    hr = library->GetTypeInfoOfGuid(IID__MD5, typeInfo);
    library->Release();
    return hr;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

#else

UINT TypeInfoCount() noexcept { return 0; }

HRESULT LoadInterfaceTypeInfo(ITypeInfo** typeInfo) noexcept {
  *typeInfo = nullptr;
  return DISP_E_BADINDEX;
}

#endif

}  // namespace corvanta
