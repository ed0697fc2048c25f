// SPDX-License-Identifier: MIT
// What the rows of a member table that the build writes from an IDL
// (cmake/interfaces.cmake) are made of: RowsOf<I>::Rows<Object>, the rows
// of the interface I, its bases' first, for the class Object; and the
// changes that a class makes to its rows, for a member that needs a
// conversion of its own.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "component/dispatch_arguments.h"
#include "component/member_table.h"
#include "component/platform/platform.h"

namespace corvanta {

template <typename Interface>
struct RowsOf;

// The rows of `first` followed by those of `second`.
template <std::size_t N, std::size_t M>
constexpr std::array<MemberInfo, N + M> JoinRows(const std::array<MemberInfo, N>& first,
                                                 const std::array<MemberInfo, M>& second) {
  std::array<MemberInfo, N + M> rows{};
  for (std::size_t i = 0; i < N; ++i) {
    rows[i] = first[i];
  }
  for (std::size_t i = 0; i < M; ++i) {
    rows[N + i] = second[i];
  }
  return rows;
}

// Not constexpr and never defined: a name that no row has stops the
// constant evaluation of a table (and so the build) at this call.
std::size_t NoRowHasThisName();

// The index of the row named `name` (with `kind`).
template <std::size_t N>
constexpr std::size_t RowNamed(const std::array<MemberInfo, N>& rows, std::string_view name,
                               MemberKind kind = MemberKind::Method) {
  for (std::size_t i = 0; i < N; ++i) {
    if (rows[i].name == name && rows[i].kind == kind) {
      return i;
    }
  }
  return NoRowHasThisName();
}

// `rows` with the row of the method `name` calling `call` instead.
template <std::size_t N>
constexpr std::array<MemberInfo, N> WithCall(std::array<MemberInfo, N> rows, std::string_view name, MemberCall call) {
  rows[RowNamed(rows, name)].call = call;
  return rows;
}

// `rows` with the method `name` writing its by-reference arguments back.
template <std::size_t N>
constexpr std::array<MemberInfo, N> WritingArguments(std::array<MemberInfo, N> rows, std::string_view name) {
  rows[RowNamed(rows, name)].writesArguments = true;
  return rows;
}

}  // namespace corvanta
