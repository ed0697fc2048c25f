// SPDX-License-Identifier: MIT
#include "component/member_table.h"

namespace corvanta {

namespace {

OLECHAR Fold(OLECHAR c) { return c >= 'A' && c <= 'Z' ? static_cast<OLECHAR>(c - 'A' + 'a') : c; }

}  // namespace

const MemberInfo* FindMember(MemberTable members, DISPID dispid) {
  for (const MemberInfo& member : members) {
    if (member.dispid == dispid) {
      return &member;
    }
  }
  return nullptr;
}

const MemberInfo* FindMemberByName(MemberTable members, const OLECHAR* name) {
  for (const MemberInfo& member : members) {
    if (NamesMatch(member.name, name)) {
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
