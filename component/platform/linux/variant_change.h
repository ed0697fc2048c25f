// SPDX-License-Identifier: MIT
// Variant coercion and copying: the usual automation conversions between
// the empty value, integers, floating-point numbers, currency, booleans
// and text.
#pragma once

#include "variant.h"

constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
constexpr USHORT VARIANT_ALPHABOOL = 0x02;

// Converts `pvarSrc` to the type `vt` into `pvargDest`, which may be the
// source itself. A by-reference source is read through its reference.
// DISP_E_TYPEMISMATCH when there is no conversion, DISP_E_OVERFLOW when the
// value does not fit; the destination is left alone on failure.
STDAPI VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt);
STDAPI VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags, VARTYPE vt);

// Clears the destination and makes it an independent copy of the source:
// texts and arrays are duplicated, interfaces gain a reference.
STDAPI VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);
