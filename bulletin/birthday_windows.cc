#include "bulletin/birthday_windows.h"

#include "calendar/date_picture.h"

namespace zorbelin {

namespace {

constexpr Picture kYearPicture = "yyyy";
constexpr Picture kDatePicture = "mm-dd-yyyy";
constexpr int kMonthAndDayLength = 6;  // "mm-dd-"

bool InWindow(DayNumber d, DayNumber start, DayNumber end) { return start <= d && d < end; }

template <int kSlots>
void AddName(NameList<kSlots>& list, uint16_t& count, uint32_t& missed, const NameText& name) {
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
}

void BirthdayTest(RunState& state, const UserRecord& record) {
  const DayNumber birthDate = BirthDate(record);
  Text<10> dateText = DayNumberToText(kDatePicture, birthDate);
  dateText = Join(dateText.First(kMonthAndDayLength), state.YearText);
  const DayNumber BirthdayThisYear = TextToDayNumber(kDatePicture, dateText);
  if (birthDate == BadDate || BirthdayThisYear == BadDate) return;
  // Next year's birthday finds, while today is still in December, the January days of a week
  // that runs into the new year; last year's finds, once today is in January, the December
  // days of a week that began in the old year.
  const DayNumber BirthdayNextYear = IncDate(BirthdayThisYear, 0, 0, 1);
  const DayNumber BirthdayLastYear = IncDate(BirthdayThisYear, 0, 0, -1);

  const NameText name = UserName(record);
  if (InWindow(BirthdayThisYear, state.WeekStart, state.WeekEnd) ||
      InWindow(BirthdayNextYear, state.WeekStart, state.WeekEnd) ||
      InWindow(BirthdayLastYear, state.WeekStart, state.WeekEnd))
    AddName(state.WeekList, state.WeekCount, state.WeekMissed, name);
  if (InWindow(BirthdayThisYear, state.MonthStart, state.MonthEnd))
    AddName(state.MonthList, state.MonthCount, state.MonthMissed, name);
}

}  // namespace zorbelin
