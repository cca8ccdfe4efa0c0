// The year of a valid day number and the day's place in it, looked up in two tables built at
// compile time instead of computed by division: the first day of every year, and for every
// block of 256 days the year its first day falls in. A block is shorter than a year, so the
// year of a day is its block's year or the one after.
#pragma once

#include <cstdint>

#include "calendar/day_number.h"

namespace zorbelin {

struct YearSplit {
  int16_t year = 0;       // 1600..3999
  int16_t dayOfYear = 0;  // 0 = 1 January .. 364, or 365 for 31 December of a leap year
  bool leap = false;
  constexpr bool operator==(const YearSplit&) const = default;
};

namespace detail {

inline constexpr int kYearsInRange = kLastValidYear - kFirstValidYear + 1;  // 2400
inline constexpr int kYearBlockShift = 8;                                   // 256 days
inline constexpr int kYearBlocks = (kLastValidDay >> kYearBlockShift) + 1;  // 3425

struct YearTables {
  DayNumber yearStart[kYearsInRange + 1];  // 1 January of year 1600 + i; the last, of 4000
  uint16_t blockYear[kYearBlocks];         // year - 1600 of the block's first day
};

// From the lengths of the years alone, not from the day-number conversion.
[[nodiscard]] constexpr YearTables MakeYearTables() {
  YearTables t{};
  DayNumber start = kFirstValidDay;
  for (int i = 0; i <= kYearsInRange; ++i) {
    t.yearStart[i] = start;
    start += IsLeapYear(static_cast<int16_t>(kFirstValidYear + i)) ? 366 : 365;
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

// For a day number from kFirstValidDay to kLastValidDay only; other numbers are the caller's
// to keep out.
[[nodiscard]] constexpr YearSplit SplitDayNumber(DayNumber dn) {
  const detail::YearTables& t = detail::kYearTables;
  int i = t.blockYear[static_cast<uint32_t>(dn) >> detail::kYearBlockShift];
  if (dn >= t.yearStart[i + 1]) ++i;
  const DayNumber start = t.yearStart[i];
  return {static_cast<int16_t>(kFirstValidYear + i), static_cast<int16_t>(dn - start),
          t.yearStart[i + 1] - start == 366};
}

static_assert(detail::kYearTables.yearStart[detail::kYearsInRange] == kLastValidDay + 1);
static_assert(SplitDayNumber(0) == YearSplit{1600, 0, true});
static_assert(SplitDayNumber(365) == YearSplit{1600, 365, true});
static_assert(SplitDayNumber(366) == YearSplit{1601, 0, false});
static_assert(SplitDayNumber(kLastValidDay) == YearSplit{3999, 364, false});

}  // namespace zorbelin
