// SPDX-License-Identifier: MIT
// The calls of IDigest that the client makes on an object of the class
// Digest (--standard), and HashFiles or IDigest2's HashFilesUpTo for the
// batches of files of either class: through the vtable, or by name through
// IDispatch.
#include <cstdint>
#include <cstring>

#include "component/identifiers.h"
#include "module_digest_client.h"

namespace corvanta::cli {

// Works only on an object of the class Digest: for a client of the class MD5 `digest_` is null and
// the call ends as an error before any text is copied. The other IDigest members below open with
// the same test.
CallStatus ModuleDigestClient::HashText(TextView text, TextView encoding, std::string& digest) {
  if (digest_ == nullptr) {
    return NotOfClass("Digest");
  }
  OwnedVariant arguments[2] = {OwnedVariant(api_), OwnedVariant(api_)};
  if (!HoldText(arguments[0], text) || !HoldText(arguments[1], encoding)) {
    return OutOfMemory();
  }
  // The call by name needs its arguments as adjacent VARIANTs. These are plain copies that share
  // the strings of `arguments`, so they must not be cleared and must not outlive it.
  VARIANT values[2] = {*arguments[0].Get(), *arguments[1].Get()};
  return TextCall([&](BSTR* result) { return digest_->HashText(values[0].bstrVal, values[1].bstrVal, result); },
                  OLESTR("HashText"), DISPATCH_METHOD, values, digest);
}

CallStatus ModuleDigestClient::HashFile(TextView path, std::string& digest) {
  if (digest_ == nullptr) {
    return NotOfClass("Digest");
  }
  OwnedVariant argument(api_);
  if (!HoldText(argument, path)) {
    return OutOfMemory();
  }
  return TextCall([&](BSTR* result) { return digest_->HashFile(argument.Get()->bstrVal, result); }, OLESTR("HashFile"),
                  DISPATCH_METHOD, std::span<VARIANT>(argument.Get(), 1), digest);
}

CallStatus ModuleDigestClient::Reset() {
  if (digest_ == nullptr) {
    return NotOfClass("Digest");
  }
  return Call([&] { return digest_->Reset(); }, OLESTR("Reset"), {});
}

CallStatus ModuleDigestClient::Update(std::span<const std::uint8_t> bytes) {
  if (digest_ == nullptr) {
    return NotOfClass("Digest");
  }
  OwnedVariant value(api_);
  value.Get()->parray = ByteVector(bytes);
  if (value.Get()->parray == nullptr) {
    return OutOfMemory();
  }
  // The type is set last: until the array exists the variant stays empty, so the return above
  // leaves nothing in it to free.
  value.Get()->vt = VT_ARRAY | VT_UI1;
  return Call([&] { return digest_->Update(*value.Get()); }, OLESTR("Update"), std::span<VARIANT>(value.Get(), 1));
}

CallStatus ModuleDigestClient::Finish(std::string& digest) {
  if (digest_ == nullptr) {
    return NotOfClass("Digest");
  }
  return TextCall([&](BSTR* result) { return digest_->Finish(result); }, OLESTR("Finish"), DISPATCH_METHOD, {}, digest);
}

CallStatus ModuleDigestClient::HashFiles(std::span<const TextView> paths, std::vector<std::string>& digests) {
  return FileDigests(paths, nullptr, digests);
}

CallStatus ModuleDigestClient::HashFilesUpTo(std::span<const TextView> paths, std::uint64_t longest,
                                             std::vector<std::string>& digests) {
  return FileDigests(paths, &longest, digests);
}

// Makes the digests of all paths in one call: HashFiles when `longest` is null, else HashFilesUpTo
// with that limit. After success `digests` has one entry for each path, in the same order, empty
// where the component gave no text; after a failed call it is empty.
CallStatus ModuleDigestClient::FileDigests(std::span<const TextView> paths, const std::uint64_t* longest,
                                           std::vector<std::string>& digests) {
  digests.clear();
  if (digest_ == nullptr && filesDigest_ == nullptr) {
    // A client of the class MD5 has no IDigest of its own, so it makes a Digest object at its
    // first batch and keeps it for later ones; the destructor releases it.
    filesDigest_ = classObject_.NewDigestObject();
    if (filesDigest_ == nullptr) {
      return {429, "the module has no class Digest"};
    }
  }
  IDigest* const target = digest_ != nullptr ? digest_ : filesDigest_;
  if (longest != nullptr && binding_ == Binding::Vtable) {
    if (!askedForDigest2_) {
      // Set before the query, so that a component without IDigest2 is asked once and later calls
      // go straight to the error below. One answer is enough because `target` is the same object
      // on each call. A call by name needs no such pointer.
      askedForDigest2_ = true;
      if (FAILED(target->QueryInterface(IID_IDigest2, reinterpret_cast<void**>(&filesDigest2_)))) {
        filesDigest2_ = nullptr;
      }
    }
    if (filesDigest2_ == nullptr) {
      return {438, "the module's class Digest has no HashFilesUpTo"};
    }
  }
  // The paths as a vector of texts, which the array owns.
  SAFEARRAY* array = api_.CreateVector(VT_BSTR, 0, static_cast<ULONG>(paths.size()));
  if (array == nullptr) {
    return OutOfMemory();
  }
  auto* elements = static_cast<BSTR*>(array->pvData);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    elements[i] = api_.AllocString(paths[i].data(), static_cast<UINT>(paths[i].size()));
    // The null BSTR is the empty text.
    if (elements[i] == nullptr && !paths[i].empty()) {
      // Destroying the array also frees the strings stored in it so far; the elements not reached
      // yet are still null.
      api_.DestroyArray(array);
      return OutOfMemory();
    }
  }
  VARIANT arguments[2];
  api_.InitVariant(&arguments[0]);
  api_.InitVariant(&arguments[1]);
  // From here the variant holds the array, and clearing the variant at the end frees the array
  // with its strings.
  arguments[0].vt = VT_ARRAY | VT_BSTR;
  arguments[0].parray = array;
  VARIANT result;
  api_.InitVariant(&result);
  CallStatus status;
  if (longest == nullptr) {
    status = binding_ == Binding::Vtable
                 ? StatusOf(target->HashFiles(arguments[0], &result))
                 : Invoke(target, OLESTR("HashFiles"), DISPATCH_METHOD, std::span<VARIANT>(arguments, 1), &result);
  } else {
    // A double holds every length up to 2^53 exactly.
    arguments[1].vt = VT_R8;
    arguments[1].dblVal = static_cast<double>(*longest);
    if (binding_ == Binding::Vtable) {
      status = StatusOf(filesDigest2_->HashFilesUpTo(arguments[0], arguments[1], &result));
    } else {
      status = Invoke(target, OLESTR("HashFilesUpTo"), DISPATCH_METHOD, std::span<VARIANT>(arguments, 2), &result);
      // Invoke hands back a failed name lookup with the whole status as its number, so an unknown
      // name can be told apart here. It then gives the same error as the missing interface does
      // through the vtable.
      if (status.number == static_cast<std::int32_t>(DISP_E_UNKNOWNNAME)) {
        status = {438, "the module's class Digest has no HashFilesUpTo"};
      }
    }
  }
  if (!status.Failed()) {
    // The loop below reads `pvData` as VARIANTs, one for each path, so both the element type and
    // the count must be right before it starts; a shorter list would be read past its end.
    if (result.vt != (VT_ARRAY | VT_VARIANT) || result.parray == nullptr ||
        result.parray->rgsabound[0].cElements != paths.size()) {
      status = {13, "HashFiles gave no list of the paths' digests"};
    } else {
      const auto* values = static_cast<const VARIANT*>(result.parray->pvData);
      digests.reserve(paths.size());
      for (std::size_t i = 0; i < paths.size(); ++i) {
        // An element that is not a text still adds an entry, an empty one, so that digests[i]
        // keeps belonging to paths[i].
        digests.push_back(values[i].vt == VT_BSTR ? Ascii(values[i].bstrVal) : std::string());
      }
    }
  }
  // Both are cleared whether or not the call succeeded. The limit in `arguments[1]` is a plain
  // number that owns nothing, so it needs no clearing.
  api_.ClearVariant(&result);
  api_.ClearVariant(&arguments[0]);
  return status;
}

}  // namespace corvanta::cli
