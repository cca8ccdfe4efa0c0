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

// The same folded into one table for a whole run of days: a day's place in a table of kSpanKinds
// segments, each a year's days followed by the first 256 days of the year after it, looked up
// by its block of 256 days alone (a block crosses at most one new year). The kind of a segment
// is the two years' leap flags (common then common, common then leap, leap then common, leap
// then leap), and kSpanPastTheEnd for 3999, whose following days, like every day number past
// the calendar below 2^20, fall in the segment's second part. A table filled this way answers
// for every day number below kSpanDays with one shift, two loads and one subtraction.
inline constexpr int kSpanSegment = kLeapYearDays + (1 << detail::kYearBlockShift);  // 622
inline constexpr int kSpanPastTheEnd = 4;
inline constexpr int kSpanKinds = 5;
inline constexpr int kSpanEntries = kSpanSegment * kSpanKinds;
inline constexpr uint32_t kSpanDays = uint32_t{1} << 20;
static_assert(kSpanDays > kLastValidDay);

namespace detail {

inline constexpr int kSpanBlocks = kSpanDays >> kYearBlockShift;  // 4096

struct SpanTable {
  // A day's place is the day number less its block's base; 64 bits wide, so that the walk
  // subtracts it from the birth date as read, without a conversion.
  int64_t base[kSpanBlocks];
};

[[nodiscard]] constexpr SpanTable MakeSpanTable() {
  const YearTables& t = kYearTables;
  SpanTable s{};
  for (int block = 0; block < kSpanBlocks; ++block) {
    const DayNumber start = block << kYearBlockShift;
    if (start > kLastValidDay) {
      // Past the calendar: the days of the block land where 3999's next year would be.
      s.base[block] = start - (kSpanPastTheEnd * kSpanSegment + 365);
      continue;
    }
    const int i = t.blockYear[block];
    const int year = kFirstValidYear + i;
    const int kind = year == kLastValidYear
                         ? kSpanPastTheEnd
                         : (IsLeapYear(static_cast<int16_t>(year)) ? 2 : 0) +
                               (IsLeapYear(static_cast<int16_t>(year + 1)) ? 1 : 0);
    s.base[block] = t.yearStart[i] - kind * kSpanSegment;
  }
  return s;
}

inline constexpr SpanTable kSpanTable = MakeSpanTable();

}  // namespace detail

// The day's place in a table of kSpanEntries laid out as above; for day numbers below kSpanDays.
[[nodiscard]] constexpr int64_t SpanIndex(uint32_t dn) {
  return int64_t{dn} - detail::kSpanTable.base[dn >> detail::kYearBlockShift];
}

static_assert(SpanIndex(0) == 2 * kSpanSegment);  // 1 January 1600: leap, then common
// 1 January 1601 in a block that began in 1600, and 1 January 1602 in one that began in 1601.
static_assert(SpanIndex(366) == 2 * kSpanSegment + kLeapYearDays);
static_assert(SpanIndex(731) == 365);
static_assert(SpanIndex(kLastValidDay) == kSpanPastTheEnd * kSpanSegment + 364);
static_assert(SpanIndex(kSpanDays - 1) < kSpanEntries);

static_assert(detail::kYearTables.yearStart[detail::kYearsInRange] == kLastValidDay + 1);
static_assert(YearDayIndex(0) == 366);              // 1 January 1600, a leap year
static_assert(YearDayIndex(365) == 731);            // 31 December 1600
static_assert(YearDayIndex(366) == 0);              // 1 January 1601
static_assert(YearDayIndex(kLastValidDay) == 364);  // 31 December 3999

}  // namespace zorbelin
