// SPDX-License-Identifier: MIT
// The bytes of an array added to a standard context whole, for arrays of
// any length and any lower bound: a byte array in one update, an array of
// variants element by element under MD5Update's rules (each a whole number
// 0 to 255: error 6 outside, 13 for a value that is no number). An array
// without elements adds nothing.
//
// The bytes go into a copy of the context, which replaces it only when
// every element converted: after an error the context is as it was.
#pragma once

#include "component/runtime/checked_array.h"
#include "component/runtime/variant_array.h"
#include "engine/standard_md5.h"

namespace corvanta {

void AddMessageBytes(StandardMd5& context, const ByteArray& bytes);
void AddMessageBytes(StandardMd5& context, const VariantArray& elements);

}  // namespace corvanta
