// SPDX-License-Identifier: MIT
// The C++ declaration of the dual interface _MD5, which the build writes
// from CorvantaMD5.idl (cmake/interfaces.cmake).
#pragma once

#include "CorvantaMD5_interfaces.h"
