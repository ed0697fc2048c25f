// SPDX-License-Identifier: MIT
// The calls of IDigest that the client makes on an object of the class
// Digest (--standard), and HashFiles for the batches of files of either
// class: through the vtable, or by name through IDispatch.
#include <cstring>

#include "module_digest_client.h"

namespace corvanta::cli {

namespace {

// A VARIANT that owns what it holds until it is cleared.
class OwnedVariant {
 public:
  explicit OwnedVariant(const ModuleApi& api) : api_(api) { api_.InitVariant(&value_); }
  ~OwnedVariant() { api_.ClearVariant(&value_); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;

  VARIANT* Get() { return &value_; }

 private:
  const ModuleApi& api_;
  VARIANT value_;
};

}  // namespace

CallStatus ModuleDigestClient::HashText(TextView text, TextView encoding, std::string& digest) {
  if (digest_ == nullptr) {
    return NotOfClass("Digest");
  }
  OwnedVariant textValue(api_);
  OwnedVariant encodingValue(api_);
  textValue.Get()->bstrVal = api_.AllocString(text.data(), static_cast<UINT>(text.size()));
  encodingValue.Get()->bstrVal = api_.AllocString(encoding.data(), static_cast<UINT>(encoding.size()));
  // Only a text that is not empty needs memory: the null BSTR is the empty text.
  if ((textValue.Get()->bstrVal == nullptr && !text.empty()) ||
      (encodingValue.Get()->bstrVal == nullptr && !encoding.empty())) {
    api_.FreeString(textValue.Get()->bstrVal);
    api_.FreeString(encodingValue.Get()->bstrVal);
    return {7, "Out of memory"};
  }
  textValue.Get()->vt = VT_BSTR;
  encodingValue.Get()->vt = VT_BSTR;
  if (binding_ == Binding::Vtable) {
    BSTR result = nullptr;
    CallStatus status = StatusOf(digest_->HashText(textValue.Get()->bstrVal, encodingValue.Get()->bstrVal, &result));
    digest = Ascii(result);
    api_.FreeString(result);
    return status;
  }
  VARIANT arguments[2] = {*textValue.Get(), *encodingValue.Get()};
  OwnedVariant result(api_);
  CallStatus status = Invoke(OLESTR("HashText"), DISPATCH_METHOD, arguments, result.Get());
  digest = result.Get()->vt == VT_BSTR ? Ascii(result.Get()->bstrVal) : std::string();
  return status;
}

CallStatus ModuleDigestClient::HashFile(TextView path, std::string& digest) {
  if (digest_ == nullptr) {
    return NotOfClass("Digest");
  }
  OwnedVariant pathValue(api_);
  pathValue.Get()->bstrVal = api_.AllocString(path.data(), static_cast<UINT>(path.size()));
  if (pathValue.Get()->bstrVal == nullptr && !path.empty()) {
    return {7, "Out of memory"};
  }
  pathValue.Get()->vt = VT_BSTR;
  if (binding_ == Binding::Vtable) {
    BSTR result = nullptr;
    CallStatus status = StatusOf(digest_->HashFile(pathValue.Get()->bstrVal, &result));
    digest = Ascii(result);
    api_.FreeString(result);
    return status;
  }
  OwnedVariant result(api_);
  CallStatus status = Invoke(OLESTR("HashFile"), DISPATCH_METHOD, std::span<VARIANT>(pathValue.Get(), 1), result.Get());
  digest = result.Get()->vt == VT_BSTR ? Ascii(result.Get()->bstrVal) : std::string();
  return status;
}

CallStatus ModuleDigestClient::Reset() {
  if (digest_ == nullptr) {
    return NotOfClass("Digest");
  }
  if (binding_ == Binding::Vtable) {
    return StatusOf(digest_->Reset());
  }
  return Invoke(OLESTR("Reset"), DISPATCH_METHOD, {}, nullptr);
}

CallStatus ModuleDigestClient::Update(std::span<const std::uint8_t> bytes) {
  if (digest_ == nullptr) {
    return NotOfClass("Digest");
  }
  SAFEARRAY* array = api_.CreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  if (array == nullptr) {
    return {7, "Out of memory"};
  }
  if (!bytes.empty()) {
    std::memcpy(array->pvData, bytes.data(), bytes.size());
  }
  OwnedVariant value(api_);
  value.Get()->vt = VT_ARRAY | VT_UI1;
  value.Get()->parray = array;
  if (binding_ == Binding::Vtable) {
    return StatusOf(digest_->Update(*value.Get()));
  }
  return Invoke(OLESTR("Update"), DISPATCH_METHOD, std::span<VARIANT>(value.Get(), 1), nullptr);
}

CallStatus ModuleDigestClient::Finish(std::string& digest) {
  if (digest_ == nullptr) {
    return NotOfClass("Digest");
  }
  if (binding_ == Binding::Vtable) {
    BSTR result = nullptr;
    CallStatus status = StatusOf(digest_->Finish(&result));
    digest = Ascii(result);
    api_.FreeString(result);
    return status;
  }
  OwnedVariant result(api_);
  CallStatus status = Invoke(OLESTR("Finish"), DISPATCH_METHOD, {}, result.Get());
  digest = result.Get()->vt == VT_BSTR ? Ascii(result.Get()->bstrVal) : std::string();
  return status;
}

CallStatus ModuleDigestClient::HashFiles(std::span<const TextView> paths, std::vector<std::string>& digests) {
  digests.clear();
  if (digest_ == nullptr && filesDigest_ == nullptr) {
    filesDigest_ = classObject_.NewDigestObject();
    if (filesDigest_ == nullptr) {
      return {429, "the module has no class Digest"};
    }
  }
  IDigest* const target = digest_ != nullptr ? digest_ : filesDigest_;
  // The paths as a vector of texts, which the array owns.
  SAFEARRAY* array = api_.CreateVector(VT_BSTR, 0, static_cast<ULONG>(paths.size()));
  if (array == nullptr) {
    return {7, "Out of memory"};
  }
  auto* elements = static_cast<BSTR*>(array->pvData);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    elements[i] = api_.AllocString(paths[i].data(), static_cast<UINT>(paths[i].size()));
    // The null BSTR is the empty text.
    if (elements[i] == nullptr && !paths[i].empty()) {
      api_.DestroyArray(array);
      return {7, "Out of memory"};
    }
  }
  VARIANT argument;
  api_.InitVariant(&argument);
  argument.vt = VT_ARRAY | VT_BSTR;
  argument.parray = array;
  VARIANT result;
  api_.InitVariant(&result);
  CallStatus status = binding_ == Binding::Vtable ? StatusOf(target->HashFiles(argument, &result))
                                                  : Invoke(target, OLESTR("HashFiles"), DISPATCH_METHOD,
                                                           std::span<VARIANT>(&argument, 1), &result);
  if (!status.Failed()) {
    if (result.vt != (VT_ARRAY | VT_VARIANT) || result.parray == nullptr ||
        result.parray->rgsabound[0].cElements != paths.size()) {
      status = {13, "HashFiles gave no list of the paths' digests"};
    } else {
      const auto* values = static_cast<const VARIANT*>(result.parray->pvData);
      digests.reserve(paths.size());
      for (std::size_t i = 0; i < paths.size(); ++i) {
        digests.push_back(values[i].vt == VT_BSTR ? Ascii(values[i].bstrVal) : std::string());
      }
    }
  }
  api_.ClearVariant(&result);
  api_.ClearVariant(&argument);
  return status;
}

}  // namespace corvanta::cli
