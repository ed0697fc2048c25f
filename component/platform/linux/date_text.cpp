// SPDX-License-Identifier: MIT
#include "date_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr double kFirstDay = -657434.0;     // 1 January 100
constexpr double kPastLastDay = 2958466.0;  // 1 January 10000
constexpr std::int64_t kSecondsInDay = 86400;
// A fraction of a day below this is no time of day.
constexpr double kLeastTime = 1e-12;
// Day zero is 30 December 1899, 25569 days before 1 January 1970.
constexpr std::int64_t kDaysBefore1970 = 25569;

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// The proleptic Gregorian date of a count of days since 1 January 1970:
// eras of 400 years (146097 days), each year counted from 1 March so that
// the leap day ends it.
CivilDate CivilFromDays(std::int64_t days) {
  days += 719468;  // from 1 March of year 0
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<std::uint64_t>(days - era * 146097);
  const std::uint64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::uint64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::uint64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const auto day = static_cast<unsigned>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  const auto month = static_cast<unsigned>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

}  // namespace

HRESULT DateToText(double date, char* text) {
  if (!(date > kFirstDay - 1.0 && date < kPastLastDay)) {
    return E_INVALIDARG;
  }
  // The day counts towards zero; the time of a day before day zero is
  // still counted forward from its midnight.
  const double whole = std::trunc(date);
  const double fraction = std::fabs(date - whole);
  const bool showDate = whole != 0.0;
  const bool showTime = !showDate || fraction >= kLeastTime;
  auto day = static_cast<std::int64_t>(whole);
  std::int64_t seconds = std::llround(fraction * static_cast<double>(kSecondsInDay));
  if (seconds >= kSecondsInDay) {
    seconds -= kSecondsInDay;
    ++day;
  }
  int length = 0;
  if (showDate) {
    const CivilDate civil = CivilFromDays(day - kDaysBefore1970);
    length = std::snprintf(text, kLongestDateText + 1, "%u/%u/%lld", civil.month, civil.day,
                           static_cast<long long>(civil.year));
  }
  if (showTime) {
    const auto hour = static_cast<int>(seconds / 3600);
    const auto minute = static_cast<int>(seconds / 60 % 60);
    const auto second = static_cast<int>(seconds % 60);
    const int clock = hour % 12 == 0 ? 12 : hour % 12;
    std::snprintf(text + length, static_cast<std::size_t>(kLongestDateText + 1 - length), "%s%d:%02d:%02d %s",
                  showDate ? " " : "", clock, minute, second, hour < 12 ? "AM" : "PM");
  }
  return S_OK;
}
