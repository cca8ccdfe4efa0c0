/*
 * Checks the conversion between calendar dates and day numbers that count from 1 January 1600 as
 * 0, together with the leap-year, month-length, two-digit-year and date-stepping rules. Both
 * directions of the conversion share one table row type: one test takes the date as input and the
 * number as the answer, the other swaps them. The weekday and stepping tests build their day
 * numbers through D, so an error in DMYtoDayNumber upsets them too. The tests share no state and
 * can run in any order.
 */
#include "calendar/day_number.h"

#include <gtest/gtest.h>

namespace zorbelin {
namespace {

struct DateCase {
  int day, month, year;
  DayNumber dn;
};

// Takes int so that the tables can hold plain literals. The casts narrow without a check, so each
// argument must fit in 16 bits.
DayNumber D(int day, int month, int year) {
  return DMYtoDayNumber(static_cast<int16_t>(day), static_cast<int16_t>(month),
                        static_cast<int16_t>(year));
}

// Years 0 to 99 count from 1900 before the date is checked. 29/2/4 is thus 29 February 1904:
// 109573 + 4 * 365 + 59 = 111092. Year 100 is not widened and falls before 1600, so it gives
// BadDate.
TEST(DMYtoDayNumber, KnownDays) {
  const DateCase cases[] = {
      {1, 1, 1600, 0},         {31, 1, 1600, 30},      {1, 2, 1600, 31},
      {29, 2, 1600, 59},       {1, 3, 1600, 60},       {1, 1, 1601, 366},
      {4, 7, 1776, 64468},     {1, 1, 1900, 109573},   {1, 1, 1970, 135140},
      {31, 12, 1999, 146096},  {1, 1, 2000, 146097},   {29, 2, 2000, 146156},
      {1, 1, 2024, 154863},    {1, 3, 2100, 182681},   {31, 12, 3999, 876581},
      {25, 12, 90, 142803},    {1, 1, 0, 109573},      {29, 2, 0, BadDate},
      {29, 2, 1900, BadDate},  {29, 2, 2100, BadDate}, {31, 4, 2000, BadDate},
      {0, 1, 2000, BadDate},   {1, 0, 2000, BadDate},  {1, 13, 2000, BadDate},
      {31, 12, 1599, BadDate}, {1, 1, 4000, BadDate},  {-1, 1, 1600, BadDate},
      {1, 1, -1, BadDate},     {29, 2, 4, 111092},     {1, 1, 100, BadDate},
  };
  for (const DateCase& c : cases)
    EXPECT_EQ(D(c.day, c.month, c.year), c.dn) << c.day << '/' << c.month << '/' << c.year;
}

// Out-of-range numbers still give an answer. Below 0 the month stays January 1600 and the day is
// the number plus 1, cut to 16 bits: -31 gives -30, and -65536 gives -65535, which wraps to 1. The
// exception is -1, which gives 0/0/0.
TEST(DayNumberToDMY, KnownNumbersIncludingOutOfRange) {
  const DateCase cases[] = {
      {0, 0, 0, -1},       {-1, 1, 1600, -2},      {1, 1, 1600, -65536}, {1, 1, 1600, 0},
      {31, 1, 1600, 30},   {1, 2, 1600, 31},       {29, 2, 1600, 59},    {1, 3, 1600, 60},
      {4, 7, 1776, 64468}, {31, 12, 3999, 876581}, {1, 1, 4000, 876582}, {-30, 1, 1600, -31},
  };
  for (const DateCase& c : cases) {
    const DMY d = DayNumberToDMY(c.dn);
    // The parentheses around DMY{...} keep the macro from splitting its arguments at the commas
    // inside the braces.
    EXPECT_EQ(d, (DMY{static_cast<int16_t>(c.day), static_cast<int16_t>(c.month),
                      static_cast<int16_t>(c.year)}))
        << c.dn << " gave " << d.day << '/' << d.month << '/' << d.year;
  }
}

TEST(DayNumberToDMY, HugeNumbersAreDefinedAndDeliverLow16Bits) {
  // 536870911 and 536870912 lie on either side of the point where four times the number no longer
  // fits in a signed 32-bit integer.
  for (DayNumber dn : {INT32_MAX, INT32_MAX - 1, 536870911, 536870912, 1000000000}) {
    const DMY d = DayNumberToDMY(dn);
    EXPECT_GE(d.month, 1);
    EXPECT_LE(d.month, 12);
    EXPECT_GE(d.day, 1);
    EXPECT_LE(d.day, 31);
  }
  EXPECT_EQ(DayNumberToDMY(INT32_MIN).month, 1);
}

TEST(Weekdays, RemainderSevenNamesTheDay) {
  EXPECT_EQ(0 % 7, 0);              // 1 January 1600, Saturday
  EXPECT_EQ(D(1, 1, 2000) % 7, 0);  // Saturday
  EXPECT_EQ(D(1, 1, 1970) % 7, 5);  // Thursday
  EXPECT_EQ(D(1, 1, 2024) % 7, 2);  // Monday
  EXPECT_EQ(D(4, 3, 1990) % 7, kSundayRemainder);
}

// A multiple of 4000 is no leap year although it divides by 400, and negative years follow the
// same rules.
TEST(IsLeapYear, RulesIncludingTheYear4000Exception) {
  const struct {
    int year;
    bool leap;
  } cases[] = {{2000, true},  {2024, true},  {1600, true},  {-4, true},   {1900, false},
               {2023, false}, {4000, false}, {8000, false}, {0, false},   {-4000, false},
               {2100, false}, {2400, true},  {4, true},     {3996, true}, {1, false}};
  for (const auto& c : cases) EXPECT_EQ(IsLeapYear(static_cast<int16_t>(c.year)), c.leap) << c.year;
}

TEST(DaysInMonth, AppliesTheTwoDigitYearRule) {
  EXPECT_EQ(DaysInMonth(2, 0), 28);  // 1900
  EXPECT_EQ(DaysInMonth(2, 8), 29);  // 1908
  EXPECT_EQ(DaysInMonth(13, 2000), 0);
  EXPECT_EQ(DaysInMonth(0, 2000), 0);
  EXPECT_EQ(DaysInMonth(2, 2000), 29);
  const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 1; m <= 12; ++m)
    EXPECT_EQ(DaysInMonth(static_cast<int16_t>(m), 2023), lengths[m - 1]);
}

TEST(TwoDigitYearRule, WidensOnlyZeroTo99) {
  EXPECT_EQ(ExpandTwoDigitYear(0), 1900);
  EXPECT_EQ(ExpandTwoDigitYear(5), 1905);
  EXPECT_EQ(ExpandTwoDigitYear(99), 1999);
  EXPECT_EQ(ExpandTwoDigitYear(100), 100);
  EXPECT_EQ(ExpandTwoDigitYear(-1), -1);
  EXPECT_EQ(ExpandTwoDigitYear(1990), 1990);
}

// Months and years move first, then days. 1 February 2024 with +1 month and -1 day goes to 1 March
// and back to 29 February; days first would give 31 January and end on 2 March. A day past the end
// of its new month runs on into the next: 31 January 2023 plus a month is 31 February, hence 3
// March.
TEST(IncDate, MovesByMonthsAndYearsThenCarriesDays) {
  const struct {
    DayNumber from;
    int days, months, years;
    DayNumber expected;
  } cases[] = {
      {D(31, 1, 2023), 0, 1, 0, D(3, 3, 2023)},
      {D(31, 1, 2024), 0, 1, 0, D(2, 3, 2024)},
      {D(29, 2, 2024), 0, 0, 1, D(1, 3, 2025)},
      {D(1, 2, 2024), -1, 1, 0, D(29, 2, 2024)},
      {D(15, 1, 2024), 0, -1, 0, D(15, 12, 2023)},
      {D(15, 3, 2024), 0, -14, 0, D(15, 1, 2023)},
      {D(15, 3, 2024), 0, -13, 0, D(15, 2, 2023)},
      {D(15, 3, 2024), 0, 22, 0, D(15, 1, 2026)},
      {D(30, 4, 2023), 7, 0, 0, D(7, 5, 2023)},
      {D(31, 12, 1990), 0, 0, 1, D(31, 12, 1991)},
      {D(31, 12, 1990), 0, 1, 0, D(31, 1, 1991)},
      {BadDate, 0, 0, 0, BadDate},
      {BadDate, 5, 1, 1, BadDate},
      {-2, 0, 0, 0, BadDate},
      {876581, 0, 1, 0, BadDate},
      {876581, 1, 0, 0, 876582},
      {0, -1, 0, 0, -1},
      {D(10, 1, 1600), 0, 0, -1600, D(10, 1, 1900)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IncDate(c.from, static_cast<int16_t>(c.days), static_cast<int16_t>(c.months),
                      static_cast<int16_t>(c.years)),
              c.expected)
        << c.from << " + " << c.days << "d " << c.months << "m " << c.years << "y";
}

// With no months or years to move, the result is not held to the valid range: day 0 less 300 is
// -300, not BadDate.
TEST(IncDate, DaysAloneAddPlainlyOverTheWholeRange) {
  for (DayNumber dn = 0; dn <= kLastValidDay; dn += 997) {
    EXPECT_EQ(IncDate(dn, 1, 0, 0), dn + 1);
    EXPECT_EQ(IncDate(dn, -300, 0, 0), dn - 300);
  }
}

}  // namespace
}  // namespace zorbelin
