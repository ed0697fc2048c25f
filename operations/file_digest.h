// SPDX-License-Identifier: MIT
// The one-call digest of a file: Md5_File(InFile).
#pragma once

#include "engine/digest_object.h"

namespace corvanta {

// The digest text of the whole content of the file `InFile`, run through
// `object`. Never fails: the empty text when no digest could be made.
DigestText Md5_File(DigestObject& object, TextView InFile);

}  // namespace corvanta
