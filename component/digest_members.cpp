// SPDX-License-Identifier: MIT
#include "component/digest_members.h"

#include "CorvantaMD5Digest_rows.h"
#include "component/digest_class_object.h"

namespace corvanta {

// The rows that the build writes from the IDL, each calling its member on
// a Digest object; no member needs a conversion of its own.
std::span<const MemberInfo> DigestMembers() { return RowsOf<IDigest2>::Rows<DigestClassObject>; }

}  // namespace corvanta
