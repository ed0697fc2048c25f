// SPDX-License-Identifier: MIT
// Helpers for the client tests of the class Digest: owning variants, the
// arrays that callers pass (bytes and variants, of any lower bound), the
// digests of the standard's examples, a read-out of an object's state, and
// files written for a test in the prefix's folder of temporary files.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "client_support.h"
#include "component/digest_interface.h"

namespace corvanta::client {

// Owns one VARIANT.
class Variant {
 public:
  Variant() { VariantInit(&value_); }
  Variant(const Variant& other) : Variant() { VariantCopy(&value_, const_cast<VARIANT*>(&other.value_)); }
  Variant& operator=(const Variant& other) {
    if (this != &other) {
      VariantCopy(&value_, const_cast<VARIANT*>(&other.value_));
    }
    return *this;
  }
  ~Variant() { VariantClear(&value_); }

  const VARIANT& Get() const { return value_; }
  VARIANT* Out() {
    VariantClear(&value_);
    return &value_;
  }
  // The value itself, to set its parts in place.
  VARIANT* Mutable() { return &value_; }
  VARTYPE Type() const { return V_VT(&value_); }

 private:
  VARIANT value_;
};

Variant TextVariant(const std::wstring& text);
Variant LongVariant(LONG value);
Variant DoubleVariant(double value);
Variant NullVariant();
// A one-dimensional VT_UI1 array with the given lower bound.
Variant ByteArrayVariant(const std::vector<std::uint8_t>& bytes, LONG lowerBound = 0);
// A one-dimensional VT_VARIANT array of `elements` with the given lower bound.
Variant VariantArrayVariant(const std::vector<Variant>& elements, LONG lowerBound = 0);
// An array of variants holding each value as a VT_I4.
Variant NumberArrayVariant(const std::vector<LONG>& values, LONG lowerBound = 0);
// An array of variants holding each path as a text.
Variant TextArrayVariant(const std::vector<std::wstring>& texts, LONG lowerBound = 0);

// The bytes of a VT_UI1 array, and whether the variant is one.
bool BytesOfVariant(const VARIANT& value, std::vector<std::uint8_t>& bytes);

// Lower-case hexadecimal of bytes.
std::string Hex(const std::vector<std::uint8_t>& bytes);
std::string Upper(std::string text);
std::vector<std::uint8_t> Repeated(std::uint8_t byte, std::size_t count);
std::vector<std::uint8_t> Concatenated(std::vector<std::uint8_t> first, const std::vector<std::uint8_t>& second);

// The name "utf-8", for the Encoding that a late-bound caller leaves out
// and an early-bound one passes as the library's default.
BSTR Utf8();

// A new Digest object through the platform, by CLSID.
HRESULT CreateDigest(Ref<IDigest>& object);

// What an object shows of its state: TotalBytes, Bytes (empty for Empty)
// and Base64.
struct DigestState {
  double totalBytes = -1;
  bool bytesEmpty = false;
  std::vector<std::uint8_t> bytes;
  std::string base64;
  bool operator==(const DigestState&) const = default;
};
DigestState StateOf(IDigest& object);

// The status of a failed call, as a direct HRESULT or, through Invoke,
// inside the exception information.
constexpr bool IsRuntimeError(HRESULT hr, SCODE exception, int number) {
  return hr == RuntimeErrorStatus(number) || (hr == DISP_E_EXCEPTION && exception == RuntimeErrorStatus(number));
}

// The RFC 1321 examples.
struct TextVector {
  const char* text;
  const char* digest;
};
extern const std::vector<TextVector> kRfc1321Vectors;

// The RFC 2202 examples of HMAC-MD5.
struct HmacVector {
  std::vector<std::uint8_t> key;
  std::vector<std::uint8_t> message;
  const char* digest;
};
const std::vector<HmacVector>& Rfc2202Vectors();

// A folder of its own under the prefix's temporary files, removed with what
// it holds.
class ScratchFolder {
 public:
  ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

  const std::wstring& Path() const { return path_; }
  std::wstring PathOf(const std::wstring& name) const { return path_ + L"\\" + name; }
  // Writes a file of `bytes`.
  std::wstring Write(const std::wstring& name, const std::string& bytes);
  // A file of `size` bytes that are zero but for `tail` at its end, written
  // as a sparse file: only the tail takes space.
  std::wstring WriteSparse(const std::wstring& name, std::uint64_t size, const std::string& tail);

 private:
  std::wstring path_;
  std::vector<std::wstring> files_;
};

}  // namespace corvanta::client
