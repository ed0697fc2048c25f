// SPDX-License-Identifier: MIT
// The member table of _MD5, the interface of the class MD5: one row for
// each member of `interface _MD5` in CorvantaMD5.idl, in slot order
// (component/member_table.h describes a row).
#pragma once

#include <span>

namespace corvanta {

struct MemberInfo;

std::span<const MemberInfo> Md5Members();

}  // namespace corvanta
