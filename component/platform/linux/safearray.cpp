// SPDX-License-Identifier: MIT
#include "safearray.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "variant.h"

namespace {

// Every descriptor is preceded by a hidden 16-byte prefix whose last two
// bytes hold the element type, as FADF_HAVEVARTYPE announces.
constexpr std::size_t kPrefixBytes = 16;

// Size in bytes of one element. 0 marks a type that cannot be an element, and SafeArrayCreate
// refuses it.
ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_R4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
      return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
      return sizeof(void*);
    case VT_DECIMAL:
      return sizeof(DECIMAL);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

// The flag records what the elements own, and ReleaseElements goes by it alone. Types with 0 are
// plain bytes that need no release.
USHORT FeaturesOf(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR:
      return FADF_BSTR;
    case VT_UNKNOWN:
      return FADF_UNKNOWN;
    case VT_DISPATCH:
      return FADF_DISPATCH;
    case VT_VARIANT:
      return FADF_VARIANT;
    default:
      return 0;
  }
}

// The prefix is also the start of the allocated block, so this is the pointer that must be given
// to free.
unsigned char* PrefixOf(SAFEARRAY* psa) { return reinterpret_cast<unsigned char*>(psa) - kPrefixBytes; }

// Number of elements of all dimensions together; false when it overflows.
bool TotalElements(const SAFEARRAY* psa, std::size_t* count) {
  std::size_t total = 1;
  for (USHORT i = 0; i < psa->cDims; ++i) {
    const std::size_t n = psa->rgsabound[i].cElements;
    // Dividing before multiplying keeps the product within 0x7FFFFFFF. For 65536 by 65536, the
    // limit 0x7FFFFFFF / 65536 is 32767, which is below the total of 65536, so the count is
    // refused. A dimension of 0 skips the division and makes the total 0.
    if (n != 0 && total > 0x7FFFFFFFu / n) {
      return false;
    }
    total *= n;
  }
  *count = total;
  return true;
}

// Releases what the elements refer to, but neither the data block nor the descriptor, which
// SafeArrayDestroy frees afterwards.
void ReleaseElements(SAFEARRAY* psa) {
  std::size_t count = 0;
  if (psa->pvData == nullptr || !TotalElements(psa, &count)) {
    return;
  }
  if ((psa->fFeatures & FADF_BSTR) != 0) {
    auto* items = static_cast<BSTR*>(psa->pvData);
    for (std::size_t i = 0; i < count; ++i) {
      SysFreeString(items[i]);
    }
  } else if ((psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) != 0) {
    auto* items = static_cast<IUnknown**>(psa->pvData);
    for (std::size_t i = 0; i < count; ++i) {
      if (items[i] != nullptr) {
        items[i]->Release();
      }
    }
  } else if ((psa->fFeatures & FADF_VARIANT) != 0) {
    auto* items = static_cast<VARIANT*>(psa->pvData);
    for (std::size_t i = 0; i < count; ++i) {
      VariantClear(&items[i]);
    }
  }
}

// Maps a 1-based dimension number to its bound; the bounds are stored
// rightmost dimension first.
SAFEARRAYBOUND* BoundOf(SAFEARRAY* psa, UINT nDim) {
  if (psa == nullptr || nDim == 0 || nDim > psa->cDims) {
    return nullptr;
  }
  // With three dimensions, number 1 is at index 2 and number 3 at index 0.
  return &psa->rgsabound[psa->cDims - nDim];
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  const ULONG elementSize = ElementSize(vt);
  // The count is stored in 16 bits, hence the upper limit. Excluding 0 here also keeps cDims - 1
  // below from wrapping.
  if (cDims == 0 || cDims > 0xFFFF || rgsabound == nullptr || elementSize == 0) {
    return nullptr;
  }
  // SAFEARRAY already contains one bound, so only the others are added.
  const std::size_t headerBytes = sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
  // Zeroed memory gives a lock count of 0 and a null data pointer.
  auto* block = static_cast<unsigned char*>(std::calloc(1, kPrefixBytes + headerBytes));
  if (block == nullptr) {
    return nullptr;
  }
  auto* psa = reinterpret_cast<SAFEARRAY*>(block + kPrefixBytes);
  // The type goes right in front of the descriptor, where SafeArrayGetVartype reads it back.
  std::memcpy(block + kPrefixBytes - sizeof(VARTYPE), &vt, sizeof(VARTYPE));
  psa->cDims = static_cast<USHORT>(cDims);
  psa->fFeatures = static_cast<USHORT>(FADF_HAVEVARTYPE | FeaturesOf(vt));
  psa->cbElements = elementSize;
  for (UINT i = 0; i < cDims; ++i) {
    // Callers give the leftmost dimension first, while the descriptor keeps the rightmost first.
    psa->rgsabound[i] = rgsabound[cDims - 1 - i];
  }
  std::size_t count = 0;
  // Runs only after cDims and the bounds are filled in, as TotalElements reads them. The second
  // test limits the bytes as well: 4-byte elements may number at most 536870911.
  if (!TotalElements(psa, &count) || count > 0x7FFFFFFFu / elementSize) {
    std::free(block);
    return nullptr;
  }
  // An array without elements keeps a null pvData. Otherwise the elements start zeroed, that is as
  // null strings, null interfaces or empty variants, so the array can be destroyed before anything
  // is stored in it.
  if (count != 0) {
    psa->pvData = std::calloc(count, elementSize);
    if (psa->pvData == nullptr) {
      std::free(block);
      return nullptr;
    }
  }
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND bound{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (psa == nullptr) {
    return S_OK;
  }
  // A lock means that someone may still hold the data pointer, so nothing is freed until the count
  // is back at 0.
  if (psa->cLocks > 0) {
    return DISP_E_ARRAYISLOCKED;
  }
  // The elements are reached through pvData and the descriptor, so they go first, then the data,
  // then the block that starts at the prefix.
  ReleaseElements(psa);
  std::free(psa->pvData);
  std::free(PrefixOf(psa));
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa == nullptr ? 0 : psa->cDims; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa == nullptr ? 0 : psa->cbElements; }

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (psa == nullptr || pvt == nullptr) {
    return E_INVALIDARG;
  }
  // Without the flag there is no promise that a prefix lies in front of the descriptor, so it must
  // not be read.
  if ((psa->fFeatures & FADF_HAVEVARTYPE) == 0) {
    return E_INVALIDARG;
  }
  std::memcpy(pvt, PrefixOf(psa) + kPrefixBytes - sizeof(VARTYPE), sizeof(VARTYPE));
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (psa == nullptr || plLbound == nullptr) {
    return E_INVALIDARG;
  }
  const SAFEARRAYBOUND* bound = BoundOf(psa, nDim);
  if (bound == nullptr) {
    return DISP_E_BADINDEX;
  }
  *plLbound = bound->lLbound;
  return S_OK;
}

// The bound is lLbound + cElements - 1, worked out in 64 bits: 5 elements from 1 end at 5, and an
// empty dimension from 0 ends at -1.
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (psa == nullptr || plUbound == nullptr) {
    return E_INVALIDARG;
  }
  const SAFEARRAYBOUND* bound = BoundOf(psa, nDim);
  if (bound == nullptr) {
    return DISP_E_BADINDEX;
  }
  // The upper bound wraps like the platform's for an empty dimension.
  const auto upper = static_cast<std::int64_t>(bound->lLbound) + bound->cElements - 1;
  *plUbound = static_cast<LONG>(static_cast<std::uint32_t>(upper));
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (psa == nullptr) {
    return E_INVALIDARG;
  }
  // Locks stop at 65535, although the field is wider.
  if (psa->cLocks == 0xFFFF) {
    return E_UNEXPECTED;
  }
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (psa == nullptr) {
    return E_INVALIDARG;
  }
  if (psa->cLocks == 0) {
    return E_UNEXPECTED;
  }
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (psa == nullptr || ppvData == nullptr) {
    return E_INVALIDARG;
  }
  // The lock is taken before the pointer is handed out, and stays until the matching
  // SafeArrayUnaccessData. The pointer is null for an array without elements.
  const HRESULT hr = SafeArrayLock(psa);
  if (FAILED(hr)) {
    return hr;
  }
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (ppsaOut == nullptr) {
    return E_INVALIDARG;
  }
  *ppsaOut = nullptr;
  if (psa == nullptr) {
    return S_OK;
  }
  VARTYPE vt = VT_EMPTY;
  // The copy is created from the stored type, so an array without one cannot be copied.
  if (FAILED(SafeArrayGetVartype(psa, &vt))) {
    return E_INVALIDARG;
  }
  // Interface and variant elements need reference-aware copies, which no
  // caller of this layer asks for.
  if (vt == VT_UNKNOWN || vt == VT_DISPATCH || vt == VT_VARIANT) {
    return E_NOTIMPL;
  }
  // Bounds are handed to SafeArrayCreate leftmost dimension first.
  auto* bounds = new (std::nothrow) SAFEARRAYBOUND[psa->cDims];
  if (bounds == nullptr) {
    return E_OUTOFMEMORY;
  }
  for (USHORT i = 0; i < psa->cDims; ++i) {
    bounds[i] = psa->rgsabound[psa->cDims - 1 - i];
  }
  // SafeArrayCreate reverses the bounds again, which restores the stored order. The copy starts
  // unlocked, whatever the lock count of the source.
  SAFEARRAY* copy = SafeArrayCreate(vt, psa->cDims, bounds);
  delete[] bounds;
  if (copy == nullptr) {
    return E_OUTOFMEMORY;
  }
  std::size_t count = 0;
  // The result needs no test: SafeArrayCreate has just accepted the same bounds.
  TotalElements(psa, &count);
  if (count != 0) {
    if (vt == VT_BSTR) {
      auto* from = static_cast<BSTR*>(psa->pvData);
      auto* to = static_cast<BSTR*>(copy->pvData);
      for (std::size_t i = 0; i < count; ++i) {
        // Copying by length keeps NULs inside a string, and a null string stays null.
        to[i] = from[i] == nullptr ? nullptr : SysAllocStringLen(from[i], SysStringLen(from[i]));
      }
    } else {
      std::memcpy(copy->pvData, psa->pvData, count * psa->cbElements);
    }
  }
  *ppsaOut = copy;
  return S_OK;
}
