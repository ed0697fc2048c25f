// SPDX-License-Identifier: MIT
#include "component/member_table.h"

#include "component/platform/ascii_case.h"

namespace corvanta {

// A property's get and put share a DISPID and the get comes first, so a put row has to be sought
// by its kind as well.
const MemberInfo* FindMember(MemberTable members, DISPID dispid) {
  for (const MemberInfo& member : members) {
    if (member.dispid == dispid) {
      return &member;
    }
  }
  return nullptr;
}

// A null name matches no row.
const MemberInfo* FindMemberByName(MemberTable members, const OLECHAR* name) {
  for (const MemberInfo& member : members) {
    if (EqualsIgnoringCase(name, member.name)) {
      return &member;
    }
  }
  return nullptr;
}

}  // namespace corvanta
