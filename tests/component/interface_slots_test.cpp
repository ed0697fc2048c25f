// The C++ declaration of _MD5 against its member table: every row, called
// through the vtable slot that the row names with the parameter types that
// the row gives, runs the body of the member that the row names. The table
// follows CorvantaMD5.idl (member_table_test.cpp), so a member declared in
// md5_interface.h in another place than in the IDL fails here.
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "component/md5_interface.h"
#include "component/md5_members.h"
#include "component/member_table.h"

namespace corvanta::testing {
namespace {

// An implementation of _MD5 whose every body records its member's name.
// A member added to _MD5 leaves this class abstract until it has a body.
class RecordingMd5 final : public _MD5 {
 public:
  RecordingMd5() = default;
  ~RecordingMd5() = default;
  RecordingMd5(const RecordingMd5&) = delete;
  RecordingMd5& operator=(const RecordingMd5&) = delete;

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

 private:
  HRESULT Ran(std::string_view name, void** object = nullptr) {
    ran = name;
    if (object != nullptr) {
      *object = nullptr;
    }
    return S_OK;
  }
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
template <typename... Pointers>
HRESULT CallSlot(_MD5& object, unsigned slot, Pointers... pointers) {
  using Entry = HRESULT(STDMETHODCALLTYPE*)(_MD5*, Pointers...);
  // The first word of an object with virtual functions points to its vtable.
  void* const* vtable = *reinterpret_cast<void* const* const*>(&object);
  return reinterpret_cast<Entry>(vtable[slot])(&object, pointers...);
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
      case ValueType::None:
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

}  // namespace
}  // namespace corvanta::testing
