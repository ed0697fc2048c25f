// SPDX-License-Identifier: MIT
// The platform the component is written against.
//
// On Windows these are the system's own headers. Elsewhere they are the
// component's own small layer under component/platform/linux, which defines
// the same names with the same memory layouts and 32-bit integer widths.
#pragma once

#if defined(_WIN32)
#include <windows.h>
// The automation declarations need <windows.h> before them.
#include <oleauto.h>
#else
#include "linux/ansi.h"
#include "linux/bstr.h"
#include "linux/class_factory_interface.h"
#include "linux/dispatch_interface.h"
#include "linux/error_info.h"
#include "linux/guid.h"
#include "linux/guid_text.h"
#include "linux/registry.h"
#include "linux/safearray.h"
#include "linux/unknown.h"
#include "linux/variant.h"
#include "linux/variant_change.h"
#include "linux/win_types.h"
#endif
