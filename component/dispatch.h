// IDispatch for _MD5, written by hand from the member table: names to
// DISPIDs, and calls by DISPID that go through the object's own vtable.
#pragma once

#include "component/md5_interface.h"

namespace corvanta {

// Member name first, then names of its parameters; unknown names give
// DISPID_UNKNOWN in their place and DISP_E_UNKNOWNNAME.
HRESULT DispatchIdsOfNames(LPOLESTR* names, UINT count, DISPID* ids) noexcept;

// Arguments arrive last first. A member that fails gives DISP_E_EXCEPTION
// with `exception` filled from its status and error information.
HRESULT DispatchInvoke(_MD5& object, DISPID dispid, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                       EXCEPINFO* exception, UINT* argumentError);

}  // namespace corvanta
