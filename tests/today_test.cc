// Today's date from the host against the standard library's civil calendar.
#include "calendar/today.h"

#include <gtest/gtest.h>

#include "board_file_builder.h"
#include "memory_platform.h"

namespace zorbelin::testing {
namespace {

TEST(Today, IsTheHostsDateOrBadDateWhenTheHostHandsBackNoCalendarDate) {
  const struct {
    SystemDate date;
    DayNumber expected;
  } cases[] = {
      {{2024, 2, 29}, ChronoDay(29, 2, 2024)},
      {{1990, 3, 7}, ChronoDay(7, 3, 1990)},
      {{1600, 1, 1}, 0},
      {{3999, 12, 31}, ChronoDay(31, 12, 3999)},
      {{1599, 12, 31}, BadDate},  // a clock before the calendar
      {{4000, 1, 1}, BadDate},    // or after it
      {{2023, 2, 29}, BadDate},
      {{2024, 13, 1}, BadDate},
      {{0, 0, 0}, BadDate},  // the host could not tell the date at all
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DayOfSystemDate(c.date), c.expected)
        << c.date.year << '-' << c.date.month << '-' << c.date.day;
  }
  EXPECT_EQ(ChronoDay(31, 12, 3999), kLastValidDay);
}

TEST(Today, InitDateDefaultsTakesTheYearAndMonth) {
  InitDateDefaults(SystemDate{2026, 12, 23});
  EXPECT_EQ(DefaultYear, 2026);
  EXPECT_EQ(DefaultMonth, 12);
}

}  // namespace
}  // namespace zorbelin::testing
