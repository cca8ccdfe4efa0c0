// Where a valid day number falls in its year, looked up in tables built at compile time
// instead of computed by division: the first day of every year, and for every block of 256
// days the year its first day falls in. A block is shorter than a year, so the year of a day is
// its block's year or the one after.
#pragma once

#include <cstdint>

#include "calendar/day_number.h"

namespace zorbelin {

// A table by day of the year holds a common year's days at 0..364 and a leap year's at
// 366..731.
inline constexpr int kLeapYearDays = 366;
inline constexpr int kYearDayIndices = 2 * kLeapYearDays;

namespace detail {

inline constexpr int kYearsInRange = kLastValidYear - kFirstValidYear + 1;  // 2400
inline constexpr int kYearBlockShift = 8;                                   // 256 days
inline constexpr int kYearBlocks = (kLastValidDay >> kYearBlockShift) + 1;  // 3425

struct YearTables {
  DayNumber yearStart[kYearsInRange + 1];  // 1 January of year 1600 + i; the last, of 4000
  DayNumber indexBase[kYearsInRange];      // yearStart, less kLeapYearDays in a leap year
  uint16_t blockYear[kYearBlocks];         // year - 1600 of the block's first day
};

// From the lengths of the years alone, not from the day-number conversion.
[[nodiscard]] constexpr YearTables MakeYearTables() {
  YearTables t{};
  DayNumber start = kFirstValidDay;
  for (int i = 0; i <= kYearsInRange; ++i) {
    const bool leap = IsLeapYear(static_cast<int16_t>(kFirstValidYear + i));
    t.yearStart[i] = start;
    if (i < kYearsInRange) t.indexBase[i] = start - (leap ? kLeapYearDays : 0);
    start += leap ? 366 : 365;
  }
  int year = 0;
  for (int block = 0; block < kYearBlocks; ++block) {
    while (t.yearStart[year + 1] <= block << kYearBlockShift) ++year;
    t.blockYear[block] = static_cast<uint16_t>(year);
  }
  return t;
}

inline constexpr YearTables kYearTables = MakeYearTables();

}  // namespace detail

// The day's place in a table by day of the year: its day of the year (0 = 1 January), plus
// kLeapYearDays in a leap year. For a day number from kFirstValidDay to kLastValidDay only;
// other numbers are the caller's to keep out.
[[nodiscard]] constexpr int YearDayIndex(DayNumber dn) {
  const detail::YearTables& t = detail::kYearTables;
  int i = t.blockYear[static_cast<uint32_t>(dn) >> detail::kYearBlockShift];
  if (dn >= t.yearStart[i + 1]) ++i;
  return dn - t.indexBase[i];
}

static_assert(detail::kYearTables.yearStart[detail::kYearsInRange] == kLastValidDay + 1);
static_assert(YearDayIndex(0) == 366);              // 1 January 1600, a leap year
static_assert(YearDayIndex(365) == 731);            // 31 December 1600
static_assert(YearDayIndex(366) == 0);              // 1 January 1601
static_assert(YearDayIndex(kLastValidDay) == 364);  // 31 December 3999

}  // namespace zorbelin
