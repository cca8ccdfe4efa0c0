// The birthday lookup against the conversion it replaces, and the day-of-year index it rests on
// against the standard library's civil calendar.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bulletin/birthday_windows.h"
#include "calendar/today.h"
#include "calendar/year_day_index.h"
#include "civil_days.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

namespace chr = std::chrono;

// The day of the year and the leap-year flag, as the standard calendar counts them.
TEST(YearDayIndex, EveryValidDayAgainstTheStandardCalendar) {
  const chr::sys_days last = chr::year{3999} / chr::December / 31;
  for (chr::sys_days d = kDayZero; d <= last; d += chr::days{1}) {
    const chr::year_month_day ymd{d};
    const chr::sys_days newYear = ymd.year() / chr::January / 1;
    const auto dn = static_cast<DayNumber>((d - kDayZero).count());
    const auto expected =
        static_cast<int>((d - newYear).count()) + (ymd.year().is_leap() ? 366 : 0);
    ASSERT_EQ(YearDayIndex(dn), expected) << dn;
  }
}

// A run's windows for a given today, as the run computes them.
std::unique_ptr<RunWindows> WindowsFor(DayNumber today) {
  auto windows = std::make_unique<RunWindows>();
  const DMY d = DayNumberToDMY(today);
  DefaultYear = d.year;
  DefaultMonth = static_cast<uint8_t>(d.month);
  ComputeWindows(*windows, today);
  return windows;
}

std::string Describe(DayNumber today, DayNumber birth) {
  const DMY t = DayNumberToDMY(today);
  return "today " + std::to_string(today) + " (" + std::to_string(t.day) + "/" +
         std::to_string(t.month) + "/" + std::to_string(t.year) + "), birth date " +
         std::to_string(birth);
}

::testing::AssertionResult SameMatch(const RunWindows& windows, DayNumber today, DayNumber birth) {
  const WindowMatch lookedUp = MatchWindows(windows, birth);
  const WindowMatch converted = MatchWindowsByCalendar(windows, birth);
  if (lookedUp == converted) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << Describe(today, birth) << ": lookup week " << lookedUp.week << " month "
         << lookedUp.month << ", conversion week " << converted.week << " month "
         << converted.month;
}

// Numbers outside the calendar: around both of its ends, the 16-bit wrap points of the
// conversion, and the extremes of the type.
std::vector<DayNumber> DamagedBirthDates() {
  std::vector<DayNumber> v;
  for (DayNumber b = -800; b < 0; ++b) v.push_back(b);
  for (DayNumber b = kLastValidDay + 1; b <= kLastValidDay + 800; ++b) v.push_back(b);
  for (DayNumber b : {INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 1, -65536, -65535, -1000000,
                      1000000, 536870912, -536870912, 65536 * 366})
    v.push_back(b);
  return v;
}

// Todays whose windows have edges of their own: year ends from both sides, weeks in January
// that began in December, leap days, the calendar's first and last weeks.
std::vector<DayNumber> TodaysWithEdges() {
  std::vector<DayNumber> v;
  const int edges[][3] = {
      {1, 1, 1600},  {7, 1, 1600},   {29, 2, 1600},  {31, 12, 1600}, {1, 1, 1991},
      {3, 1, 1991},  {31, 12, 1990}, {29, 2, 2000},  {1, 3, 2000},   {28, 2, 2100},
      {1, 3, 2100},  {29, 2, 2024},  {28, 2, 2023},  {1, 1, 2028},   {31, 12, 2027},
      {15, 6, 2026}, {25, 12, 3999}, {31, 12, 3999}, {1, 1, 3999},   {31, 12, 3998},
  };
  for (const auto& e : edges) v.push_back(Day(e[0], e[1], e[2]));
  return v;
}

// For the todays with edges, every birth date of the calendar and the damaged ones.
TEST(BirthdayLookup, EveryBirthDateAgreesWithTheConversion) {
  const std::vector<DayNumber> damaged = DamagedBirthDates();
  for (DayNumber today : TodaysWithEdges()) {
    ASSERT_NE(today, BadDate);
    const auto windows = WindowsFor(today);
    for (DayNumber b = kFirstValidDay; b <= kLastValidDay; ++b)
      ASSERT_TRUE(SameMatch(*windows, today, b));
    for (DayNumber b : damaged) ASSERT_TRUE(SameMatch(*windows, today, b));
  }
}

// Every day of years that start on every weekday, leap and common, and of the calendar's first
// and last years as today, each against every month and day of a leap and a common birth year
// at both ends of the calendar and in its middle, and the damaged dates.
TEST(BirthdayLookup, EveryTodayOfSeveralYearsAgreesWithTheConversion) {
  std::vector<DayNumber> births = DamagedBirthDates();
  for (int year : {1600, 1601, 1996, 2003, 3996, 3999})
    for (DayNumber b = Day(1, 1, year); b <= Day(31, 12, year); ++b) births.push_back(b);
  for (int year :
       {1600, 1601, 1999, 2000, 2022, 2023, 2024, 2025, 2026, 2027, 2028, 2099, 2100, 3998, 3999}) {
    for (DayNumber today = Day(1, 1, year); today <= Day(31, 12, year); ++today) {
      const auto windows = WindowsFor(today);
      for (DayNumber b : births) ASSERT_TRUE(SameMatch(*windows, today, b));
    }
  }
}

// A host date that is no valid day (Today gives BadDate for one) gives windows that hold
// nothing; both ways agree on that.
TEST(BirthdayLookup, TodaysOutsideTheCalendarAgreeWithTheConversion) {
  for (DayNumber today : {BadDate, DayNumber{-7}, DayNumber{-400}, kLastValidDay + 1,
                          kLastValidDay + 400, DayNumber{INT32_MAX}}) {
    const auto windows = WindowsFor(today);
    for (DayNumber b = kFirstValidDay; b <= kLastValidDay; b += 7)
      ASSERT_TRUE(SameMatch(*windows, today, b));
    for (DayNumber b : DamagedBirthDates()) ASSERT_TRUE(SameMatch(*windows, today, b));
  }
}

// The walk's test of many records at once against the test of each alone: a match, a birth
// date past the calendar below 2^20 and one past 2^20 at each place of a group of four, and
// runs of every length from 1 to 13.
TEST(BirthdayLookup, RecordsTestedTogetherAsEachAlone) {
  const DayNumber today = Day(31, 12, 1990);
  const DayNumber odd[] = {Day(1, 1, 1977),   Day(30, 12, 2001),  Day(15, 12, 1960),
                           kLastValidDay + 3, DayNumber{1 << 20}, BadDate,
                           DayNumber{-7},     Day(29, 2, 2000)};
  for (const DayNumber special : odd) {
    for (std::size_t count = 1; count <= 13; ++count) {
      for (std::size_t at = 0; at < count; ++at) {
        std::vector<unsigned char> bytes;
        for (std::size_t i = 0; i < count; ++i) {
          UserRecord r;
          const std::string name = "User " + std::to_string(i);
          SetUserFields(r, reinterpret_cast<const unsigned char*>(name.data()), name.size(),
                        i == at ? special : Day(static_cast<int>(1 + i), 6, 1970));
          bytes.insert(bytes.end(), r.bytes, r.bytes + kUserRecordSize);
        }
        const auto windows = WindowsFor(today);
        auto together = std::make_unique<RunLists>();
        auto alone = std::make_unique<RunLists>();
        BirthdayVisitor(*windows, *together).Visit(bytes.data(), count);
        for (std::size_t i = 0; i < count; ++i)
          BirthdayTest(*windows, *alone, UserRecordView(bytes.data() + i * kUserRecordSize));
        ASSERT_EQ(together->WeekCount, alone->WeekCount) << special << " " << count << " " << at;
        ASSERT_EQ(together->MonthCount, alone->MonthCount) << special << " " << count;
        for (int i = 1; i <= alone->MonthCount; ++i)
          ASSERT_EQ(together->MonthList.slot[i].View(), alone->MonthList.slot[i].View());
        for (int i = 1; i <= alone->WeekCount; ++i)
          ASSERT_EQ(together->WeekList.slot[i].View(), alone->WeekList.slot[i].View());
      }
    }
  }
}

// Past the point where both lists are full the walk counts matches by their place: the counts
// and the lists as the test of each record alone gives them, over blocks of the reader's size
// and of odd ones, with the damaged dates among the records throughout.
TEST(BirthdayLookup, MatchesPastFullListsAreCountedAsEachAlone) {
  const DayNumber today = Day(31, 12, 1990);
  const DayNumber dates[] = {Day(1, 1, 1977),   Day(30, 12, 2001), Day(15, 12, 1960),
                             Day(15, 6, 1970),  kLastValidDay + 3, DayNumber{1 << 20},
                             BadDate,           DayNumber{-7},     Day(29, 2, 2000),
                             Day(31, 12, 3999), Day(5, 1, 1600),   Day(10, 7, 1980)};
  constexpr std::size_t kRecords = 9000;
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i < kRecords; ++i) {
    UserRecord r;
    const std::string name = "User " + std::to_string(i);
    SetUserFields(r, reinterpret_cast<const unsigned char*>(name.data()), name.size(),
                  dates[(i * 7 + i / 13) % std::size(dates)]);
    bytes.insert(bytes.end(), r.bytes, r.bytes + kUserRecordSize);
  }
  const auto windows = WindowsFor(today);
  auto alone = std::make_unique<RunLists>();
  for (std::size_t i = 0; i < kRecords; ++i)
    BirthdayTest(*windows, *alone, UserRecordView(bytes.data() + i * kUserRecordSize));
  ASSERT_EQ(alone->WeekCount, kWeekSlots);
  ASSERT_EQ(alone->MonthCount, kMonthSlots);
  ASSERT_GT(alone->weekMissed, 0u);
  ASSERT_GT(alone->monthMissed, 0u);
  for (const std::size_t block : {std::size_t{508}, std::size_t{1}, std::size_t{777}, kRecords}) {
    auto together = std::make_unique<RunLists>();
    {
      BirthdayVisitor visitor(*windows, *together);
      for (std::size_t at = 0; at < kRecords; at += block)
        visitor.Visit(bytes.data() + at * kUserRecordSize, std::min(block, kRecords - at));
    }
    EXPECT_EQ(together->weekMissed, alone->weekMissed) << block;
    EXPECT_EQ(together->monthMissed, alone->monthMissed) << block;
    for (int i = 1; i <= kWeekSlots; ++i)
      ASSERT_EQ(together->WeekList.slot[i].View(), alone->WeekList.slot[i].View()) << block;
    for (int i = 1; i <= kMonthSlots; ++i)
      ASSERT_EQ(together->MonthList.slot[i].View(), alone->MonthList.slot[i].View()) << block;
    for (const uint64_t n : together->daySeen) ASSERT_EQ(n, 0u) << block;
  }
}

// The two ways in: a name with a birth date (the readers of other boards), and a user record.
TEST(BirthdayTest, NameAndRecordEnterTheListsTheMatchNames) {
  const DayNumber today = Day(31, 12, 1990);  // Monday; the week runs 30 December to 5 January
  const struct {
    std::string name;
    DayNumber birth;
    bool week, month;
  } cases[] = {
      {"Jan Third", Day(3, 1, 1960), true, false},
      {"Dec Thirtieth", Day(30, 12, 1975), true, true},
      {"Dec First", Day(1, 12, 2001), false, true},
      {"June", Day(15, 6, 1970), false, false},
      {"No date", BadDate, false, false},
      {"Damaged", -2, false, false},
      {"A name longer than twenty-four", Day(31, 12, 1600), true, true},
      {"", Day(4, 1, 3999), true, false},
  };
  const auto windows = WindowsFor(today);
  auto byName = std::make_unique<RunLists>();
  auto byRecord = std::make_unique<RunLists>();
  std::vector<std::string> week, month;
  for (const auto& c : cases) {
    BirthdayTest(*windows, *byName, NameText(c.name.c_str()), c.birth);
    UserRecord r;
    SetUserFields(r, reinterpret_cast<const unsigned char*>(c.name.data()), c.name.size(), c.birth);
    BirthdayTest(*windows, *byRecord, UserRecordView(r.bytes));
    const std::string listed = c.name.substr(0, 24);
    if (c.week) week.push_back(listed);
    if (c.month) month.push_back(listed);
  }
  for (const RunLists* s : {byName.get(), byRecord.get()}) {
    ASSERT_EQ(s->WeekCount, week.size());
    ASSERT_EQ(s->MonthCount, month.size());
    for (std::size_t i = 0; i < week.size(); ++i)
      EXPECT_EQ(s->WeekList.slot[i + 1].View(), week[i]);
    for (std::size_t i = 0; i < month.size(); ++i)
      EXPECT_EQ(s->MonthList.slot[i + 1].View(), month[i]);
  }
}

}  // namespace
}  // namespace zorbelin::testing
