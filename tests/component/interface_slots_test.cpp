// SPDX-License-Identifier: MIT
// The C++ declarations of _MD5 and IDigest against their member tables:
// every row, called through the vtable slot that the row names with the
// parameter types that the row gives, runs the body of the member that the
// row names. The tables follow the IDL (member_table_test.cpp), so a member
// declared in md5_interface.h or digest_interface.h in another place than
// in the IDL fails here.
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "component/digest_interface.h"
#include "component/digest_members.h"
#include "component/md5_interface.h"
#include "component/md5_members.h"
#include "component/member_table.h"

namespace corvanta::testing {
namespace {

// The IUnknown and IDispatch of an implementation of `Interface` whose
// every body records its member's name in `ran`.
template <typename Interface>
class Recording : public Interface {
 public:
  Recording() = default;
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  std::string ran;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override { return Ran("QueryInterface", object); }
  ULONG STDMETHODCALLTYPE AddRef() override { return Ran("AddRef"); }
  ULONG STDMETHODCALLTYPE Release() override { return Ran("Release"); }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return Ran("GetTypeInfoCount"); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return Ran("GetTypeInfo"); }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return Ran("GetIDsOfNames");
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return Ran("Invoke");
  }

 protected:
  // Not virtual, as in the interface: the vtable holds the interface's
  // entries and nothing else.
  ~Recording() = default;

  HRESULT Ran(std::string_view name, void** object = nullptr) {
    ran = name;
    if (object != nullptr) {
      *object = nullptr;
    }
    return S_OK;
  }
};

// An implementation of _MD5 whose every body records its member's name.
// A member added to _MD5 leaves this class abstract until it has a body.
class RecordingMd5 final : public Recording<_MD5> {
 public:
  HRESULT STDMETHODCALLTYPE get_RegisterA(BSTR*) override { return Ran("RegisterA"); }
  HRESULT STDMETHODCALLTYPE get_RegisterB(BSTR*) override { return Ran("RegisterB"); }
  HRESULT STDMETHODCALLTYPE get_RegisterC(BSTR*) override { return Ran("RegisterC"); }
  HRESULT STDMETHODCALLTYPE get_RegisterD(BSTR*) override { return Ran("RegisterD"); }
  HRESULT STDMETHODCALLTYPE MD5(BSTR*, BSTR*) override { return Ran("MD5"); }
  HRESULT STDMETHODCALLTYPE Md5_File(BSTR*, BSTR*) override { return Ran("Md5_File"); }
  HRESULT STDMETHODCALLTYPE GetValues(BSTR*) override { return Ran("GetValues"); }
  HRESULT STDMETHODCALLTYPE MD5Init() override { return Ran("MD5Init"); }
  HRESULT STDMETHODCALLTYPE MD5Final() override { return Ran("MD5Final"); }
  HRESULT STDMETHODCALLTYPE MD5Update(LONG*, SAFEARRAY**) override { return Ran("MD5Update"); }
  HRESULT STDMETHODCALLTYPE LongLeftRotate(LONG*, LONG*, LONG*) override { return Ran("LongLeftRotate"); }
};

// Places for the arguments of one call, one of each type for each
// parameter and one for the result.
struct ArgumentPlaces {
  std::array<BSTR, kMostParameters + 1> texts{};
  std::array<LONG, kMostParameters + 1> numbers{};
  std::array<SAFEARRAY*, kMostParameters + 1> arrays{};
};

// Calls the entry at `slot` of the object's vtable as a function of
// exactly these pointer types.
template <typename Interface, typename... Arguments>
HRESULT CallSlot(Interface& object, unsigned slot, Arguments... arguments) {
  using Entry = HRESULT(STDMETHODCALLTYPE*)(Interface*, Arguments...);
  // The first word of an object with virtual functions points to its vtable.
  void* const* vtable = *reinterpret_cast<void* const* const*>(&object);
  return reinterpret_cast<Entry>(vtable[slot])(&object, arguments...);
}

// Adds one pointer argument of each type in `types`, then calls `slot`.
template <typename... Pointers>
HRESULT CallWith(_MD5& object, unsigned slot, std::span<const ValueType> types, ArgumentPlaces& places,
                 Pointers... pointers) {
  if (types.empty()) {
    return CallSlot(object, slot, pointers...);
  }
  if constexpr (sizeof...(Pointers) <= kMostParameters) {
    constexpr std::size_t next = sizeof...(Pointers);
    const std::span<const ValueType> rest = types.subspan(1);
    switch (types[0]) {
      case ValueType::Text:
        return CallWith(object, slot, rest, places, pointers..., &places.texts[next]);
      case ValueType::Long:
        return CallWith(object, slot, rest, places, pointers..., &places.numbers[next]);
      case ValueType::ByteArray:
        return CallWith(object, slot, rest, places, pointers..., &places.arrays[next]);
      default:
        break;
    }
  }
  ADD_FAILURE() << "no call through the vtable for these parameter types";
  return E_FAIL;
}

// The parameter types of a member's entry: its parameters, then its result.
std::vector<ValueType> EntryTypes(const MemberInfo& member) {
  std::vector<ValueType> types;
  for (const ParameterInfo& parameter : member.parameters) {
    types.push_back(parameter.type);
  }
  if (member.result != ValueType::None) {
    types.push_back(member.result);
  }
  return types;
}

TEST(InterfaceSlots, EveryRowReachesItsMemberThroughTheSlotItNames) {
  RecordingMd5 object;
  for (const MemberInfo& member : Md5Members()) {
    SCOPED_TRACE(std::string(member.name));
    object.ran.clear();
    ArgumentPlaces places;
    EXPECT_EQ(CallWith(object, member.slot, EntryTypes(member), places), S_OK);
    EXPECT_EQ(object.ran, member.name) << "slot " << member.slot;
  }
}

// An implementation of IDigest2 whose every body records its member's name.
class RecordingDigest final : public Recording<IDigest2> {
 public:
  HRESULT STDMETHODCALLTYPE HashText(BSTR, BSTR, BSTR*) override { return Ran("HashText"); }
  HRESULT STDMETHODCALLTYPE HashBytes(VARIANT, BSTR*) override { return Ran("HashBytes"); }
  HRESULT STDMETHODCALLTYPE HashFile(BSTR, BSTR*) override { return Ran("HashFile"); }
  HRESULT STDMETHODCALLTYPE Reset() override { return Ran("Reset"); }
  HRESULT STDMETHODCALLTYPE Update(VARIANT) override { return Ran("Update"); }
  HRESULT STDMETHODCALLTYPE UpdateText(BSTR, BSTR) override { return Ran("UpdateText"); }
  HRESULT STDMETHODCALLTYPE Finish(BSTR*) override { return Ran("Finish"); }
  HRESULT STDMETHODCALLTYPE Hmac(VARIANT, VARIANT, BSTR, BSTR*) override { return Ran("Hmac"); }
  HRESULT STDMETHODCALLTYPE get_Bytes(VARIANT*) override { return Ran("Bytes"); }
  HRESULT STDMETHODCALLTYPE get_Base64(BSTR*) override { return Ran("Base64"); }
  HRESULT STDMETHODCALLTYPE get_Uppercase(VARIANT_BOOL*) override { return Ran("Uppercase get"); }
  HRESULT STDMETHODCALLTYPE put_Uppercase(VARIANT_BOOL) override { return Ran("Uppercase put"); }
  HRESULT STDMETHODCALLTYPE get_TotalBytes(double*) override { return Ran("TotalBytes"); }
  HRESULT STDMETHODCALLTYPE HashFiles(VARIANT, VARIANT*) override { return Ran("HashFiles"); }
  HRESULT STDMETHODCALLTYPE HashFilesUpTo(VARIANT, VARIANT, VARIANT*) override { return Ran("HashFilesUpTo"); }
};

// IDigest2's parameters are [in] values and its results pointers: the call
// through `slot` with the C types that the row's parameter and result
// types stand for.
HRESULT CallDigestRow(IDigest2& object, const MemberInfo& member) {
  BSTR text = nullptr;
  VARIANT variant;
  VariantInit(&variant);
  VARIANT_BOOL boolean = VARIANT_FALSE;
  double real = 0;
  std::string signature;
  for (const ParameterInfo& parameter : member.parameters) {
    signature += static_cast<char>('0' + static_cast<int>(parameter.type));
  }
  signature += '>';
  signature += static_cast<char>('0' + static_cast<int>(member.result));
  const auto code = [](std::initializer_list<ValueType> parameters, ValueType result) {
    std::string out;
    for (const ValueType type : parameters) {
      out += static_cast<char>('0' + static_cast<int>(type));
    }
    return out + '>' + static_cast<char>('0' + static_cast<int>(result));
  };
  using V = ValueType;
  const unsigned slot = member.slot;
  if (signature == code({V::Text, V::Text}, V::Text)) {
    return CallSlot(object, slot, text, text, &text);
  }
  if (signature == code({V::Variant}, V::Text)) {
    return CallSlot(object, slot, variant, &text);
  }
  if (signature == code({V::Text}, V::Text)) {
    return CallSlot(object, slot, text, &text);
  }
  if (signature == code({}, V::None)) {
    return CallSlot(object, slot);
  }
  if (signature == code({V::Variant}, V::None)) {
    return CallSlot(object, slot, variant);
  }
  if (signature == code({V::Text, V::Text}, V::None)) {
    return CallSlot(object, slot, text, text);
  }
  if (signature == code({}, V::Text)) {
    return CallSlot(object, slot, &text);
  }
  if (signature == code({V::Variant, V::Variant, V::Text}, V::Text)) {
    return CallSlot(object, slot, variant, variant, text, &text);
  }
  if (signature == code({}, V::Variant)) {
    return CallSlot(object, slot, &variant);
  }
  if (signature == code({}, V::Boolean)) {
    return CallSlot(object, slot, &boolean);
  }
  if (signature == code({V::Boolean}, V::None)) {
    return CallSlot(object, slot, boolean);
  }
  if (signature == code({}, V::Double)) {
    return CallSlot(object, slot, &real);
  }
  if (signature == code({V::Variant}, V::Variant)) {
    return CallSlot(object, slot, variant, &variant);
  }
  if (signature == code({V::Variant, V::Variant}, V::Variant)) {
    return CallSlot(object, slot, variant, variant, &variant);
  }
  ADD_FAILURE() << "no call through the vtable for these parameter types";
  return E_FAIL;
}

TEST(InterfaceSlots, EveryDigestRowReachesItsMemberThroughTheSlotItNames) {
  RecordingDigest object;
  for (const MemberInfo& member : DigestMembers()) {
    SCOPED_TRACE(std::string(member.name));
    object.ran.clear();
    EXPECT_EQ(CallDigestRow(object, member), S_OK);
    std::string expected(member.name);
    if (member.name == "Uppercase") {
      expected += member.kind == MemberKind::PropertyPut ? " put" : " get";
    }
    EXPECT_EQ(object.ran, expected) << "slot " << member.slot;
  }
}

}  // namespace
}  // namespace corvanta::testing
