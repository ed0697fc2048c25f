// The members of _MD5 as dispatch sees them: name, DISPID, vtable slot,
// kind, parameters and result. GetIDsOfNames and Invoke both work from
// this one table, which follows CorvantaMD5.idl entry for entry.
#pragma once

#include <span>
#include <string_view>

#include "component/platform/platform.h"

namespace corvanta {

enum class MemberKind { PropertyGet, Method };

// The automation types at the interface: BSTR, LONG and a SAFEARRAY of bytes.
enum class ValueType { None, Text, Long, ByteArray };

struct ParameterInfo {
  std::string_view name;
  ValueType type;
};

struct MemberInfo {
  std::string_view name;
  DISPID dispid;
  unsigned slot;
  MemberKind kind;
  std::span<const ParameterInfo> parameters;
  ValueType result;
  // Whether the member changes its by-reference arguments.
  bool writesArguments;
};

// In slot order.
std::span<const MemberInfo> Members();

const MemberInfo* FindMember(DISPID dispid);

// Letters are compared without regard to case.
bool NamesMatch(std::string_view name, const OLECHAR* candidate);

}  // namespace corvanta
