// SPDX-License-Identifier: MIT
// IDispatch for a dual interface, worked from its member table: names to
// DISPIDs, and calls by DISPID, each through its member's row on the
// object that implements the interface.
#pragma once

#include <span>

#include "component/dispatch_arguments.h"
#include "component/platform/platform.h"

namespace corvanta {

struct MemberInfo;
struct ErrorOrigin;

// Member name first, then names of its parameters; unknown names give
// DISPID_UNKNOWN in their place and DISP_E_UNKNOWNNAME.
HRESULT DispatchIdsOfNames(std::span<const MemberInfo> members, LPOLESTR* names, UINT count, DISPID* ids) noexcept;

// Positional arguments arrive last first, after the named ones, which
// carry their parameter's DISPID. A member that fails gives
// DISP_E_EXCEPTION with `exception` filled from its status and error
// information; `origin`, the class whose member was called, is the source
// of a failure that left no error information.
//
// Under ArgumentRules::Platform the arguments are taken as the platform's
// own dispatch takes them, and one that a parameter refuses gives
// DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW with its place in
// `argumentError`. Under ArgumentRules::Values a text or Boolean parameter
// takes texts and values only, an optional parameter given Empty takes its
// default, and a refused argument fails as a member does: error 13 (7 when
// memory runs out) of `origin`, whose description names the argument and
// says what it was, before any member runs.
HRESULT DispatchInvoke(IDispatch& object, std::span<const MemberInfo> members, const ErrorOrigin& origin,
                       ArgumentRules rules, DISPID dispid, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                       EXCEPINFO* exception, UINT* argumentError);

}  // namespace corvanta
