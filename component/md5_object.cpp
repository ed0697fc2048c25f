// SPDX-License-Identifier: MIT
#include "component/md5_object.h"

#include "component/dispatch.h"
#include "component/error_reporting.h"
#include "component/md5_members.h"
#include "component/type_library.h"
#include "operations/file_digest.h"
#include "operations/string_digest.h"

namespace corvanta {

namespace {

// A null BSTR counts as an empty text. SysStringLen reads the stored length, so a zero character
// inside the text does not end it.
TextView ViewOf(BSTR text) { return text == nullptr ? TextView() : TextView(text, SysStringLen(text)); }

// Stores a finished text result; the result stays null when memory runs out.
template <std::size_t N>
HRESULT StoreText(const ShortText<N>& text, BSTR* result) {
  BSTR stored = SysAllocStringLen(text.Data(), static_cast<UINT>(text.Length()));
  // SysAllocStringLen returns a non-null BSTR even for an empty text, so null here means only that
  // the allocation failed.
  if (stored == nullptr) {
    return ReportStatus(E_OUTOFMEMORY);
  }
  *result = stored;
  return S_OK;
}

// Runs a read-out or digest member whose result is a text.
template <typename Body>
HRESULT TextMember(BSTR* result, Body&& body) noexcept {
  if (result == nullptr) {
    return ReportStatus(E_POINTER);
  }
  *result = nullptr;
  // The body runs inside the guard, so an exception from the digest becomes a status. The result
  // was set to null beforehand, which leaves the caller nothing to free after a failure.
  return Md5Object::Run([&] { return StoreText(body(), result); });
}

}  // namespace

MemberTable Md5Object::Members() { return Md5Members(); }

HRESULT Md5Object::get_RegisterA(BSTR* result) {
  return TextMember(result, [&] { return digest_.RegisterA(); });
}

HRESULT Md5Object::get_RegisterB(BSTR* result) {
  return TextMember(result, [&] { return digest_.RegisterB(); });
}

HRESULT Md5Object::get_RegisterC(BSTR* result) {
  return TextMember(result, [&] { return digest_.RegisterC(); });
}

HRESULT Md5Object::get_RegisterD(BSTR* result) {
  return TextMember(result, [&] { return digest_.RegisterD(); });
}

HRESULT Md5Object::MD5(BSTR* SourceString, BSTR* result) {
  // Checked before TextMember, because the body dereferences SourceString. TextMember is not
  // reached on this path, so the result is cleared here.
  if (SourceString == nullptr) {
    if (result != nullptr) {
      *result = nullptr;
    }
    return ReportStatus(E_POINTER);
  }
  // The qualification is needed: inside this class a plain MD5 names the member itself, not the
  // function that takes the digest object.
  return TextMember(result, [&] { return corvanta::MD5(digest_, ViewOf(*SourceString)); });
}

HRESULT Md5Object::Md5_File(BSTR* InFile, BSTR* result) {
  if (InFile == nullptr) {
    if (result != nullptr) {
      *result = nullptr;
    }
    return ReportStatus(E_POINTER);
  }
  return TextMember(result, [&] { return corvanta::Md5_File(digest_, ViewOf(*InFile)); });
}

HRESULT Md5Object::GetValues(BSTR* result) {
  return TextMember(result, [&] { return digest_.GetValues(); });
}

HRESULT Md5Object::MD5Init() {
  return Md5Object::Run([&] {
    digest_.MD5Init();
    return S_OK;
  });
}

HRESULT Md5Object::MD5Final() {
  return Md5Object::Run([&] {
    digest_.MD5Final();
    return S_OK;
  });
}

HRESULT Md5Object::MD5Update(LONG* InputLen, SAFEARRAY** InputBuffer) {
  // Only the two pointers are checked. A null SAFEARRAY behind a valid InputBuffer goes on to
  // FromSafeArray.
  if (InputLen == nullptr || InputBuffer == nullptr) {
    return ReportStatus(E_POINTER);
  }
  return Md5Object::Run([&] {
    const std::int32_t length = *InputLen;
    digest_.MD5Update(length, ByteArray::FromSafeArray(*InputBuffer));
    return S_OK;
  });
}

// InputBuffer is the array itself, one level of pointer less than in MD5Update, and is not checked
// for null here. CallMD5Update comes here only after finding Variants() non-null.
HRESULT Md5Object::MD5UpdateFromVariants(LONG* InputLen, const SAFEARRAY* InputBuffer) noexcept {
  if (InputLen == nullptr) {
    return ReportStatus(E_POINTER);
  }
  return Md5Object::Run([&] {
    const std::int32_t length = *InputLen;
    // Elements are converted while the digest runs, so the conversion has to stay inside Run,
    // which turns anything thrown into a status.
    digest_.MD5Update(length, VariantArray::FromSafeArray(InputBuffer));
    return S_OK;
  });
}

HRESULT Md5Object::LongLeftRotate(LONG* value, LONG* Bits, LONG* result) {
  if (value == nullptr || Bits == nullptr || result == nullptr) {
    return ReportStatus(E_POINTER);
  }
  return Md5Object::Run([&] {
    // This compares addresses, not values: two separate variables that both hold 5 take the path
    // below.
    if (value == Bits) {
      // One variable for both: the count written back into Bits is the
      // value that the passes then rotate.
      Word shared = *value;
      const Word rotated = DigestObject::LongLeftRotate(shared, shared);
      *value = shared;
      *result = rotated;
      return S_OK;
    }
    // The rotation works on local copies, and the caller's variables are written only once it has
    // returned, so an exception leaves all three as they were.
    Word word = *value;
    std::int32_t bits = *Bits;
    const Word rotated = DigestObject::LongLeftRotate(word, bits);
    *value = word;
    *Bits = bits;
    *result = rotated;
    return S_OK;
  });
}

}  // namespace corvanta
