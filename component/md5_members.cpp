// SPDX-License-Identifier: MIT
#include "component/md5_members.h"

#include "CorvantaMD5_rows.h"
#include "component/dispatch_arguments.h"
#include "component/md5_object.h"

namespace corvanta {

namespace {

// An array of variants for InputBuffer goes to the object's entry for such
// arrays, which is not part of _MD5.
HRESULT CallMD5Update(IDispatch& object, const BoundArguments& a, CallResult&) {
  Md5Object& self = static_cast<Md5Object&>(object);
  if (a[1]->Variants() != nullptr) {
    return self.MD5UpdateFromVariants(a[0]->Long(), a[1]->Variants());
  }
  return self.MD5Update(a[0]->Long(), a[1]->Array());
}

// The rows that the build writes from the IDL, each calling its member on
// an MD5 object, with the conversions of MD5Update and LongLeftRotate.
constexpr auto kMembers =
    WritingArguments(WithCall(RowsOf<_MD5>::Rows<Md5Object>, "MD5Update", CallMD5Update), "LongLeftRotate");

}  // namespace

// The span views the static table without copying it, so pointers to its rows stay valid as long
// as the module is loaded.
std::span<const MemberInfo> Md5Members() { return kMembers; }

}  // namespace corvanta
