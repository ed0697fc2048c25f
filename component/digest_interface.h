// SPDX-License-Identifier: MIT
// The C++ declaration of the dual interface IDigest, which the build writes
// from CorvantaMD5Digest.idl (cmake/interfaces.cmake).
#pragma once

#include "CorvantaMD5Digest_interfaces.h"
