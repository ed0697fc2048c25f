// SPDX-License-Identifier: MIT
// An automation date (days since 30 December 1899, the fraction the time
// of day) as the platform's conversion writes it in the locale that Wine
// gives the C locale, United States English: "1/1/2000 6:00:00 AM". A
// whole day is written without its time, a date of day zero as its time
// alone ("12:00:00 AM" for zero itself); the time is rounded to the
// second, and a time that rounds up to midnight moves to the next day.
#pragma once

#include "win_types.h"

// The ASCII text of `date` into `text` (at least kLongestDateText + 1
// chars, NUL-ended); E_INVALIDARG for a date before 1 January 100 or from
// 1 January 10000 on, or one that is no number.
constexpr int kLongestDateText = 32;
HRESULT DateToText(double date, char* text);
