// Today's date from the host against the standard library's civil calendar.
#include "calendar/today.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "civil_days.h"
#include "dosutil/platform-posix.h"
#include "dosutil/syscalls-posix.h"
#include "memory_platform.h"
#include "scoped_time_zone.h"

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

// The POSIX host's clock: read at each call unless the moment is pinned, and no date at all when
// it cannot be read.
int g_clockReads = 0;
int g_clockFails = 0;
int ClockHook(sys::Call call, const sys::Subject&) {
  if (call != sys::Call::kTime) return 0;
  ++g_clockReads;
  return g_clockFails > 0 ? EFAULT : 0;
}

TEST(Today, ThePosixHostReadsItsClockUnlessTheMomentIsPinned) {
  using namespace std::chrono;
  const std::time_t leapDayNoon =
      system_clock::to_time_t(sys_days{year{2024} / February / 29} + hours{12});
  const ScopedTimeZone zone("UTC0");
  const struct {
    std::time_t pinned;
    int fails;
    int reads;
    DayNumber today;
  } cases[] = {
      {leapDayNoon, 0, 0, ChronoDay(29, 2, 2024)},
      {leapDayNoon, 1, 0, ChronoDay(29, 2, 2024)},  // a clock that would fail is not asked
      {-1, 1, 1, BadDate},                          // the clock cannot be read: no date
  };
  for (const auto& c : cases) {
    PosixPlatform host(PosixHostOptions{.pinnedNow = c.pinned, .console = false});
    g_clockReads = 0;
    g_clockFails = c.fails;
    sys::SetFaultHook(ClockHook);
    const DayNumber today = DayOfSystemDate(host.GetSystemDate());
    sys::SetFaultHook(nullptr);
    EXPECT_EQ(today, c.today) << c.pinned;
    EXPECT_EQ(g_clockReads, c.reads) << c.pinned;
  }
}

}  // namespace
}  // namespace zorbelin::testing
