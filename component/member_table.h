// SPDX-License-Identifier: MIT
// The shape of a member table: each row describes one member of a dual
// interface as dispatch sees it (name, DISPID, vtable slot, kind,
// parameters, result) and holds the call that runs the member on an object
// of the class that implements the interface. GetIDsOfNames and Invoke
// work from a table (component/dispatch.h); each interface has one, whose
// rows the build writes from the interface's entry in its library's IDL
// (cmake/interfaces.cmake, component/interface_rows.h) and its class
// takes, changing only a row whose member needs a conversion of its own
// (md5_members.cpp for _MD5 in CorvantaMD5.idl, digest_members.cpp for
// IDigest in CorvantaMD5Digest.idl).
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "component/platform/platform.h"

namespace corvanta {

class BoundArgument;

// A property's get and put are two rows with the same DISPID, the get first.
enum class MemberKind { PropertyGet, PropertyPut, Method };

// The automation types at the interface: BSTR, LONG, a SAFEARRAY of bytes,
// VARIANT, VARIANT_BOOL and double.
enum class ValueType { None, Text, Long, ByteArray, Variant, Boolean, Double };

struct ParameterInfo {
  std::string_view name;
  ValueType type;
  // The text that an optional parameter takes when the caller leaves it
  // out (only texts are optional); null for a parameter that must be given.
  const OLECHAR* defaultText = nullptr;
};

// The most parameters that a member has; dispatch binds that many.
inline constexpr std::size_t kMostParameters = 3;

// The arguments of one call, bound to the member's parameters, first
// parameter first.
using BoundArguments = std::array<BoundArgument*, kMostParameters>;

// Where a member leaves its result: a text, a number, a Boolean, a double
// or a variant.
struct CallResult {
  BSTR text = nullptr;
  LONG number = 0;
  VARIANT_BOOL boolean = 0;
  double real = 0;
  VARIANT variant{};
};

// Calls the member on `object`, an object of the table's class, with its
// bound arguments.
using MemberCall = HRESULT (*)(IDispatch& object, const BoundArguments& arguments, CallResult& result);

struct MemberInfo {
  std::string_view name;
  DISPID dispid;
  unsigned slot;
  MemberKind kind;
  std::span<const ParameterInfo> parameters;
  ValueType result;
  // Whether the member changes its by-reference arguments.
  bool writesArguments;
  MemberCall call;
};

// A member table, in slot order.
using MemberTable = std::span<const MemberInfo>;

// Whether every member of a table has at most the parameters that dispatch
// binds; each table asserts it at compile time.
constexpr bool FitsTheBoundArguments(MemberTable members) {
  for (const MemberInfo& member : members) {
    if (member.parameters.size() > kMostParameters) {
      return false;
    }
  }
  return true;
}

// The first row with `dispid`.
const MemberInfo* FindMember(MemberTable members, DISPID dispid);

const MemberInfo* FindMemberByName(MemberTable members, const OLECHAR* name);

}  // namespace corvanta
