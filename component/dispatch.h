// IDispatch for a dual interface, worked from its member table: names to
// DISPIDs, and calls by DISPID, each through its member's row on the
// object that implements the interface.
#pragma once

#include <span>

#include "component/platform/platform.h"

namespace corvanta {

struct MemberInfo;

// Member name first, then names of its parameters; unknown names give
// DISPID_UNKNOWN in their place and DISP_E_UNKNOWNNAME.
HRESULT DispatchIdsOfNames(std::span<const MemberInfo> members, LPOLESTR* names, UINT count, DISPID* ids) noexcept;

// Positional arguments arrive last first, after the named ones, which
// carry their parameter's DISPID. A member that fails gives
// DISP_E_EXCEPTION with `exception` filled from its status and error
// information.
HRESULT DispatchInvoke(IDispatch& object, std::span<const MemberInfo> members, DISPID dispid, WORD flags,
                       DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception, UINT* argumentError);

}  // namespace corvanta
