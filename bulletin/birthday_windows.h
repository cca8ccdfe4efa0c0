// Which users go into the bulletins. The week runs Sunday to Saturday around today, the month
// is the calendar month; a user matches when the month and day of the birth date fall inside
// a window in the current year (or, for a week that crosses a year end, the neighbouring year).
// Only the month and day count, never the birth year.
#pragma once

#include "bulletin/run_state.h"

namespace zorbelin {

// Sets YearText, TodayDate, WeekStart, WeekEnd, MonthStart and MonthEnd from today.
void ComputeWindows(RunState& state, DayNumber today);

// The user's birthday in the current year, or BadDate: the month and day of the birth date
// with today's year, as the date picture "mm-dd-yyyy" carries them (29 February only in leap
// years). ByPicture takes the route through the texts for every date.
[[nodiscard]] DayNumber BirthdayThisYear(const RunState& state, DayNumber birthDate);
[[nodiscard]] DayNumber BirthdayThisYearByPicture(const RunState& state, DayNumber birthDate);

// Appends the record's name to WeekList and/or MonthList when its birthday is in their window.
// A match that finds its list full is counted in WeekMissed or MonthMissed instead.
void BirthdayTest(RunState& state, const UserRecord& record);
// The same for a user given by name and birth date (BadDate: none, never listed).
void BirthdayTest(RunState& state, const NameText& name, DayNumber birthDate);

}  // namespace zorbelin
