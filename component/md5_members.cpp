// SPDX-License-Identifier: MIT
#include "component/md5_members.h"

#include <array>

#include "component/dispatch_arguments.h"
#include "component/md5_object.h"

namespace corvanta {

namespace {

using Args = const BoundArguments&;

// Every row of this table runs on an MD5 object.
Md5Object& Self(IDispatch& object) { return static_cast<Md5Object&>(object); }

constexpr std::span<const ParameterInfo> kNoParameters;
constexpr std::array<ParameterInfo, 1> kSourceString = {{{"SourceString", ValueType::Text}}};
constexpr std::array<ParameterInfo, 1> kInFile = {{{"InFile", ValueType::Text}}};
constexpr std::array<ParameterInfo, 2> kUpdate = {
    {{"InputLen", ValueType::Long}, {"InputBuffer", ValueType::ByteArray}}};
constexpr std::array<ParameterInfo, 2> kRotate = {{{"value", ValueType::Long}, {"Bits", ValueType::Long}}};

// Each call goes through the object's own entry for its slot.
constexpr MemberInfo kMembers[] = {
    {"RegisterA", 0x68030003, 7, MemberKind::PropertyGet, kNoParameters, ValueType::Text, false,
     [](IDispatch& o, Args, CallResult& r) { return Self(o).get_RegisterA(&r.text); }},
    {"RegisterB", 0x68030002, 8, MemberKind::PropertyGet, kNoParameters, ValueType::Text, false,
     [](IDispatch& o, Args, CallResult& r) { return Self(o).get_RegisterB(&r.text); }},
    {"RegisterC", 0x68030001, 9, MemberKind::PropertyGet, kNoParameters, ValueType::Text, false,
     [](IDispatch& o, Args, CallResult& r) { return Self(o).get_RegisterC(&r.text); }},
    {"RegisterD", 0x68030000, 10, MemberKind::PropertyGet, kNoParameters, ValueType::Text, false,
     [](IDispatch& o, Args, CallResult& r) { return Self(o).get_RegisterD(&r.text); }},
    {"MD5", 0x60030004, 11, MemberKind::Method, kSourceString, ValueType::Text, false,
     [](IDispatch& o, Args a, CallResult& r) { return Self(o).MD5(a[0]->Text(), &r.text); }},
    {"Md5_File", 0x60030005, 12, MemberKind::Method, kInFile, ValueType::Text, false,
     [](IDispatch& o, Args a, CallResult& r) { return Self(o).Md5_File(a[0]->Text(), &r.text); }},
    {"GetValues", 0x60030007, 13, MemberKind::Method, kNoParameters, ValueType::Text, false,
     [](IDispatch& o, Args, CallResult& r) { return Self(o).GetValues(&r.text); }},
    {"MD5Init", 0x60030009, 14, MemberKind::Method, kNoParameters, ValueType::None, false,
     [](IDispatch& o, Args, CallResult&) { return Self(o).MD5Init(); }},
    {"MD5Final", 0x6003000A, 15, MemberKind::Method, kNoParameters, ValueType::None, false,
     [](IDispatch& o, Args, CallResult&) { return Self(o).MD5Final(); }},
    // An array of variants for InputBuffer goes to the object's entry for
    // such arrays, which is not part of _MD5.
    {"MD5Update", 0x6003000B, 16, MemberKind::Method, kUpdate, ValueType::None, false,
     [](IDispatch& o, Args a, CallResult&) {
       if (a[1]->Variants() != nullptr) {
         return Self(o).MD5UpdateFromVariants(a[0]->Long(), a[1]->Variants());
       }
       return Self(o).MD5Update(a[0]->Long(), a[1]->Array());
     }},
    {"LongLeftRotate", 0x60030012, 17, MemberKind::Method, kRotate, ValueType::Long, true,
     [](IDispatch& o, Args a, CallResult& r) { return Self(o).LongLeftRotate(a[0]->Long(), a[1]->Long(), &r.number); }},
};

static_assert(FitsTheBoundArguments(kMembers),
              "a member has more parameters than dispatch binds: raise kMostParameters");

}  // namespace

std::span<const MemberInfo> Md5Members() { return kMembers; }

}  // namespace corvanta
