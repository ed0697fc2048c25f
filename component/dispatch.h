// IDispatch for _MD5, worked from the member table: names to DISPIDs, and
// calls by DISPID, each through its member's row.
#pragma once

#include "component/platform/platform.h"

namespace corvanta {

class Md5Object;

// Member name first, then names of its parameters; unknown names give
// DISPID_UNKNOWN in their place and DISP_E_UNKNOWNNAME.
HRESULT DispatchIdsOfNames(LPOLESTR* names, UINT count, DISPID* ids) noexcept;

// Positional arguments arrive last first, after the named ones, which
// carry their parameter's DISPID. A member that fails gives
// DISP_E_EXCEPTION with `exception` filled from its status and error
// information.
HRESULT DispatchInvoke(Md5Object& object, DISPID dispid, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                       EXCEPINFO* exception, UINT* argumentError);

}  // namespace corvanta
