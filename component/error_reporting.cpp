#include "component/error_reporting.h"

#include "component/identifiers.h"

namespace corvanta {

namespace {

// The runtime's descriptions are ASCII.
constexpr std::size_t kLongestDescription = 96;

void SetErrorObject(const RuntimeError& error) {
  ICreateErrorInfo* creator = nullptr;
  if (FAILED(CreateErrorInfo(&creator))) {
    SetErrorInfo(0, nullptr);
    return;
  }
  OLECHAR description[kLongestDescription + 1] = {};
  const char* text = error.Description();
  for (std::size_t i = 0; i < kLongestDescription && text[i] != '\0'; ++i) {
    description[i] = static_cast<OLECHAR>(static_cast<unsigned char>(text[i]));
  }
  OLECHAR source[sizeof kErrorSource / sizeof kErrorSource[0]] = {};
  for (std::size_t i = 0; i < sizeof kErrorSource / sizeof kErrorSource[0]; ++i) {
    source[i] = kErrorSource[i];
  }
  creator->SetGUID(IID__MD5);
  creator->SetSource(source);
  // An error that names its argument or file carries a description of its own.
  const OLECHAR* detailed = error.DetailedDescription();
  creator->SetDescription(detailed != nullptr ? const_cast<LPOLESTR>(detailed) : description);
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(creator->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
    SetErrorInfo(0, info);
    info->Release();
  } else {
    SetErrorInfo(0, nullptr);
  }
  creator->Release();
}

}  // namespace

HRESULT ReportRuntimeError(const RuntimeError& error) noexcept {
  SetErrorObject(error);
  return StatusOfError(error.Number());
}

HRESULT ReportStatus(HRESULT status) noexcept {
  SetErrorInfo(0, nullptr);
  return status;
}

}  // namespace corvanta
