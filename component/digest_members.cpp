// SPDX-License-Identifier: MIT
#include "component/digest_members.h"

#include <array>

#include "component/digest_class_object.h"
#include "component/dispatch_arguments.h"

namespace corvanta {

namespace {

using Args = const BoundArguments&;

// Every row of this table runs on a Digest object.
DigestClassObject& Self(IDispatch& object) { return static_cast<DigestClassObject&>(object); }

constexpr OLECHAR kUtf8[] = OLESTR("utf-8");

constexpr std::span<const ParameterInfo> kNoParameters;
constexpr std::array<ParameterInfo, 2> kTextAndEncoding = {
    {{"Text", ValueType::Text}, {"Encoding", ValueType::Text, kUtf8}}};
constexpr std::array<ParameterInfo, 1> kBytes = {{{"Bytes", ValueType::Variant}}};
constexpr std::array<ParameterInfo, 1> kPath = {{{"Path", ValueType::Text}}};
constexpr std::array<ParameterInfo, 3> kHmac = {
    {{"Key", ValueType::Variant}, {"Message", ValueType::Variant}, {"Encoding", ValueType::Text, kUtf8}}};
// The value of the property put.
constexpr std::array<ParameterInfo, 1> kUppercaseValue = {{{"Value", ValueType::Boolean}}};
constexpr std::array<ParameterInfo, 1> kPaths = {{{"Paths", ValueType::Variant}}};

// Each call goes through the object's own entry for its slot.
constexpr MemberInfo kMembers[] = {
    {"HashText", 1, 7, MemberKind::Method, kTextAndEncoding, ValueType::Text, false,
     [](IDispatch& o, Args a, CallResult& r) { return Self(o).HashText(*a[0]->Text(), *a[1]->Text(), &r.text); }},
    {"HashBytes", 2, 8, MemberKind::Method, kBytes, ValueType::Text, false,
     [](IDispatch& o, Args a, CallResult& r) { return Self(o).HashBytes(*a[0]->Variant(), &r.text); }},
    {"HashFile", 3, 9, MemberKind::Method, kPath, ValueType::Text, false,
     [](IDispatch& o, Args a, CallResult& r) { return Self(o).HashFile(*a[0]->Text(), &r.text); }},
    {"Reset", 4, 10, MemberKind::Method, kNoParameters, ValueType::None, false,
     [](IDispatch& o, Args, CallResult&) { return Self(o).Reset(); }},
    {"Update", 5, 11, MemberKind::Method, kBytes, ValueType::None, false,
     [](IDispatch& o, Args a, CallResult&) { return Self(o).Update(*a[0]->Variant()); }},
    {"UpdateText", 6, 12, MemberKind::Method, kTextAndEncoding, ValueType::None, false,
     [](IDispatch& o, Args a, CallResult&) { return Self(o).UpdateText(*a[0]->Text(), *a[1]->Text()); }},
    {"Finish", 7, 13, MemberKind::Method, kNoParameters, ValueType::Text, false,
     [](IDispatch& o, Args, CallResult& r) { return Self(o).Finish(&r.text); }},
    {"Hmac", 8, 14, MemberKind::Method, kHmac, ValueType::Text, false,
     [](IDispatch& o, Args a, CallResult& r) {
       return Self(o).Hmac(*a[0]->Variant(), *a[1]->Variant(), *a[2]->Text(), &r.text);
     }},
    {"Bytes", 9, 15, MemberKind::PropertyGet, kNoParameters, ValueType::Variant, false,
     [](IDispatch& o, Args, CallResult& r) { return Self(o).get_Bytes(&r.variant); }},
    {"Base64", 10, 16, MemberKind::PropertyGet, kNoParameters, ValueType::Text, false,
     [](IDispatch& o, Args, CallResult& r) { return Self(o).get_Base64(&r.text); }},
    {"Uppercase", 11, 17, MemberKind::PropertyGet, kNoParameters, ValueType::Boolean, false,
     [](IDispatch& o, Args, CallResult& r) { return Self(o).get_Uppercase(&r.boolean); }},
    {"Uppercase", 11, 18, MemberKind::PropertyPut, kUppercaseValue, ValueType::None, false,
     [](IDispatch& o, Args a, CallResult&) { return Self(o).put_Uppercase(a[0]->Boolean()); }},
    {"TotalBytes", 12, 19, MemberKind::PropertyGet, kNoParameters, ValueType::Double, false,
     [](IDispatch& o, Args, CallResult& r) { return Self(o).get_TotalBytes(&r.real); }},
    {"HashFiles", 13, 20, MemberKind::Method, kPaths, ValueType::Variant, false,
     [](IDispatch& o, Args a, CallResult& r) { return Self(o).HashFiles(*a[0]->Variant(), &r.variant); }},
};

static_assert(FitsTheBoundArguments(kMembers),
              "a member has more parameters than dispatch binds: raise kMostParameters");

}  // namespace

std::span<const MemberInfo> DigestMembers() { return kMembers; }

}  // namespace corvanta
