// SPDX-License-Identifier: MIT
#include "digest_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace corvanta::client {

// Builds the values that the Digest tests pass to COM calls and reads back what the object
// returns. A builder takes the storage of an empty Variant through Out and writes the type tag and
// the payload there, so the Variant's destructor frees the string or array. The number and text
// arrays wrap their elements as variants first and leave the rest to VariantArrayVariant. StateOf
// condenses an object into a comparable value, the two tables pair inputs with expected digests,
// and ScratchFolder keeps a list of its files for its destructor to delete.
Variant TextVariant(const std::wstring& text) {
  Variant value;
  VARIANT* out = value.Out();
  V_VT(out) = VT_BSTR;
  // The length is passed along, so a null character inside the text does not cut it short.
  V_BSTR(out) = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return value;
}

Variant LongVariant(LONG number) {
  Variant value;
  VARIANT* out = value.Out();
  V_VT(out) = VT_I4;
  V_I4(out) = number;
  return value;
}

Variant DoubleVariant(double number) {
  Variant value;
  VARIANT* out = value.Out();
  V_VT(out) = VT_R8;
  V_R8(out) = number;
  return value;
}

Variant NullVariant() {
  Variant value;
  V_VT(value.Out()) = VT_NULL;
  return value;
}

Variant ByteArrayVariant(const std::vector<std::uint8_t>& bytes, LONG lowerBound) {
  Variant value;
  // A bound is a count and a first index, not a last one: three bytes with lowerBound 1 get the
  // indices 1 to 3. An empty vector gives an array of zero elements, not a null array.
  SAFEARRAYBOUND bound{static_cast<ULONG>(bytes.size()), lowerBound};
  SAFEARRAY* array = SafeArrayCreate(VT_UI1, 1, &bound);
  // The data pointer of an empty vector may be null, which memcpy does not allow even for zero
  // bytes.
  if (array != nullptr && !bytes.empty()) {
    std::memcpy(array->pvData, bytes.data(), bytes.size());
  }
  VARIANT* out = value.Out();
  V_VT(out) = VT_ARRAY | VT_UI1;
  V_ARRAY(out) = array;
  return value;
}

Variant VariantArrayVariant(const std::vector<Variant>& elements, LONG lowerBound) {
  Variant value;
  SAFEARRAYBOUND bound{static_cast<ULONG>(elements.size()), lowerBound};
  SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 1, &bound);
  for (std::size_t i = 0; array != nullptr && i < elements.size(); ++i) {
    LONG index = lowerBound + static_cast<LONG>(i);
    // SafeArrayPutElement stores a copy, strings included, so `elements` and the array each free
    // their own. With lowerBound 1, element 0 goes to index 1.
    SafeArrayPutElement(array, &index, const_cast<VARIANT*>(&elements[i].Get()));
  }
  VARIANT* out = value.Out();
  V_VT(out) = VT_ARRAY | VT_VARIANT;
  V_ARRAY(out) = array;
  return value;
}

Variant NumberArrayVariant(const std::vector<LONG>& values, LONG lowerBound) {
  std::vector<Variant> elements;
  for (LONG number : values) {
    elements.push_back(LongVariant(number));
  }
  return VariantArrayVariant(elements, lowerBound);
}

Variant TextArrayVariant(const std::vector<std::wstring>& texts, LONG lowerBound) {
  std::vector<Variant> elements;
  for (const std::wstring& text : texts) {
    elements.push_back(TextVariant(text));
  }
  return VariantArrayVariant(elements, lowerBound);
}

bool BytesOfVariant(const VARIANT& value, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  // The order matters: the tag says whether the array pointer may be read, and the pointer must be
  // there before its dimensions are asked for.
  if (V_VT(&value) != (VT_ARRAY | VT_UI1) || V_ARRAY(&value) == nullptr || SafeArrayGetDim(V_ARRAY(&value)) != 1) {
    return false;
  }
  SAFEARRAY* array = V_ARRAY(&value);
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  const auto* data = static_cast<const std::uint8_t*>(array->pvData);
  // The upper bound is inclusive: bounds 1 and 3 give 3 - 1 + 1 = 3 bytes, and an empty array,
  // with upper one below lower, gives 0. pvData already points at the element of the lowest index,
  // so `lower` is not added to it.
  bytes.assign(data, data + (upper - lower + 1));
  return true;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : bytes) {
    // High half first: 0x1f becomes "1", then "f".
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 15]);
  }
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    // The range is tested by hand so that the result does not depend on the locale; digits pass
    // unchanged.
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

std::vector<std::uint8_t> Repeated(std::uint8_t byte, std::size_t count) {
  return std::vector<std::uint8_t>(count, byte);
}

std::vector<std::uint8_t> Concatenated(std::vector<std::uint8_t> first, const std::vector<std::uint8_t>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

BSTR Utf8() {
  // The static object keeps ownership of the string for later calls, so callers must not free it.
  static const Bstr name(L"utf-8");
  return name.Get();
}

HRESULT CreateDigest(Ref<IDigest>& object) {
  return CoCreateInstance(CLSID_Digest, nullptr, CLSCTX_INPROC_SERVER, IID_IDigest, object.OutVoid());
}

DigestState StateOf(IDigest& object) {
  DigestState state;
  EXPECT_EQ(object.get_TotalBytes(&state.totalBytes), S_OK);
  Variant bytes;
  EXPECT_EQ(object.get_Bytes(bytes.Out()), S_OK);
  // An empty variant and an array of zero bytes both leave state.bytes empty; this flag keeps them
  // apart when two states are compared.
  state.bytesEmpty = bytes.Type() == VT_EMPTY;
  if (!state.bytesEmpty) {
    EXPECT_TRUE(BytesOfVariant(bytes.Get(), state.bytes)) << "Bytes is of type " << bytes.Type();
  }
  Bstr base64;
  EXPECT_EQ(object.get_Base64(base64.Out()), S_OK);
  state.base64 = Ascii(base64);
  return state;
}

const std::vector<TextVector> kRfc1321Vectors = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

const std::vector<HmacVector>& Rfc2202Vectors() {
  static const std::vector<HmacVector> vectors = [] {
    std::vector<std::uint8_t> counting;
    for (std::uint8_t b = 1; b <= 25; ++b) {
      counting.push_back(b);
    }
    // The 80-byte keys exceed MD5's block of 64 bytes, so HMAC hashes them before use.
    return std::vector<HmacVector>{
        {Repeated(0x0b, 16), BytesOf("Hi There"), "9294727a3638bb1c13f48ef8158bfc9d"},
        {BytesOf("Jefe"), BytesOf("what do ya want for nothing?"), "750c783e6ab0b503eaa86e310a5db738"},
        {Repeated(0xaa, 16), Repeated(0xdd, 50), "56be34521d144c88dbb8c733f0e8b3f6"},
        {counting, Repeated(0xcd, 50), "697eaf0aca3a3aea3a75164746ffaa79"},
        {Repeated(0x0c, 16), BytesOf("Test With Truncation"), "56461ef2342edc00f9bab995690efd4c"},
        {Repeated(0xaa, 80), BytesOf("Test Using Larger Than Block-Size Key - Hash Key First"),
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
        {Repeated(0xaa, 80), BytesOf("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
         "6f630fad67cda0ee1fb1f562db3aa53e"},
    };
  }();
  return vectors;
}

ScratchFolder::ScratchFolder() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  wchar_t name[MAX_PATH] = {};
  GetTempFileNameW(temp, L"cvd", 0, name);  // a unique name, made as a file
  // The file has to go before a folder can take its name.
  DeleteFileW(name);
  path_ = name;
  if (!CreateDirectoryW(path_.c_str(), nullptr)) {
    ADD_FAILURE() << "cannot make the folder " << Ascii(path_);
  }
}

// RemoveDirectoryW removes only an empty folder, so the files go first. A file that a test makes
// itself through PathOf is not in files_ and would keep the folder in place.
ScratchFolder::~ScratchFolder() {
  for (const std::wstring& file : files_) {
    DeleteFileW(file.c_str());
  }
  RemoveDirectoryW(path_.c_str());
}

std::wstring ScratchFolder::Write(const std::wstring& name, const std::string& bytes) {
  const std::wstring path = PathOf(name);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "cannot write " << Ascii(path);
    return path;
  }
  // Listed before the write, so the destructor deletes the file even if writing fails.
  files_.push_back(path);
  DWORD written = 0;
  if (!bytes.empty()) {
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
  CloseHandle(file);
  return path;
}

std::wstring ScratchFolder::WriteSparse(const std::wstring& name, std::uint64_t size, const std::string& tail) {
  const std::wstring path = PathOf(name);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "cannot write " << Ascii(path);
    return path;
  }
  files_.push_back(path);
  DWORD returned = 0;
  // This has to precede the write below, or the skipped range could take real space on the disk.
  DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
  LARGE_INTEGER at;
  // `size` must be at least the length of the tail, and the tail must not be empty, since writing
  // it is what gives the file its length. For size 5000000000 and tail "abc" the write starts at
  // 4999999997 and ends at size.
  at.QuadPart = static_cast<LONGLONG>(size - tail.size());
  DWORD written = 0;
  if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN) ||
      !WriteFile(file, tail.data(), static_cast<DWORD>(tail.size()), &written, nullptr) || written != tail.size()) {
    ADD_FAILURE() << "cannot write the end of " << Ascii(path) << ": error " << GetLastError();
  }
  CloseHandle(file);
  return path;
}

}  // namespace corvanta::client
