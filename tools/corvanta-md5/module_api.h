// SPDX-License-Identifier: MIT
// The functions that a client takes from the component's module: its
// class-object export and, on Linux, the platform functions that go with
// the interface (on Windows those are the system's own).
#pragma once

#include <string>

#include "component/exports.h"
#include "component/platform/platform.h"
#include "component/runtime/utf8_text.h"

namespace corvanta::cli {

struct ModuleApi {
  decltype(&::DllGetClassObject) GetClassObject = nullptr;
  decltype(&::SysAllocStringLen) AllocString = nullptr;
  decltype(&::SysFreeString) FreeString = nullptr;
  decltype(&::SysStringLen) StringLength = nullptr;
  decltype(&::SafeArrayCreateVector) CreateVector = nullptr;
  decltype(&::SafeArrayDestroy) DestroyArray = nullptr;
  decltype(&::VariantInit) InitVariant = nullptr;
  decltype(&::VariantClear) ClearVariant = nullptr;
  decltype(&::GetErrorInfo) TakeErrorInfo = nullptr;
};

// Loads the module and finds its functions; false, with the reason in
// `error`, when that fails. The module stays loaded for the whole run.
bool LoadModule(const Utf16Text& path, ModuleApi& api, std::string& error);

#if defined(_WIN32)
// The system's own string, array, variant and error functions; with them
// a client uses a component that the system creates for it.
ModuleApi SystemApi();
#endif

// The module that sits next to the running program; on Linux, when there
// is none, the one in the installed module folder beside the program's
// folder (../lib/corvanta-md5 from bin/).
Utf16Text DefaultModulePath();

}  // namespace corvanta::cli
