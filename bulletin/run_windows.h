// The windows of a run: which days its week and its month hold, computed from today
// (ComputeWindows) before the user database is read and only read after. Every member starts as
// zeros, so that the program's one instance needs neither bytes in the file nor code to set it
// up.
#pragma once

#include <cstdint>

#include "calendar/day_number.h"
#include "calendar/year_day_index.h"
#include "textutil/counted_text.h"

namespace zorbelin {

// Which windows a birthday falls in.
struct WindowMatch {
  bool week = false;
  bool month = false;
  constexpr bool operator==(const WindowMatch&) const = default;
};

// The bits of RunWindows::dayMatch.
inline constexpr uint8_t kDayInWeek = 1;
inline constexpr uint8_t kDayInMonth = 2;
inline constexpr uint8_t kDayByCalendar = 4;  // outside the calendar: the conversion decides

// Half-open: a day d is in the week when WeekStart <= d < WeekEnd, in the month when
// MonthStart <= d < MonthEnd; empty until computed.
struct RunWindows {
  Text<4> YearText;
  DMY todayDate;
  DayNumber WeekStart = 0;
  DayNumber WeekEnd = 0;
  DayNumber MonthStart = 0;
  DayNumber MonthEnd = 0;
  DayNumber yearStart = 0;      // 1 January of the current year
  DayNumber nextYearStart = 0;  // 1 January of the next (in 3999: the calendar's end)
  // The windows a birth date's month and day fall in, by SpanIndex of the birth date: the
  // kDayIn bits, or kDayByCalendar for a number past the calendar; computed with the windows.
  uint8_t dayMatch[kSpanEntries] = {};
};

}  // namespace zorbelin
