// SPDX-License-Identifier: MIT
// The one-call digest of a text: MD5(SourceString), and the ANSI
// conversion it falls back on.
#pragma once

#include "component/runtime/ansi_text.h"
#include "engine/digest_object.h"

namespace corvanta {

// The digest text of `SourceString` converted to the system's default ANSI
// code page, run through `object` from MD5Init to MD5Final.
DigestText MD5(DigestObject& object, TextView SourceString);

// The bytes of `InputString` in the system's default ANSI code page.
AnsiText StringToAnsiBytes(TextView InputString);

}  // namespace corvanta
