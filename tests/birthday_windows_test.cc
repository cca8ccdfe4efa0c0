/*
 * Checks which birthdays land in the week and the month around a chosen today. A test first sets
 * today, which fills the windows, then feeds birth dates one at a time through the birthday test
 * and watches whether the week and month counts grow. Lists fill up across the calls of one test,
 * so order and totals can be checked too. The last two tests compare the results day by day with
 * the standard calendar and with a second route to the same answer.
 */
#include "bulletin/birthday_windows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "calendar/today.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

struct Match {
  bool week;
  bool month;
};

class BirthdayWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    windows = std::make_unique<RunWindows>();
    lists = std::make_unique<RunLists>();
  }
  // Call this before Test. The default year and month live outside the fixture and outlast a test,
  // so they are set again here, ahead of ComputeWindows, which is handed only the day number.
  void Today(int day, int month, int year) {
    DefaultYear = static_cast<int16_t>(year);
    DefaultMonth = static_cast<uint8_t>(month);
    ComputeWindows(*windows, Day(day, month, year));
  }
  // Runs one user through BirthdayTest and reports which counts changed. The record stays in the
  // lists, so later calls add to it. Once a list is full its count stands still, and a birthday
  // inside the window then reads as no match.
  Match Test(DayNumber birth, const std::string& name = "User") {
    const uint16_t week = lists->WeekCount, month = lists->MonthCount;
    UserRecord r;
    SetUserFields(r, reinterpret_cast<const unsigned char*>(name.data()), name.size(), birth);
    BirthdayTest(*windows, *lists, r);
    return {lists->WeekCount != week, lists->MonthCount != month};
  }
  std::unique_ptr<RunWindows> windows;
  std::unique_ptr<RunLists> lists;
};

TEST_F(BirthdayWindows, WorkedExampleWednesday7March1990) {
  Today(7, 3, 1990);
  EXPECT_EQ(windows->YearText.View(), "1990");
  EXPECT_EQ(windows->todayDate, (DMY{7, 3, 1990}));
  EXPECT_EQ(windows->WeekStart, Day(4, 3, 1990));
  // The ends are exclusive: the week is Sunday 4 to Saturday 10 March, so a birthday on the 11th
  // counts for the month but not the week.
  EXPECT_EQ(windows->WeekEnd, Day(11, 3, 1990));
  EXPECT_EQ(windows->MonthStart, Day(1, 3, 1990));
  EXPECT_EQ(windows->MonthEnd, Day(1, 4, 1990));
  const struct {
    DayNumber birth;
    Match expected;
  } cases[] = {
      {Day(10, 3, 1900), {true, true}},  {Day(31, 3, 1955), {false, true}},
      {Day(3, 3, 2001), {false, true}},  {Day(4, 3, 1600), {true, true}},
      {Day(11, 3, 3999), {false, true}}, {Day(29, 2, 1988), {false, false}},
      {BadDate, {false, false}},         {Day(7, 3, 2020), {true, true}},
      {Day(1, 4, 1970), {false, false}}, {Day(28, 2, 1970), {false, false}},
  };
  for (const auto& c : cases) {
    const Match m = Test(c.birth);
    EXPECT_EQ(m.week, c.expected.week) << c.birth;
    EXPECT_EQ(m.month, c.expected.month) << c.birth;
  }
}

TEST_F(BirthdayWindows, WeekStartIsTheLatestSunday) {
  for (int day = 1; day <= 31; ++day) {
    Today(day, 1, 2026);
    const DayNumber today = Day(day, 1, 2026);
    // Day 0 is Saturday 1 January 1600, so Sundays leave remainder 1. With the two bounds below,
    // just one Sunday fits: for Thursday 1 January 2026 it is 28 December 2025.
    EXPECT_EQ(windows->WeekStart % 7, 1);
    EXPECT_LE(windows->WeekStart, today);
    EXPECT_GT(windows->WeekStart + 7, today);
    EXPECT_EQ(windows->WeekEnd, windows->WeekStart + 7);
  }
  Today(4, 3, 1990);  // a Sunday
  EXPECT_EQ(windows->WeekStart, Day(4, 3, 1990));
  Today(10, 3, 1990);  // a Saturday
  EXPECT_EQ(windows->WeekStart, Day(4, 3, 1990));
}

TEST_F(BirthdayWindows, WeekAcrossTheEndOfAMonth) {
  Today(31, 5, 1990);  // Thursday
  EXPECT_EQ(windows->WeekStart, Day(27, 5, 1990));
  const Match june1 = Test(Day(1, 6, 1970));
  EXPECT_TRUE(june1.week);
  EXPECT_FALSE(june1.month);
  const Match may27 = Test(Day(27, 5, 1970));
  EXPECT_TRUE(may27.week);
  EXPECT_TRUE(may27.month);
  EXPECT_TRUE(Test(Day(31, 5, 1970)).month);
  EXPECT_FALSE(Test(Day(26, 5, 1970)).week);
}

TEST_F(BirthdayWindows, WeekAcrossTheEndOfTheYearFromDecember) {
  Today(31, 12, 1990);  // Monday; the week runs 30 December to 5 January
  // In 1990 this birthday is long past; only 3 January 1991 lies in the week. The following year
  // has to be tried, while the month stays December 1990.
  const Match jan3 = Test(Day(3, 1, 1960));
  EXPECT_TRUE(jan3.week);
  EXPECT_FALSE(jan3.month);
  const Match dec30 = Test(Day(30, 12, 1960));
  EXPECT_TRUE(dec30.week);
  EXPECT_TRUE(dec30.month);
  EXPECT_FALSE(Test(Day(6, 1, 1960)).week);
  EXPECT_TRUE(Test(Day(31, 12, 1960)).month);
  EXPECT_FALSE(Test(Day(1, 1, 1960)).month);
  EXPECT_EQ(windows->MonthEnd, Day(1, 1, 1991));
}

// 1 January 1991 is a Tuesday: the week began on Sunday 30 December 1990. Seen from any
// January day of that week (the parameter).
class WeekFromJanuary : public BirthdayWindows, public ::testing::WithParamInterface<int> {};

TEST_P(WeekFromJanuary, FindsTheDecemberDaysOfTheWeek) {
  Today(GetParam(), 1, 1991);
  EXPECT_EQ(windows->WeekStart, Day(30, 12, 1990));
  // The reverse of the December case: the birthday in 1991 is far ahead, and only the one in 1990
  // falls in this week.
  const Match dec30 = Test(Day(30, 12, 1950));
  EXPECT_TRUE(dec30.week);
  EXPECT_FALSE(dec30.month);
  EXPECT_TRUE(Test(Day(31, 12, 1950)).week);
  EXPECT_FALSE(Test(Day(29, 12, 1950)).week);
  EXPECT_TRUE(Test(Day(5, 1, 1950)).week);
  EXPECT_FALSE(Test(Day(6, 1, 1950)).week);
}

// Tuesday, Thursday and Saturday: the first, a middle and the last January day of that week.
INSTANTIATE_TEST_SUITE_P(January1991, WeekFromJanuary, ::testing::Values(1, 3, 5));

TEST_F(BirthdayWindows, TwentyNinthOfFebruaryInALeapYear) {
  Today(27, 2, 2024);  // Tuesday; the week runs 25 February to 2 March
  const Match leap = Test(Day(29, 2, 1996));
  EXPECT_TRUE(leap.week);
  EXPECT_TRUE(leap.month);
}

TEST_F(BirthdayWindows, NoTwentyNinthOfFebruaryInACommonYear) {
  Today(27, 2, 2023);  // Monday; the week runs 26 February to 4 March
  // Moving the birthday to 28 February or 1 March would put it inside this week, so a false here
  // shows that it is skipped, not shifted.
  const Match common = Test(Day(29, 2, 1996));
  EXPECT_FALSE(common.week);
  EXPECT_FALSE(common.month);
  EXPECT_TRUE(Test(Day(1, 3, 1996)).week);
}

TEST_F(BirthdayWindows, BirthYearPlaysNoPartEvenAfterToday) {
  Today(7, 3, 1990);
  EXPECT_TRUE(Test(Day(8, 3, 2500)).week);
  EXPECT_TRUE(Test(Day(8, 3, 1600)).week);
}

TEST_F(BirthdayWindows, EveryMatchAddsAnEntryInFileOrder) {
  Today(7, 3, 1990);
  Test(Day(8, 3, 1970), "Ann");
  Test(Day(8, 3, 1970), "Ann");
  Test(Day(20, 3, 1970), "");
  Test(Day(9, 3, 1970), "A name longer than twenty-four");
  // Slots count from 1. The birthday on 20 March is in the month only, so the long name is third
  // in the week list but fourth in the month list. Names are kept to 24 characters.
  EXPECT_EQ(lists->WeekCount, 3);
  EXPECT_EQ(lists->MonthCount, 4);
  EXPECT_EQ(lists->WeekList.slot[1].View(), "Ann");
  EXPECT_EQ(lists->WeekList.slot[2].View(), "Ann");
  EXPECT_EQ(lists->WeekList.slot[3].View(), "A name longer than twent");
  EXPECT_EQ(lists->MonthList.slot[3].View(), "");
  EXPECT_TRUE(lists->WeekList.slot[4].Empty());
}

TEST_F(BirthdayWindows, FullListsCountWhatTheyCannotHold) {
  Today(7, 3, 1990);
  for (int i = 0; i < 2100; ++i) Test(Day(8, 3, 1970), "U" + std::to_string(i));
  EXPECT_EQ(lists->WeekCount, kWeekSlots);
  EXPECT_EQ(lists->MonthCount, kMonthSlots);
  // 2100 matches less 500 week slots leave 1600, and less 2000 month slots leave 100. Names start
  // at U0 and slots at 1, so slot 500 holds U499.
  EXPECT_EQ(lists->weekMissed, 1600u);
  EXPECT_EQ(lists->monthMissed, 100u);
  EXPECT_EQ(lists->WeekList.slot[500].View(), "U499");
  EXPECT_EQ(lists->MonthList.slot[2000].View(), "U1999");
}

// The first and the last month of the calendar, as today, against the standard library's civil
// calendar: the week is Sunday to Saturday around today and the month today's, both cut at
// 1 January 1600 and 31 December 3999, and a birthday falls in them in today's year or a
// neighbouring one of the calendar. Every month and day of a leap birth year is tried.
TEST_F(BirthdayWindows, TheCalendarsEdgesCutTheWindowsAndEmptyNone) {
  namespace chr = std::chrono;
  const chr::sys_days first = chr::year{1600} / chr::January / 1;
  const chr::sys_days last = chr::year{3999} / chr::December / 31;
  const auto number = [&](chr::sys_days d) { return static_cast<DayNumber>((d - first).count()); };
  std::vector<chr::sys_days> todays;
  for (chr::sys_days d = first; d < first + chr::days{40}; d += chr::days{1}) todays.push_back(d);
  for (chr::sys_days d = last - chr::days{40}; d <= last; d += chr::days{1}) todays.push_back(d);
  for (const chr::sys_days today : todays) {
    const chr::year_month_day t{today};
    Today(static_cast<int>(unsigned{t.day()}), static_cast<int>(unsigned{t.month()}),
          static_cast<int>(t.year()));
    // Weekday subtraction gives 0 to 6 days, so this is today or the latest Sunday before it. For
    // 1 January 1600 it is 26 December 1599, ahead of the calendar.
    const chr::sys_days sunday = today - (chr::weekday{today} - chr::Sunday);
    const chr::sys_days saturday = sunday + chr::days{6};
    const std::string when = std::to_string(number(today));
    ASSERT_EQ(windows->WeekStart, number(std::max(sunday, first))) << when;
    // The cut comes before the 1 is added. 31 December 3999 is a Friday, so the week ends with
    // that day, number 876581, and WeekEnd is 876582.
    ASSERT_EQ(windows->WeekEnd, number(std::min(saturday, last)) + 1) << when;
    ASSERT_EQ(windows->MonthStart, number(t.year() / t.month() / 1)) << when;
    ASSERT_EQ(windows->MonthEnd, number(chr::sys_days{t.year() / t.month() / chr::last}) + 1)
        << when;
    for (chr::sys_days b = chr::year{1980} / chr::January / 1;
         b <= chr::sys_days{chr::year{1980} / chr::December / 31}; b += chr::days{1}) {
      const chr::year_month_day birth{b};
      bool week = false, month = false;
      for (int y = static_cast<int>(t.year()) - 1; y <= static_cast<int>(t.year()) + 1; ++y) {
        const chr::year_month_day birthday{chr::year{y}, birth.month(), birth.day()};
        // This must come before the conversion to a day, which would turn 29 February of a common
        // year into 1 March. The year limits also matter because the week below is uncut: 31
        // December 1599 would otherwise match on 1 January 1600.
        if (y < 1600 || y > 3999 || !birthday.ok()) continue;
        const chr::sys_days d{birthday};
        week = week || (d >= sunday && d <= saturday);
        month = month || (d >= first && d <= last && y == static_cast<int>(t.year()) &&
                          birth.month() == t.month());
      }
      const WindowMatch expected{week, month};
      // Both routes must give the expected pair, so a change to one cannot drift from the other
      // unnoticed.
      ASSERT_EQ(MatchWindows(*windows, number(b)), expected) << when << " " << number(b);
      ASSERT_EQ(MatchWindowsByCalendar(*windows, number(b)), expected) << when << " " << number(b);
    }
  }
  // The two days that had empty windows: a month of December 3999, the week of 1 January 1600.
  Today(15, 12, 3999);
  EXPECT_TRUE(Test(Day(1, 12, 1970)).month);
  EXPECT_TRUE(Test(Day(31, 12, 1970)).month);
  Today(1, 1, 1600);
  EXPECT_TRUE(Test(Day(1, 1, 1970)).week);
  EXPECT_FALSE(Test(Day(31, 12, 1970)).week);
}

// The direct conversion gives what the date pictures give, for every birth date of the
// calendar and a range of damaged ones, in a leap and a common year.
TEST_F(BirthdayWindows, DirectConversionAgreesWithThePictureRoute) {
  // 2024 and 1600 are leap years, 2023 and 3999 common ones; 1600 and 3999 are also the calendar's
  // first and last.
  for (int year : {2024, 2023, 1600, 3999}) {
    Today(15, 6, year);
    for (DayNumber b = kFirstValidDay; b <= kLastValidDay; ++b)
      ASSERT_EQ(BirthdayThisYear(*windows, b), BirthdayThisYearByPicture(*windows, b)) << b;
    // 876582 is the first number past 31 December 3999. The 32-bit extremes are here because
    // arithmetic on a day number could overflow there.
    for (DayNumber b : {-2, -31, -65536, -65535, -1000000, 876582, 876583, 1000000, INT32_MAX,
                        INT32_MIN, 536870912})
      EXPECT_EQ(BirthdayThisYear(*windows, b), BirthdayThisYearByPicture(*windows, b)) << b;
  }
}

}  // namespace
}  // namespace zorbelin::testing
