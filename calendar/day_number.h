// Dates as day numbers: a signed 32-bit count of days, 0 = 1 January 1600 (a Saturday), Gregorian
// throughout, valid from 0 to 876581 (31 December 3999). Day, month and year are signed 16-bit;
// where a result is computed wider, it is delivered as the low 16 bits of the value.
//
// All conversions are constexpr and pure; validity is a question of its own (ValidDate), and no
// operation reports an error: a date that cannot exist becomes BadDate.
#pragma once

#include <cstdint>

namespace zorbelin {

using DayNumber = int32_t;

inline constexpr DayNumber BadDate = -1;        // a missing or invalid date; below every valid day
inline constexpr DayNumber kFirstValidDay = 0;  // 1 January 1600
inline constexpr DayNumber kLastValidDay = 876581;  // 31 December 3999
inline constexpr int16_t kFirstValidYear = 1600;
inline constexpr int16_t kLastValidYear = 3999;
inline constexpr int16_t TwoDigitYearBase = 1900;

// Weekday of a valid day number is dn % 7: 0 Saturday, 1 Sunday, ..., 6 Friday.
inline constexpr int kSundayRemainder = 1;

struct DMY {
  int16_t day = 0;
  int16_t month = 0;
  int16_t year = 0;
  constexpr bool operator==(const DMY&) const = default;
};

// The low 16 bits of a wider integer, as a signed 16-bit integer.
[[nodiscard]] constexpr int16_t Low16(int64_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFFu));
}

// The two-digit-year rule: 0..99 becomes 1900..1999 (or 2000..2099 where that falls below
// TwoDigitYearBase); every other year is left as it is.
[[nodiscard]] constexpr int16_t ExpandTwoDigitYear(int16_t year) {
  if (year < 0 || year > 99) return year;
  const int widened = year + 1900;
  return static_cast<int16_t>(widened < TwoDigitYearBase ? year + 2000 : widened);
}

// True for a leap year: divisible by 4 but not by 4000, and not by 100 unless by 400.
// The two-digit-year rule is not applied, so IsLeapYear(0) is false (0 is divisible by 4000).
[[nodiscard]] constexpr bool IsLeapYear(int16_t year) {
  return year % 4 == 0 && year % 4000 != 0 && (year % 100 != 0 || year % 400 == 0);
}

namespace detail {

inline constexpr int8_t kDaysInMonth[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// ValidDate for a year already widened by the two-digit-year rule; most days need no table.
[[nodiscard]] constexpr bool ValidWidenedDate(int16_t day, int16_t month, int16_t year) {
  if (year < kFirstValidYear || year > kLastValidYear || month < 1 || month > 12 || day < 1)
    return false;
  if (day <= 28) return true;
  if (month == 2) return day == 29 && IsLeapYear(year);
  return day <= kDaysInMonth[month];
}

}  // namespace detail

// 28 to 31 days, or 0 for a month outside 1..12; the two-digit-year rule applies to year.
[[nodiscard]] constexpr int16_t DaysInMonth(int16_t month, int16_t year) {
  if (month < 1 || month > 12) return 0;
  if (month == 2 && IsLeapYear(ExpandTwoDigitYear(year))) return 29;
  return detail::kDaysInMonth[month];
}

// True when the date exists in the calendar's range 1600..3999 (two-digit-year rule applied).
[[nodiscard]] constexpr bool ValidDate(int16_t day, int16_t month, int16_t year) {
  return detail::ValidWidenedDate(day, month, ExpandTwoDigitYear(year));
}

// The day number of a date, or BadDate when ValidDate is false. March-based count (ACM
// Algorithm 199) from 1600; January and February 1600 precede its first March and are direct.
[[nodiscard]] constexpr DayNumber DMYtoDayNumber(int16_t day, int16_t month, int16_t year) {
  year = ExpandTwoDigitYear(year);
  if (!detail::ValidWidenedDate(day, month, year)) return BadDate;
  if (year == kFirstValidYear && month <= 2) return month == 1 ? day - 1 : day + 30;
  // Every operand is 0 or more here, so unsigned arithmetic divides the same and faster.
  const uint32_t m = month >= 3 ? uint32_t(month) - 3 : uint32_t(month) + 9;  // 0 = March
  const uint32_t y = uint32_t(month >= 3 ? year : year - 1) - 1600u;          // 0..2399
  return static_cast<DayNumber>((146097u * (y / 100)) / 4 + (1461u * (y % 100)) / 4 +
                                (153u * m + 2) / 5 + uint32_t(day) + 59);
}

// The date of a day number. BadDate gives 0/0/0; other numbers below 60 (negative ones too)
// fall in January or February 1600; numbers past 3999 give later years, which ValidDate
// rejects. The arithmetic is 64-bit so that even the largest 32-bit numbers are well defined.
[[nodiscard]] constexpr DMY DayNumberToDMY(DayNumber dn) {
  if (dn == BadDate) return {};
  if (dn < 60) {
    if (dn <= 30) return {Low16(int64_t{dn} + 1), 1, kFirstValidYear};
    return {Low16(dn - 30), 2, kFirstValidYear};
  }
  const int64_t t = 4 * (int64_t{dn} - 59) - 1;      // >= 3
  const int64_t r = 4 * ((t % 146097) / 4) + 3;      // 3..146099, within a 400-year cycle
  int64_t year = 100 * (t / 146097) + r / 1461;      // March-based years since 1600
  const int64_t s = 5 * (((r % 1461) + 4) / 4) - 3;  // 5 * day of the March-based year + 2
  int64_t month = s / 153;                           // 0 = March .. 11 = February
  const int64_t day = ((s % 153) + 5) / 5;           // 1..31
  if (month < 10) {
    month += 3;
  } else {
    month -= 9;
    year += 1;
  }
  return {Low16(day), Low16(month), Low16(year + kFirstValidYear)};
}

// Moves a date by years and months, then adds days. A day past the 28th is carried over as
// plain days after the move (31 January + 1 month = 28 February + 3 days). BadDate when the
// moved date is invalid; days are added without a range check.
[[nodiscard]] constexpr DayNumber IncDate(DayNumber dn, int16_t days, int16_t months,
                                          int16_t years) {
  DMY d = DayNumberToDMY(dn);
  int32_t extra = 0;
  if (d.day > 28) {
    extra = d.day - 28;
    d.day = 28;
  }
  int32_t year = d.year + years + months / 12;  // truncating: -13 months is -1 year -1 month
  int32_t month = d.month + months % 12;
  if (month < 1) {
    month += 12;
    year -= 1;
  } else if (month > 12) {
    month -= 12;
    year += 1;
  }
  const DayNumber r = DMYtoDayNumber(d.day, Low16(month), Low16(year));
  if (r == BadDate) return BadDate;
  return r + days + extra;
}

static_assert(DMYtoDayNumber(1, 1, 1600) == 0);
static_assert(DMYtoDayNumber(1, 3, 1600) == 60);
static_assert(DMYtoDayNumber(1, 1, 2000) == 146097 && 146097 % 7 == 0);  // a Saturday
static_assert(DMYtoDayNumber(31, 12, 3999) == kLastValidDay);
static_assert(DayNumberToDMY(kLastValidDay) == DMY{31, 12, 3999});
static_assert(IncDate(DMYtoDayNumber(31, 1, 2023), 0, 1, 0) == DMYtoDayNumber(3, 3, 2023));

}  // namespace zorbelin
