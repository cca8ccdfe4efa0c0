#include "bulletin/birthday_windows.h"

#include <cstring>

#include "calendar/date_picture.h"

namespace zorbelin {

namespace {

constexpr Picture kYearPicture = "yyyy";
constexpr Picture kDatePicture = "mm-dd-yyyy";
constexpr int kMonthAndDayLength = 6;  // "mm-dd-"

// Birth dates whose month and day stand for every day of a leap and of a common year.
constexpr DayNumber kLeapYearStart = DayNumber{0};      // 1 January 1600
constexpr DayNumber kCommonYearStart = DayNumber{366};  // 1 January 1601

bool InWindow(DayNumber d, DayNumber start, DayNumber end) { return start <= d && d < end; }

void AddName(MutableNameListView list, uint16_t& count, uint64_t& missed, const NameText& name) {
  if (count >= list.Capacity()) {
    ++missed;
    return;
  }
  ++count;
  list[count] = name;
}

void AddNames(RunState& state, WindowMatch match, const NameText& name) {
  if (match.week) AddName(state.WeekList, state.WeekCount, state.WeekMissed, name);
  if (match.month) AddName(state.MonthList, state.MonthCount, state.MonthMissed, name);
}

// The first and the last week, month and year of the calendar reach past it: the Sunday
// before 1 January 1600 has no date, nor has 1 January 4000. Their windows end at the
// calendar's edge instead of being emptied by a BadDate end.
void CutAtTheCalendarsEdges(RunState& state) {
  constexpr DayNumber kPastTheEnd = kLastValidDay + 1;
  if (state.WeekStart < kFirstValidDay) {
    state.WeekEnd = state.WeekStart + 7;  // the Saturday 1 January 1600 is its last day
    state.WeekStart = kFirstValidDay;
  }
  if (state.WeekEnd > kPastTheEnd) state.WeekEnd = kPastTheEnd;
  if (state.MonthEnd == BadDate) state.MonthEnd = kPastTheEnd;
  if (state.NextYearStart == BadDate) state.NextYearStart = kPastTheEnd;
}

uint8_t Bits(WindowMatch m) {
  return static_cast<uint8_t>((m.week ? kDayInWeek : 0) | (m.month ? kDayInMonth : 0));
}

// The windows' bits of the birthday that falls this year on the day number thisYear (BadDate
// for none), as MatchWindowsByCalendar decides them: the same date next and last year are
// taken a year's length away, exact for January, February and December, the only months a week
// across a year end holds.
uint8_t MatchDay(const RunState& state, DayNumber thisYear) {
  if (thisYear == BadDate) return 0;
  bool inWeek = InWindow(thisYear, state.WeekStart, state.WeekEnd);
  if (!inWeek && state.WeekEnd > state.NextYearStart)
    inWeek =
        InWindow(thisYear - state.YearStart + state.NextYearStart, state.WeekStart, state.WeekEnd);
  if (!inWeek && state.WeekStart < state.YearStart)
    inWeek = InWindow(state.YearStart - (state.NextYearStart - thisYear), state.WeekStart,
                      state.WeekEnd);
  return Bits({inWeek, InWindow(thisYear, state.MonthStart, state.MonthEnd)});
}

// Every month and day of a common and of a leap year, by the day of its year, walked in step
// with this year's days: 29 February only where this year has one.
void MatchDaysOfTheYear(const RunState& state, uint8_t (&common)[365],
                        uint8_t (&leap)[kLeapYearDays]) {
  constexpr int kFebruary29 = 59;  // its day of a leap year
  const bool leapThisYear = state.NextYearStart - state.YearStart == kLeapYearDays;
  for (int day = 0; day < kLeapYearDays; ++day) {
    const int shift = day < kFebruary29 ? 0 : leapThisYear ? 1 : 0;
    if (day < 365) common[day] = MatchDay(state, state.YearStart + day + shift);
    const DayNumber fromLeap = leapThisYear || day < kFebruary29 ? state.YearStart + day
                               : day == kFebruary29              ? BadDate
                                                                 : state.YearStart + day - 1;
    leap[day] = MatchDay(state, fromLeap);
  }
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
  if (today >= kFirstValidDay && today <= kLastValidDay) CutAtTheCalendarsEdges(state);
  // Inside the calendar a birth date's match depends on its month and day alone, which its
  // day of the year and its year's leap flag give.
  uint8_t common[365];
  uint8_t leap[kLeapYearDays];
  if (today >= kFirstValidDay && today <= kLastValidDay) {
    MatchDaysOfTheYear(state, common, leap);
  } else {
    // No window holds a day: the conversion says so for every day, as it says for each.
    for (int day = 0; day < kLeapYearDays; ++day) {
      leap[day] = Bits(MatchWindowsByCalendar(state, kLeapYearStart + day));
      if (day < 365) common[day] = Bits(MatchWindowsByCalendar(state, kCommonYearStart + day));
    }
  }
  // Each kind of segment: a year's days, then the first of the year after; 3999's are followed
  // by the days past the calendar, which the conversion decides.
  constexpr int kFollowing = kSpanSegment - kLeapYearDays;
  for (int kind = 0; kind < kSpanKinds; ++kind) {
    uint8_t* segment = state.DayMatch + kind * kSpanSegment;
    const bool leapYear = kind != kSpanPastTheEnd && (kind & 2) != 0;
    const int length = leapYear ? kLeapYearDays : 365;
    std::memcpy(segment, leapYear ? leap : common, static_cast<std::size_t>(length));
    uint8_t* following = segment + length;
    if (kind == kSpanPastTheEnd) {
      std::memset(following, kDayByCalendar, static_cast<std::size_t>(kSpanSegment - length));
      continue;
    }
    std::memcpy(following, (kind & 1) != 0 ? leap : common, kFollowing);
    std::memset(following + kFollowing, 0,
                static_cast<std::size_t>(kSpanSegment - length - kFollowing));
  }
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

WindowMatch MatchWindowsByCalendar(const RunState& state, DayNumber birthDate) {
  if (birthDate == BadDate) return {};
  const DayNumber thisYear = BirthdayThisYear(state, birthDate);
  if (thisYear == BadDate) return {};

  bool inWeek = InWindow(thisYear, state.WeekStart, state.WeekEnd);
  // Next year's birthday finds, while today is still in December, the January days of a week
  // that runs into the new year; last year's finds, once today is in January, the December
  // days of a week that began in the old year. A week inside one year needs neither.
  if (!inWeek && state.WeekEnd > state.NextYearStart)
    inWeek = InWindow(IncDate(thisYear, 0, 0, 1), state.WeekStart, state.WeekEnd);
  if (!inWeek && state.WeekStart < state.YearStart)
    inWeek = InWindow(IncDate(thisYear, 0, 0, -1), state.WeekStart, state.WeekEnd);
  return {inWeek, InWindow(thisYear, state.MonthStart, state.MonthEnd)};
}

void BirthdayTest(RunState& state, const NameText& name, DayNumber birthDate) {
  const WindowMatch match = MatchWindows(state, birthDate);
  if (match.week || match.month) AddNames(state, match, name);
}

void BirthdayVisitor::Finish() {
  if (!counted_) return;
  counted_ = false;
  for (int i = 0; i < kSpanEntries; ++i) {
    const uint64_t n = state_.DaySeen[i];
    if (n == 0) continue;
    state_.DaySeen[i] = 0;
    if ((state_.DayMatch[i] & kDayInWeek) != 0) state_.WeekMissed += n;
    if ((state_.DayMatch[i] & kDayInMonth) != 0) state_.MonthMissed += n;
  }
}

void BirthdayVisitor::Visit(const BoardUser& user) {
  if (user.skip == SkipReason::kListed) BirthdayTest(state_, user.name, user.birthDate);
}

void detail::AddMatch(RunState& state, WindowMatch match, UserRecordView record) {
  // Once the lists it belongs in are full, a match is only counted: the name is not read.
  const bool weekFull = !match.week || state.WeekCount >= kWeekSlots;
  const bool monthFull = !match.month || state.MonthCount >= kMonthSlots;
  if (weekFull && monthFull) {
    state.WeekMissed += match.week ? 1u : 0u;
    state.MonthMissed += match.month ? 1u : 0u;
    return;
  }
  AddNames(state, match, UserName(record));
}

}  // namespace zorbelin
