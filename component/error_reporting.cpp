// SPDX-License-Identifier: MIT
#include "component/error_reporting.h"

namespace corvanta {

namespace {

// The runtime's descriptions are ASCII.
constexpr std::size_t kLongestDescription = 96;

// Each path ends in a call of SetErrorInfo, with the new object or with null, so information left
// by an earlier failure on this thread does not outlive this one.
void SetErrorObject(const RuntimeError& error, const ErrorOrigin& origin) {
  ICreateErrorInfo* creator = nullptr;
  if (FAILED(CreateErrorInfo(&creator))) {
    SetErrorInfo(0, nullptr);
    return;
  }
  // The loop fills at most 96 of 97 zeroed characters, so a longer description is cut and still
  // ends in a zero.
  OLECHAR description[kLongestDescription + 1] = {};
  const char* text = error.Description();
  for (std::size_t i = 0; i < kLongestDescription && text[i] != '\0'; ++i) {
    // Going through unsigned char stops sign extension where char is signed: 0xE9 becomes 0x00E9,
    // not 0xFFE9.
    description[i] = static_cast<OLECHAR>(static_cast<unsigned char>(text[i]));
  }
  constexpr std::size_t kLongestSource = 40;
  OLECHAR source[kLongestSource + 1] = {};
  for (std::size_t i = 0; i < kLongestSource && origin.source[i] != 0; ++i) {
    source[i] = origin.source[i];
  }
  creator->SetGUID(*origin.interfaceId);
  creator->SetSource(source);
  // An error that names its argument or file carries a description of its own.
  const OLECHAR* detailed = error.DetailedDescription();
  creator->SetDescription(detailed != nullptr ? const_cast<LPOLESTR>(detailed) : description);
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(creator->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
    // SetErrorInfo takes its own reference, so the ones held here are still released.
    SetErrorInfo(0, info);
    info->Release();
  } else {
    SetErrorInfo(0, nullptr);
  }
  creator->Release();
}

}  // namespace

HRESULT ReportRuntimeError(const RuntimeError& error, const ErrorOrigin& origin) noexcept {
  SetErrorObject(error, origin);
  return StatusOfError(error.Number());
}

HRESULT ReportStatus(HRESULT status) noexcept {
  // Otherwise the caller could pair this status with an older description.
  SetErrorInfo(0, nullptr);
  return status;
}

}  // namespace corvanta
