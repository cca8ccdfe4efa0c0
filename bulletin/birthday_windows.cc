#include "bulletin/birthday_windows.h"

#include "calendar/date_picture.h"

namespace zorbelin {

namespace {

constexpr Picture kYearPicture = "yyyy";
constexpr Picture kDatePicture = "mm-dd-yyyy";
constexpr int kMonthAndDayLength = 6;  // "mm-dd-"

bool InWindow(DayNumber d, DayNumber start, DayNumber end) { return start <= d && d < end; }

template <int kSlots>
void AddName(NameList<kSlots>& list, uint16_t& count, uint64_t& missed, const NameText& name) {
  if (count >= kSlots) {
    ++missed;
    return;
  }
  ++count;
  list.slot[count] = name;
}

}  // namespace

void ComputeWindows(RunState& state, DayNumber today) {
  state.YearText = DayNumberToText(kYearPicture, today);
  state.TodayDate = DayNumberToDMY(today);
  state.WeekStart = today;
  // Remainder 1 marks the Sundays. The bound keeps a date outside the calendar from looping.
  for (int step = 0; step < 6 && state.WeekStart % 7 != kSundayRemainder; ++step) --state.WeekStart;
  state.WeekEnd = IncDate(state.WeekStart, 7, 0, 0);
  state.MonthStart = DMYtoDayNumber(1, state.TodayDate.month, state.TodayDate.year);
  state.MonthEnd = IncDate(state.MonthStart, 0, 1, 0);
  state.YearStart = DMYtoDayNumber(1, 1, state.TodayDate.year);
  state.NextYearStart = IncDate(state.YearStart, 0, 0, 1);
}

DayNumber BirthdayThisYearByPicture(const RunState& state, DayNumber birthDate) {
  Text<10> dateText = DayNumberToText(kDatePicture, birthDate);
  dateText = Join(dateText.First(kMonthAndDayLength), state.YearText);
  return TextToDayNumber(kDatePicture, dateText);
}

DayNumber BirthdayThisYear(const RunState& state, DayNumber birthDate) {
  // Inside the calendar the picture "mm-dd-yyyy" carries the month and day over unchanged,
  // and YearText reads back as today's year, so the conversion can skip the texts. Anything
  // else (damaged dates) takes the picture route with all its quirks.
  if (birthDate < kFirstValidDay || birthDate > kLastValidDay)
    return BirthdayThisYearByPicture(state, birthDate);
  const DMY d = DayNumberToDMY(birthDate);
  return DMYtoDayNumber(d.day, d.month, state.TodayDate.year);
}

void BirthdayTest(RunState& state, const UserRecord& record) {
  const DayNumber birthDate = BirthDate(record);
  if (birthDate == BadDate) return;
  const DayNumber thisYear = BirthdayThisYear(state, birthDate);
  if (thisYear == BadDate) return;

  bool inWeek = InWindow(thisYear, state.WeekStart, state.WeekEnd);
  // Next year's birthday finds, while today is still in December, the January days of a week
  // that runs into the new year; last year's finds, once today is in January, the December
  // days of a week that began in the old year. A week inside one year needs neither.
  if (!inWeek && state.WeekEnd > state.NextYearStart)
    inWeek = InWindow(IncDate(thisYear, 0, 0, 1), state.WeekStart, state.WeekEnd);
  if (!inWeek && state.WeekStart < state.YearStart)
    inWeek = InWindow(IncDate(thisYear, 0, 0, -1), state.WeekStart, state.WeekEnd);
  const bool inMonth = InWindow(thisYear, state.MonthStart, state.MonthEnd);
  if (!inWeek && !inMonth) return;

  const NameText name = UserName(record);
  if (inWeek) AddName(state.WeekList, state.WeekCount, state.WeekMissed, name);
  if (inMonth) AddName(state.MonthList, state.MonthCount, state.MonthMissed, name);
}

}  // namespace zorbelin
