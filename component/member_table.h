// The members of _MD5 as dispatch sees them: name, DISPID, vtable slot,
// kind, parameters, result, and the call that runs the member.
// GetIDsOfNames and Invoke both work from this one table, which follows
// CorvantaMD5.idl entry for entry.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "component/platform/platform.h"

namespace corvanta {

class BoundArgument;
class Md5Object;

enum class MemberKind { PropertyGet, Method };

// The automation types at the interface: BSTR, LONG and a SAFEARRAY of bytes.
enum class ValueType { None, Text, Long, ByteArray };

struct ParameterInfo {
  std::string_view name;
  ValueType type;
};

// The most parameters that a member has; dispatch binds that many.
inline constexpr std::size_t kMostParameters = 2;

// The arguments of one call, bound to the member's parameters, first
// parameter first.
using BoundArguments = std::array<BoundArgument*, kMostParameters>;

// Where a member leaves its result: a text, or a number.
struct CallResult {
  BSTR text = nullptr;
  LONG number = 0;
};

// Calls the member on `object` with its bound arguments.
using MemberCall = HRESULT (*)(Md5Object& object, const BoundArguments& arguments, CallResult& result);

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

// In slot order.
std::span<const MemberInfo> Members();

const MemberInfo* FindMember(DISPID dispid);

// Letters are compared without regard to case.
bool NamesMatch(std::string_view name, const OLECHAR* candidate);

}  // namespace corvanta
