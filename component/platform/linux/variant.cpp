// SPDX-License-Identifier: MIT
#include "variant.h"

#include <cstring>

// Sets variants to empty and releases what they own. Clearing follows the type code, leaves data
// behind VT_BYREF alone, and stops with the variant unchanged when its array is locked.
void VariantInit(VARIANT* pvarg) {
  if (pvarg != nullptr) {
    std::memset(pvarg, 0, sizeof(VARIANT));
    pvarg->vt = VT_EMPTY;
  }
}

HRESULT VariantClear(VARIANT* pvarg) {
  if (pvarg == nullptr) {
    return E_INVALIDARG;
  }
  const VARTYPE vt = pvarg->vt;
  if ((vt & VT_BYREF) == 0) {
    if ((vt & VT_ARRAY) != 0) {
      const HRESULT hr = SafeArrayDestroy(pvarg->parray);
      if (FAILED(hr)) {
        return hr;
      }
    } else if (vt == VT_BSTR) {
      SysFreeString(pvarg->bstrVal);
    } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
      if (pvarg->punkVal != nullptr) {
        pvarg->punkVal->Release();
      }
    }
  }
  // Zeroing everything leaves no stale pointer behind.
  std::memset(pvarg, 0, sizeof(VARIANT));
  pvarg->vt = VT_EMPTY;
  return S_OK;
}
