// Today's date from the host against the standard library's civil calendar.
#include "calendar/today.h"

#include <gtest/gtest.h>

#include <chrono>

#include "memory_platform.h"

namespace zorbelin::testing {
namespace {

using namespace std::chrono;

// The day number of a date the standard library knows: days since 1 January 1600.
DayNumber Expected(int y, unsigned m, unsigned d) {
  return static_cast<DayNumber>(
      (sys_days(year{y} / month{m} / day{d}) - sys_days(year{1600} / January / 1)).count());
}

TEST(Today, IsTheHostsDateOrBadDateWhenTheHostHandsBackNoCalendarDate) {
  const struct {
    SystemDate date;
    DayNumber expected;
  } cases[] = {
      {{2024, 2, 29}, Expected(2024, 2, 29)},
      {{1990, 3, 7}, Expected(1990, 3, 7)},
      {{1600, 1, 1}, 0},
      {{3999, 12, 31}, Expected(3999, 12, 31)},
      {{1599, 12, 31}, BadDate},  // a clock before the calendar
      {{4000, 1, 1}, BadDate},    // or after it
      {{2023, 2, 29}, BadDate},
      {{2024, 13, 1}, BadDate},
      {{0, 0, 0}, BadDate},  // the host could not tell the date at all
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    platform.date = c.date;
    EXPECT_EQ(Today(platform), c.expected)
        << c.date.year << '-' << c.date.month << '-' << c.date.day;
  }
  EXPECT_EQ(Expected(3999, 12, 31), kLastValidDay);
}

TEST(Today, InitDateDefaultsTakesTheYearAndMonth) {
  MemoryPlatform platform;
  platform.date = {2026, 12, 23};
  InitDateDefaults(platform);
  EXPECT_EQ(DefaultYear, 2026);
  EXPECT_EQ(DefaultMonth, 12);
}

}  // namespace
}  // namespace zorbelin::testing
