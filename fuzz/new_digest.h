// SPDX-License-Identifier: MIT
// A new object of the class Digest, made through the module's class object
// as a client makes it; a fuzz target stops when the module refuses.
#pragma once

#include "component/digest_interface.h"
#include "component/exports.h"
#include "component/identifiers.h"
#include "component/platform/platform.h"
#include "fuzz/fuzz_check.h"

namespace corvanta::fuzz {

inline IDigest* NewDigest() {
  IClassFactory* factory = nullptr;
  RequireEqual(DllGetClassObject(CLSID_Digest, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK,
               "DllGetClassObject");
  IDigest* object = nullptr;
  RequireEqual(factory->CreateInstance(nullptr, IID_IDigest, reinterpret_cast<void**>(&object)), S_OK,
               "CreateInstance");
  factory->Release();
  return object;
}

}  // namespace corvanta::fuzz
