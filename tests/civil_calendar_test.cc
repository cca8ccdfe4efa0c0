// Our calendar against the C++20 standard civil calendar, over every day of the valid range.
#include <gtest/gtest.h>

#include <chrono>

#include "calendar/date_picture.h"
#include "calendar/day_number.h"
#include "civil_days.h"

namespace zorbelin {
namespace {

using namespace std::chrono;

using testing::kDayZero;

TEST(CivilCalendar, EveryValidDayConvertsBothWaysAndHasTheRightWeekday) {
  const sys_days last = year{3999} / December / 31;
  // Counts up in step with the library's date from 1 January 1600. The checks in the loop are
  // ASSERTs, so one wrong day ends the test instead of failing hundreds of thousands of times.
  DayNumber expected = 0;
  for (sys_days d = kDayZero; d <= last; d += days{1}, ++expected) {
    const year_month_day ymd{d};
    const auto day = static_cast<int16_t>(static_cast<unsigned>(ymd.day()));
    const auto month = static_cast<int16_t>(static_cast<unsigned>(ymd.month()));
    const auto yr = static_cast<int16_t>(static_cast<int>(ymd.year()));
    ASSERT_EQ(DMYtoDayNumber(day, month, yr), expected) << static_cast<int>(ymd.year());
    ASSERT_EQ(DayNumberToDMY(expected), (DMY{day, month, yr})) << expected;
    ASSERT_TRUE(ValidDate(day, month, yr));
    // Remainder 0 is Saturday, 1 Sunday: C's encoding has Sunday 0, Saturday 6.
    ASSERT_EQ(weekday{d}.c_encoding(), static_cast<unsigned>((expected % 7 + 6) % 7));
  }
  // The loop leaves the count one past the last day: 2400 years are six cycles of 146097 days, so
  // it ends at 876582 and the last day is 876581.
  EXPECT_EQ(expected - 1, kLastValidDay);
}

TEST(CivilCalendar, ValidDateAgreesWithTheStandardLibrary) {
  // 1700, 1900 and 2100 are divisible by 100 but not by 400, so they have no 29 February; 1600 and
  // 2000 do.
  for (int y : {1600, 1700, 1900, 2000, 2023, 2024, 2100, 3999}) {
    for (int m = 0; m <= 13; ++m) {
      for (int d = -1; d <= 32; ++d) {
        // A negative day cannot go into the library's unsigned type, so it becomes 0, which is no
        // valid day either.
        const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)},
                                 day{static_cast<unsigned>(d < 0 ? 0 : d)}};
        const bool ok = m >= 1 && m <= 12 && d >= 1 && ymd.ok();
        EXPECT_EQ(
            ValidDate(static_cast<int16_t>(d), static_cast<int16_t>(m), static_cast<int16_t>(y)),
            ok)
            << d << '/' << m << '/' << y;
      }
    }
  }
}

TEST(CivilCalendar, EveryValidDayRoundTripsThroughMmDdYyyy) {
  for (DayNumber dn = 0; dn <= kLastValidDay; ++dn) {
    const Picture text = DayNumberToText("mm-dd-yyyy", dn);
    // Day and month keep their leading zeros, so every text is ten characters long.
    ASSERT_EQ(text.Length(), 10);
    ASSERT_EQ(TextToDayNumber("mm-dd-yyyy", text), dn) << text.View();
  }
}

}  // namespace
}  // namespace zorbelin
