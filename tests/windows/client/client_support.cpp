// SPDX-License-Identifier: MIT
#include "client_support.h"

#include <cstring>

namespace corvanta::client {

// `lowerBound` shifts only the indices: three bytes from bound 1 sit at 1 to 3, still copied from
// the start of the data.
ByteSafeArray::ByteSafeArray(const std::vector<std::uint8_t>& bytes, LONG lowerBound) {
  SAFEARRAYBOUND bound{static_cast<ULONG>(bytes.size()), lowerBound};
  array_ = SafeArrayCreate(VT_UI1, 1, &bound);
  if (array_ != nullptr && !bytes.empty()) {
    std::memcpy(array_->pvData, bytes.data(), bytes.size());
  }
}

ByteSafeArray::ByteSafeArray(ULONG rows, ULONG columns) {
  SAFEARRAYBOUND bounds[2] = {{rows, 0}, {columns, 0}};
  array_ = SafeArrayCreate(VT_UI1, 2, bounds);
}

HRESULT CreateMd5(Ref<_MD5>& object) {
  return CoCreateInstance(CLSID_MD5, nullptr, CLSCTX_INPROC_SERVER, IID__MD5, object.OutVoid());
}

ErrorInfoText TakeErrorInfo() {
  ErrorInfoText text;
  Ref<IErrorInfo> info;
  // With no error set, GetErrorInfo returns S_FALSE, a success code, hence the comparison with
  // S_OK. Reading also clears the thread's error, so a second call finds none.
  if (GetErrorInfo(0, info.Out()) != S_OK || !info) {
    return text;
  }
  text.present = true;
  Bstr description;
  Bstr source;
  info->GetDescription(description.Out());
  info->GetSource(source.Out());
  text.description = Ascii(description);
  text.source = Ascii(source);
  return text;
}

}  // namespace corvanta::client
