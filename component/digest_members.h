// SPDX-License-Identifier: MIT
// The member table of IDigest2, the default interface of the class Digest:
// one row for each member of `interface IDigest` in CorvantaMD5Digest.idl,
// then of `interface IDigest2`, in slot order, a property's get before its
// put (component/member_table.h describes a row).
#pragma once

#include <span>

namespace corvanta {

struct MemberInfo;

std::span<const MemberInfo> DigestMembers();

}  // namespace corvanta
