// SPDX-License-Identifier: MIT
// What the build writes beside each interface that an IDL describes
// (cmake/interfaces.cmake): InterfaceOf<I>::kIid, the IID that the IDL
// gives I, and InterfaceOf<I>::kChain, the IIDs of I and of every
// interface it derives from, IUnknown apart.
#pragma once

#include "component/platform/com_object.h"
#include "component/platform/platform.h"

namespace corvanta {

template <typename Interface>
struct InterfaceOf;

}  // namespace corvanta

namespace corvanta {

// The interface `I` as a COM object hands it out: for IID_IUnknown when
// listed first (com_object.h), and for every IID of its chain.
template <typename I>
struct ExposesChain {
  using Interface = I;
  static bool Answers(REFIID riid) {
    for (const IID* id : InterfaceOf<I>::kChain) {
      if (IsEqualIID(riid, *id)) {
        return true;
      }
    }
    return false;
  }
};

}  // namespace corvanta
