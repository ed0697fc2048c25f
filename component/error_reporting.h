// SPDX-License-Identifier: MIT
// How a member's failure leaves the interface: a runtime error becomes its
// status (StatusOfError) with error information for the caller,
// running out of memory becomes E_OUTOFMEMORY, and nothing else escapes.
#pragma once

#include <new>

#include "component/platform/platform.h"
#include "component/runtime/runtime_error.h"

namespace corvanta {

// The class and interface that a failing member names in its error
// information: every member that reports an error names its own.
struct ErrorOrigin {
  const IID* interfaceId;
  const OLECHAR* source;
};

// Leaves error information (source, description, the interface's IID) for
// the calling thread and returns the error's status.
HRESULT ReportRuntimeError(const RuntimeError& error, const ErrorOrigin& origin) noexcept;

// Clears the calling thread's error information and returns `status`.
HRESULT ReportStatus(HRESULT status) noexcept;

// Runs `body`, which returns a status, and turns whatever it throws into
// one, with error information from `origin`.
template <typename Body>
HRESULT Guarded(Body&& body, const ErrorOrigin& origin) noexcept {
  try {
    return body();
  } catch (const RuntimeError& error) {
    return ReportRuntimeError(error, origin);
  } catch (const std::bad_alloc&) {
    return ReportStatus(E_OUTOFMEMORY);
  } catch (...) {
    return ReportStatus(E_UNEXPECTED);
  }
}

}  // namespace corvanta
