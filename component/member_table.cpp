#include "component/member_table.h"

#include <array>

namespace corvanta {

namespace {

constexpr std::array<ParameterInfo, 1> kSourceString = {{{"SourceString", ValueType::Text}}};
constexpr std::array<ParameterInfo, 1> kInFile = {{{"InFile", ValueType::Text}}};
constexpr std::array<ParameterInfo, 2> kUpdate = {
    {{"InputLen", ValueType::Long}, {"InputBuffer", ValueType::ByteArray}}};
constexpr std::array<ParameterInfo, 2> kRotate = {{{"value", ValueType::Long}, {"Bits", ValueType::Long}}};

constexpr std::array<MemberInfo, 11> kMembers = {{
    {"RegisterA", 0x68030003, 7, MemberKind::PropertyGet, {}, ValueType::Text, false},
    {"RegisterB", 0x68030002, 8, MemberKind::PropertyGet, {}, ValueType::Text, false},
    {"RegisterC", 0x68030001, 9, MemberKind::PropertyGet, {}, ValueType::Text, false},
    {"RegisterD", 0x68030000, 10, MemberKind::PropertyGet, {}, ValueType::Text, false},
    {"MD5", 0x60030004, 11, MemberKind::Method, kSourceString, ValueType::Text, false},
    {"Md5_File", 0x60030005, 12, MemberKind::Method, kInFile, ValueType::Text, false},
    {"GetValues", 0x60030007, 13, MemberKind::Method, {}, ValueType::Text, false},
    {"MD5Init", 0x60030009, 14, MemberKind::Method, {}, ValueType::None, false},
    {"MD5Final", 0x6003000A, 15, MemberKind::Method, {}, ValueType::None, false},
    {"MD5Update", 0x6003000B, 16, MemberKind::Method, kUpdate, ValueType::None, false},
    {"LongLeftRotate", 0x60030012, 17, MemberKind::Method, kRotate, ValueType::Long, true},
}};

OLECHAR Fold(OLECHAR c) { return c >= 'A' && c <= 'Z' ? static_cast<OLECHAR>(c - 'A' + 'a') : c; }

}  // namespace

std::span<const MemberInfo> Members() { return kMembers; }

const MemberInfo* FindMember(DISPID dispid) {
  for (const MemberInfo& member : kMembers) {
    if (member.dispid == dispid) {
      return &member;
    }
  }
  return nullptr;
}

bool NamesMatch(std::string_view name, const OLECHAR* candidate) {
  if (candidate == nullptr) {
    return false;
  }
  std::size_t i = 0;
  for (; i < name.size(); ++i) {
    if (candidate[i] == 0 || Fold(candidate[i]) != Fold(static_cast<OLECHAR>(name[i]))) {
      return false;
    }
  }
  return candidate[i] == 0;
}

}  // namespace corvanta
