// SPDX-License-Identifier: MIT
#include "component/digest_class_object.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "component/digest_members.h"
#include "component/dispatch.h"
#include "component/error_reporting.h"
#include "component/runtime/file_stream.h"
#include "component/runtime/runtime_error.h"
#include "component/runtime/short_text.h"
#include "component/runtime/variable_reference.h"
#include "component/runtime/variant_array.h"
#include "component/type_library.h"
#include "operations/digest_formats.h"
#include "operations/hmac_md5.h"
#include "operations/standard_file_digest.h"
#include "operations/streamed_message.h"
#include "operations/text_encoding.h"

namespace corvanta {

namespace {

using Utf16Text = std::basic_string<OLECHAR>;

// A null BSTR counts as an empty text. The length comes from the BSTR's own prefix, so characters
// after an embedded null are kept.
TextView ViewOf(BSTR text) { return text == nullptr ? TextView() : TextView(text, SysStringLen(text)); }

// A text argument as its string holds it, an odd last byte too.
StringText StringTextOf(BSTR text) {
  StringText string{ViewOf(text), {}};
  const UINT bytes = text == nullptr ? 0 : SysStringByteLen(text);
  if (bytes % 2 != 0) {
    string.oddByte = reinterpret_cast<const std::uint8_t*>(text)[bytes - 1];
  }
  return string;
}

void Append(Utf16Text& text, std::string_view ascii) { text.append(ascii.begin(), ascii.end()); }

// The digits come out lowest first, so they are buffered and written backwards: -12 gives '-',
// then '2' and '1' are stored and appended as "12". Negating cannot overflow for the indexes
// passed here, each a 32-bit lower bound plus a 32-bit position.
void AppendNumber(Utf16Text& text, std::int64_t number) {
  if (number < 0) {
    text += OLECHAR{'-'};
    number = -number;
  }
  char digits[24];
  std::size_t length = 0;
  do {
    digits[length++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (length > 0) {
    text += static_cast<OLECHAR>(digits[--length]);
  }
}

// Raises `number` with the description "<number's description>: <argument> <reason>".
[[noreturn]] void RaiseArgumentError(ErrorNumber number, std::string_view argument, std::string_view reason) {
  throw ArgumentError(number, argument, reason);
}

// The same for one element of an array argument: "<argument>(<index>) <reason>".
[[noreturn]] void RaiseElementError(ErrorNumber number, std::string_view argument, std::int64_t index,
                                    std::string_view reason) {
  Utf16Text text;
  Append(text, RuntimeError::DescriptionOf(number));
  Append(text, ": ");
  Append(text, argument);
  Append(text, "(");
  AppendNumber(text, index);
  Append(text, ") ");
  Append(text, reason);
  Raise(number, std::move(text));
}

// Whether `error` is running out of memory with nothing yet said about what
// did not fit.
bool IsBareOutOfMemory(const RuntimeError& error) {
  // An error that already has a detailed description says what did not fit, so the wrappers below
  // let it pass unchanged.
  return error.Number() == ErrorNumber::OutOfMemory && error.DetailedDescription() == nullptr;
}

// Runs `work`, which makes room for what the argument `name` holds; running
// out of memory there is error 7 naming the argument.
template <typename Work>
decltype(auto) ReadingArgument(std::string_view name, Work&& work) {
  // An error raised in one handler is not caught by the handler beside it, so the new description
  // is not wrapped twice. If memory runs out even while that description is built, the
  // std::bad_alloc leaves from here and Member reports it as a plain error 7.
  try {
    return work();
  } catch (const std::bad_alloc&) {
    RaiseArgumentError(ErrorNumber::OutOfMemory, name, "does not fit in the memory left");
  } catch (const RuntimeError& error) {
    if (IsBareOutOfMemory(error)) {
      RaiseArgumentError(ErrorNumber::OutOfMemory, name, "does not fit in the memory left");
    }
    throw;
  }
}

constexpr std::string_view kNoMemoryForFile = "could not be read: no memory left for its buffer";

// The same for the file at `path`, which `work` reads.
template <typename Work>
decltype(auto) ReadingFile(TextView path, Work&& work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    RaiseFileFailure(ErrorNumber::OutOfMemory, path, kNoMemoryForFile);
  } catch (const RuntimeError& error) {
    if (IsBareOutOfMemory(error)) {
      RaiseFileFailure(ErrorNumber::OutOfMemory, path, kNoMemoryForFile);
    }
    // Failures of other kinds keep the number and description they were thrown with.
    throw;
  }
}

// The bytes of the text argument `name` in `encoding`.
EncodedText Encoded(BSTR text, TextEncoding encoding, std::string_view name) {
  return ReadingArgument(name, [&] { return EncodedText(StringTextOf(text), encoding, name); });
}

// The variant that an argument stands for: the end of a chain of
// references to variants (as script hosts pass their variables). Error 13
// for a chain without an end.
const VARIANT& ArgumentValue(const VARIANT& argument, std::string_view name) {
  const VARIANT* value = ReferredVariant(&argument);
  if (value == nullptr) {
    RaiseArgumentError(ErrorNumber::TypeMismatch, name, "refers to no value");
  }
  return *value;
}

// The array that a variant holds, by value or by reference, when its
// elements are of `elementType`; `found` says whether it holds one at all.
const SAFEARRAY* ArrayOf(const VARIANT& value, VARTYPE elementType, bool& found) {
  // `found` tells a variant holding a null array, which counts as an array without elements, from
  // one holding no such array; both return a null pointer. The element type must match exactly, so
  // callers ask once for each type they accept.
  found = false;
  if (value.vt == (VT_ARRAY | elementType)) {
    found = true;
    return value.parray;
  }
  if (value.vt == (VT_BYREF | VT_ARRAY | elementType) && value.pparray != nullptr) {
    found = true;
    return *value.pparray;
  }
  return nullptr;
}

// The bounds of a one-dimensional array argument (a null array has no
// elements): error 5 for an array of more dimensions, 13 for one whose
// elements are not of `elementBytes`.
struct ArrayShape {
  std::int32_t lowerBound = 0;
  std::uint32_t count = 0;
  // Points into the caller's array, not to a copy, so it holds only as long as the argument does.
  const void* data = nullptr;
};

ArrayShape ShapeOf(const SAFEARRAY* array, std::size_t elementBytes, std::string_view name) {
  ArrayShape shape;
  if (array == nullptr) {
    return shape;
  }
  // Only the first bound is read below, which describes the whole array only when there is one
  // dimension.
  if (array->cDims != 1) {
    RaiseArgumentError(ErrorNumber::InvalidProcedureCall, name, "is not an array of one dimension");
  }
  // The variant's type tag and the array's element size are separate fields. Callers cast the data
  // to a type of `elementBytes` and step through it, so a tag that disagrees with the size must
  // stop here.
  if (array->cbElements != elementBytes) {
    RaiseArgumentError(ErrorNumber::TypeMismatch, name, "is an array of elements of another size");
  }
  shape.lowerBound = array->rgsabound[0].lLbound;
  shape.count = array->rgsabound[0].cElements;
  shape.data = array->pvData;
  // An array of no elements may have no data; one that claims elements must have them, as the
  // callers read without another check.
  if (shape.count != 0 && shape.data == nullptr) {
    RaiseArgumentError(ErrorNumber::InvalidProcedureCall, name, "is an array without its data");
  }
  return shape;
}

// The bytes that a byte argument stands for: a byte array (read in place),
// an array of variants (each element a whole number 0 to 255, as MD5Update
// reads them), or Empty for no bytes.
class ArgumentBytes {
 public:
  ArgumentBytes(const VARIANT& argument, std::string_view name) {
    const VARIANT& value = ArgumentValue(argument, name);
    if (value.vt == VT_EMPTY) {
      return;
    }
    bool found = false;
    const SAFEARRAY* bytes = ArrayOf(value, VT_UI1, found);
    if (found) {
      const ArrayShape shape = ShapeOf(bytes, 1, name);
      // No copy is made: the span refers to the caller's array, which must outlive this object.
      // The members here meet that because their arguments last for the whole call.
      bytes_ = {static_cast<const std::uint8_t*>(shape.data), shape.count};
      return;
    }
    const SAFEARRAY* variants = ArrayOf(value, VT_VARIANT, found);
    if (found) {
      const ArrayShape shape = ShapeOf(variants, sizeof(VARIANT), name);
      // Sized once before the loop, so a lack of memory names the whole argument, and the span
      // taken afterwards stays valid because the vector does not grow again.
      ReadingArgument(name, [&] { converted_.resize(shape.count); });
      const auto* elements = static_cast<const VARIANT*>(shape.data);
      for (std::uint32_t i = 0; i < shape.count; ++i) {
        // Errors give the element's index as the caller counts it: with a lower bound of 1, the
        // third element is reported as 3. Widening to 64 bits first keeps the sum from
        // overflowing.
        converted_[i] = ElementByte(elements[i], name, std::int64_t{shape.lowerBound} + i);
      }
      bytes_ = converted_;
      return;
    }
    RaiseArgumentError(ErrorNumber::TypeMismatch, name, "is neither a byte array nor an array of numbers");
  }

  std::span<const std::uint8_t> Bytes() const { return bytes_; }

 private:
  // Converts one element and, for the two expected failures, replaces the error with one that
  // names the element: 256 is reported as outside 0 to 255. Other errors pass through as they are.
  static std::uint8_t ElementByte(const VARIANT& element, std::string_view name, std::int64_t index) {
    try {
      return VariantToByte(element);
    } catch (const RuntimeError& error) {
      if (error.Number() == ErrorNumber::Overflow) {
        RaiseElementError(ErrorNumber::Overflow, name, index, "is outside 0 to 255");
      }
      if (error.Number() == ErrorNumber::TypeMismatch) {
        RaiseElementError(ErrorNumber::TypeMismatch, name, index, "is no number");
      }
      throw;
    }
  }

  // Filled only for an array of variants. bytes_ may refer into it, so the object is used where it
  // was built and not copied.
  std::vector<std::uint8_t> converted_;
  std::span<const std::uint8_t> bytes_;
};

// The bytes of a key or message of Hmac: a text in `encoding`, or bytes as
// a byte argument gives them.
class TextOrBytes {
 public:
  TextOrBytes(const VARIANT& argument, std::string_view name, TextEncoding encoding) {
    const VARIANT& value = ArgumentValue(argument, name);
    if (value.vt == VT_BSTR || (value.vt == (VT_BYREF | VT_BSTR) && value.pbstrVal != nullptr)) {
      const StringText text = StringTextOf(value.vt == VT_BSTR ? value.bstrVal : *value.pbstrVal);
      ReadingArgument(name, [&] { text_.emplace(text, encoding, name); });
      bytes_ = text_->Bytes();
      return;
    }
    array_.emplace(argument, name);
    bytes_ = array_->Bytes();
  }

  std::span<const std::uint8_t> Bytes() const { return bytes_; }

 private:
  std::optional<EncodedText> text_;
  std::optional<ArgumentBytes> array_;
  std::span<const std::uint8_t> bytes_;
};

HRESULT NullPointer() { return ReportStatus(E_POINTER); }

// The caller owns the returned BSTR. An empty text gives an allocated empty string, so null can
// only mean that memory ran out.
BSTR AllocText(TextView text) {
  BSTR stored = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (stored == nullptr) {
    throw RuntimeError(ErrorNumber::OutOfMemory);
  }
  return stored;
}

// The paths of HashFiles' argument, read in place where each file's turn
// comes: an array of texts, or an array of variants that are each a text or
// a reference to one. Every element is checked before any file is read.
class ArgumentPaths {
 public:
  explicit ArgumentPaths(const VARIANT& argument) {
    const VARIANT& value = ArgumentValue(argument, kName);
    bool found = false;
    const SAFEARRAY* texts = ArrayOf(value, VT_BSTR, found);
    if (found) {
      shape_ = ShapeOf(texts, sizeof(BSTR), kName);
      return;
    }
    const SAFEARRAY* variants = ArrayOf(value, VT_VARIANT, found);
    if (!found) {
      RaiseArgumentError(ErrorNumber::TypeMismatch, kName, "is not an array of path texts");
    }
    shape_ = ShapeOf(variants, sizeof(VARIANT), kName);
    variants_ = true;
    for (std::uint32_t i = 0; i < shape_.count; ++i) {
      if (TextOf(VariantAt(i)) == nullptr) {
        RaiseElementError(ErrorNumber::TypeMismatch, kName, std::int64_t{shape_.lowerBound} + i, "is not a text");
      }
    }
  }

  const ArrayShape& Shape() const { return shape_; }

  TextView At(std::size_t i) const {
    if (!variants_) {
      return ViewOf(static_cast<const BSTR*>(shape_.data)[i]);
    }
    // Every element was found to be a text when the argument was read.
    const BSTR* text = TextOf(VariantAt(i));
    return text == nullptr ? TextView() : ViewOf(*text);
  }

 private:
  static constexpr std::string_view kName = "Paths";

  const VARIANT& VariantAt(std::size_t i) const { return static_cast<const VARIANT*>(shape_.data)[i]; }

  // The text that an element of an array of variants holds or refers to.
  static const BSTR* TextOf(const VARIANT& element) {
    const VARIANT* value = ReferredVariant(&element);
    if (value != nullptr && value->vt == VT_BSTR) {
      return &value->bstrVal;
    }
    if (value != nullptr && value->vt == (VT_BYREF | VT_BSTR) && value->pbstrVal != nullptr) {
      return value->pbstrVal;
    }
    return nullptr;
  }

  ArrayShape shape_;
  bool variants_ = false;
};

// HashFiles' result as it is made: an array of variants of the argument's
// bounds, whose element for each file becomes its digest text or Null as
// soon as the file's outcome is known, so that nothing else is kept of a
// file. A file that could not be digested for want of memory is no fault of
// the file's: the call fails as HashFile on it would.
class FileDigestsResult final : public ManyFiles {
 public:
  FileDigestsResult(const ArgumentPaths& paths, HexCase letters, std::uint64_t longest)
      : paths_(paths),
        letters_(letters),
        longest_(longest),
        array_(SafeArrayCreateVector(VT_VARIANT, paths.Shape().lowerBound, paths.Shape().count)) {
    if (array_ == nullptr) {
      throw RuntimeError(ErrorNumber::OutOfMemory);
    }
  }
  ~FileDigestsResult() override {
    if (array_ != nullptr) {
      SafeArrayDestroy(array_);
    }
  }
  FileDigestsResult(const FileDigestsResult&) = delete;
  FileDigestsResult& operator=(const FileDigestsResult&) = delete;

  std::size_t Count() const override { return paths_.Shape().count; }

  std::uint64_t Longest() const override { return longest_; }

  TextView PathAt(std::size_t place) const override { return paths_.At(place); }

  void Digested(std::size_t place, const Md5Bytes& digest) override {
    const HexDigestText hex = DigestHex(digest, letters_);
    VARIANT& element = ElementAt(place);
    element.bstrVal = AllocText(hex.View());
    element.vt = VT_BSTR;
  }

  void Failed(std::size_t place, const RuntimeError& error) override {
    if (IsBareOutOfMemory(error)) {
      RaiseFileFailure(ErrorNumber::OutOfMemory, paths_.At(place), kNoMemoryForFile);
    }
    if (error.Number() == ErrorNumber::OutOfMemory) {
      throw RuntimeError(error);
    }
    ElementAt(place).vt = VT_NULL;
  }

  // The array, which the caller owns from now on.
  SAFEARRAY* Release() { return std::exchange(array_, nullptr); }

 private:
  // The array's elements start Empty.
  VARIANT& ElementAt(std::size_t place) { return static_cast<VARIANT*>(array_->pvData)[place]; }

  const ArgumentPaths& paths_;
  HexCase letters_;
  std::uint64_t longest_;
  SAFEARRAY* array_;
};

// The most bytes of HashFilesUpTo's argument `Longest`: a number (or a
// text that spells one, or Empty as 0) that is whole and not negative, as
// a double holds it exactly; 2^53 or more takes files of any length. Error
// 13 for what is no number (Null, an object, an array), 5 for a fraction,
// a negative number or NaN.
std::uint64_t LongestBytes(const VARIANT& argument) {
  constexpr std::string_view kName = "Longest";
  const VARIANT& value = ArgumentValue(argument, kName);
  const auto type = static_cast<VARTYPE>(value.vt & ~VT_BYREF);
  if (!IsNumberOrText(type) && type != VT_EMPTY) {
    RaiseArgumentError(ErrorNumber::TypeMismatch, kName, "is not a number of bytes");
  }
  VARIANT number;
  VariantInit(&number);
  // The platform's VariantChangeType takes a non-const source.
  const HRESULT hr = VariantChangeType(&number, const_cast<VARIANT*>(&value), 0, VT_R8);
  if (hr == E_OUTOFMEMORY) {
    RaiseArgumentError(ErrorNumber::OutOfMemory, kName, "does not fit in the memory left");
  }
  if (FAILED(hr) && hr != DISP_E_OVERFLOW) {
    RaiseArgumentError(ErrorNumber::TypeMismatch, kName, "is not a number of bytes");
  }
  // Only a decimal or a text beyond a double's range overflows: no limit.
  const double bytes = FAILED(hr) ? HUGE_VAL : number.dblVal;
  if (!(bytes >= 0) || std::floor(bytes) != bytes) {
    RaiseArgumentError(ErrorNumber::InvalidProcedureCall, kName, "is not a whole number of bytes, 0 or more");
  }
  constexpr double kExactLimit = 9007199254740992.0;  // 2^53
  return bytes >= kExactLimit ? kAnyLength : static_cast<std::uint64_t>(bytes);
}

}  // namespace

MemberTable DigestClassObject::Members() { return DigestMembers(); }

// The order matters: AllocText may throw, and as last_ is set only afterwards, a failed call
// leaves the previous digest for get_Bytes and get_Base64.
HRESULT DigestClassObject::ReturnDigest(const Md5Bytes& digest, BSTR* result) {
  const HexDigestText hex = DigestHex(digest, uppercase_ ? HexCase::Upper : HexCase::Lower);
  *result = AllocText(hex.View());
  last_ = digest;
  return S_OK;
}

HRESULT DigestClassObject::HashText(BSTR Text, BSTR Encoding, BSTR* result) {
  if (result == nullptr) {
    return NullPointer();
  }
  *result = nullptr;
  return RunDigestMember([&] {
    const EncodedText text = Encoded(Text, EncodingNamed(ViewOf(Encoding), "Encoding"), "Text");
    return ReturnDigest(StandardDigestOf(text.Bytes()), result);
  });
}

HRESULT DigestClassObject::HashBytes(VARIANT Bytes, BSTR* result) {
  if (result == nullptr) {
    return NullPointer();
  }
  *result = nullptr;
  return RunDigestMember([&] {
    const ArgumentBytes bytes(Bytes, "Bytes");
    return ReturnDigest(StandardDigestOf(bytes.Bytes()), result);
  });
}

HRESULT DigestClassObject::HashFile(BSTR Path, BSTR* result) {
  if (result == nullptr) {
    return NullPointer();
  }
  *result = nullptr;
  return RunDigestMember([&] {
    const TextView path = ViewOf(Path);
    return ReturnDigest(ReadingFile(path, [path] { return StandardFileDigest(path); }), result);
  });
}

HRESULT DigestClassObject::Reset() {
  return RunDigestMember([&] {
    message_.Reset();
    return S_OK;
  });
}

HRESULT DigestClassObject::Update(VARIANT Bytes) {
  return RunDigestMember([&] {
    const ArgumentBytes bytes(Bytes, "Bytes");
    message_.AddBytes(bytes.Bytes());
    return S_OK;
  });
}

HRESULT DigestClassObject::UpdateText(BSTR Text, BSTR Encoding) {
  return RunDigestMember([&] {
    const TextEncoding encoding = EncodingNamed(ViewOf(Encoding), "Encoding");
    ReadingArgument("Text", [&] { message_.AddText(StringTextOf(Text), encoding, "Text"); });
    return S_OK;
  });
}

HRESULT DigestClassObject::Finish(BSTR* result) {
  if (result == nullptr) {
    return NullPointer();
  }
  *result = nullptr;
  return RunDigestMember([&] {
    // The streamed message ends only once the result is in place.
    StreamedMessage finished = message_;
    const HRESULT hr = ReturnDigest(finished.Finish(), result);
    message_ = finished;
    return hr;
  });
}

HRESULT DigestClassObject::Hmac(VARIANT Key, VARIANT Message, BSTR Encoding, BSTR* result) {
  if (result == nullptr) {
    return NullPointer();
  }
  *result = nullptr;
  return RunDigestMember([&] {
    const TextEncoding encoding = EncodingNamed(ViewOf(Encoding), "Encoding");
    const TextOrBytes key(Key, "Key", encoding);
    const TextOrBytes message(Message, "Message", encoding);
    return ReturnDigest(HmacMd5(key.Bytes(), message.Bytes()), result);
  });
}

HRESULT DigestClassObject::get_Bytes(VARIANT* result) {
  if (result == nullptr) {
    return NullPointer();
  }
  VariantInit(result);
  return RunDigestMember([&] {
    if (!last_) {
      return S_OK;
    }
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(last_->size()));
    if (array == nullptr) {
      throw RuntimeError(ErrorNumber::OutOfMemory);
    }
    std::memcpy(array->pvData, last_->data(), last_->size());
    result->vt = VT_ARRAY | VT_UI1;
    result->parray = array;
    return S_OK;
  });
}

HRESULT DigestClassObject::get_Base64(BSTR* result) {
  if (result == nullptr) {
    return NullPointer();
  }
  *result = nullptr;
  return RunDigestMember([&] {
    *result = last_ ? AllocText(DigestBase64(*last_).View()) : AllocText(TextView());
    return S_OK;
  });
}

HRESULT DigestClassObject::get_Uppercase(VARIANT_BOOL* result) {
  if (result == nullptr) {
    return NullPointer();
  }
  *result = uppercase_ ? VARIANT_TRUE : VARIANT_FALSE;
  return ReportStatus(S_OK);
}

HRESULT DigestClassObject::put_Uppercase(VARIANT_BOOL value) {
  // A value other than 0 turns it on, so 1 works as well as VARIANT_TRUE, which is -1. It affects
  // later results only; the stored digest is bytes and has no letter case.
  uppercase_ = value != VARIANT_FALSE;
  return ReportStatus(S_OK);
}

HRESULT DigestClassObject::get_TotalBytes(double* result) {
  if (result == nullptr) {
    return NullPointer();
  }
  // Exact up to 2^53 bytes, far beyond any message that can be streamed.
  *result = static_cast<double>(message_.TotalBytes());
  return ReportStatus(S_OK);
}

HRESULT DigestClassObject::FileDigests(const VARIANT& paths, const VARIANT* longest, VARIANT* result) {
  const ArgumentPaths files(paths);
  const std::uint64_t most = longest == nullptr ? kAnyLength : LongestBytes(*longest);
  FileDigestsResult digests(files, uppercase_ ? HexCase::Upper : HexCase::Lower, most);
  ReadingArgument("Paths", [&] { StandardFileDigests(digests); });
  result->vt = VT_ARRAY | VT_VARIANT;
  result->parray = digests.Release();
  return S_OK;
}

HRESULT DigestClassObject::HashFiles(VARIANT Paths, VARIANT* result) {
  if (result == nullptr) {
    return NullPointer();
  }
  VariantInit(result);
  return RunDigestMember([&] { return FileDigests(Paths, nullptr, result); });
}

HRESULT DigestClassObject::HashFilesUpTo(VARIANT Paths, VARIANT Longest, VARIANT* result) {
  if (result == nullptr) {
    return NullPointer();
  }
  VariantInit(result);
  return RunDigestMember([&] { return FileDigests(Paths, &Longest, result); }, kDigest2ErrorOrigin);
}

}  // namespace corvanta
