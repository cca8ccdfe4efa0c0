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

void AddNames(RunLists& lists, WindowMatch match, const NameText& name) {
  if (match.week) AddName(lists.WeekList, lists.WeekCount, lists.weekMissed, name);
  if (match.month) AddName(lists.MonthList, lists.MonthCount, lists.monthMissed, name);
}

// The first and the last week, month and year of the calendar reach past it: the Sunday
// before 1 January 1600 has no date, nor has 1 January 4000. Their windows end at the
// calendar's edge instead of being emptied by a BadDate end.
void CutAtTheCalendarsEdges(RunWindows& w) {
  constexpr DayNumber kPastTheEnd = kLastValidDay + 1;
  if (w.WeekStart < kFirstValidDay) {
    w.WeekEnd = w.WeekStart + 7;  // the Saturday 1 January 1600 is its last day
    w.WeekStart = kFirstValidDay;
  }
  if (w.WeekEnd > kPastTheEnd) w.WeekEnd = kPastTheEnd;
  if (w.MonthEnd == BadDate) w.MonthEnd = kPastTheEnd;
  if (w.nextYearStart == BadDate) w.nextYearStart = kPastTheEnd;
}

uint8_t Bits(WindowMatch m) {
  return static_cast<uint8_t>((m.week ? kDayInWeek : 0) | (m.month ? kDayInMonth : 0));
}

// The windows' bits of the birthday that falls this year on the day number thisYear (BadDate
// for none), as MatchWindowsByCalendar decides them: the same date next and last year are
// taken a year's length away, exact for January, February and December, the only months a week
// across a year end holds.
uint8_t MatchDay(const RunWindows& w, DayNumber thisYear) {
  if (thisYear == BadDate) return 0;
  bool inWeek = InWindow(thisYear, w.WeekStart, w.WeekEnd);
  if (!inWeek && w.WeekEnd > w.nextYearStart)
    inWeek = InWindow(thisYear - w.yearStart + w.nextYearStart, w.WeekStart, w.WeekEnd);
  if (!inWeek && w.WeekStart < w.yearStart)
    inWeek = InWindow(w.yearStart - (w.nextYearStart - thisYear), w.WeekStart, w.WeekEnd);
  return Bits({inWeek, InWindow(thisYear, w.MonthStart, w.MonthEnd)});
}

// Every month and day of a common and of a leap year, by the day of its year, walked in step
// with this year's days: 29 February only where this year has one.
void MatchDaysOfTheYear(const RunWindows& w, uint8_t (&common)[365],
                        uint8_t (&leap)[kLeapYearDays]) {
  constexpr int kFebruary29 = 59;  // its day of a leap year
  const bool leapThisYear = w.nextYearStart - w.yearStart == kLeapYearDays;
  for (int day = 0; day < kLeapYearDays; ++day) {
    const int shift = day < kFebruary29 ? 0 : leapThisYear ? 1 : 0;
    if (day < 365) common[day] = MatchDay(w, w.yearStart + day + shift);
    const DayNumber fromLeap = leapThisYear || day < kFebruary29 ? w.yearStart + day
                               : day == kFebruary29              ? BadDate
                                                                 : w.yearStart + day - 1;
    leap[day] = MatchDay(w, fromLeap);
  }
}

}  // namespace

void ComputeWindows(RunWindows& w, DayNumber today) {
  w.YearText = DayNumberToText(kYearPicture, today);
  w.todayDate = DayNumberToDMY(today);
  w.WeekStart = today;
  // Remainder 1 marks the Sundays. The bound keeps a date outside the calendar from looping.
  for (int step = 0; step < 6 && w.WeekStart % 7 != kSundayRemainder; ++step) --w.WeekStart;
  w.WeekEnd = IncDate(w.WeekStart, 7, 0, 0);
  w.MonthStart = DMYtoDayNumber(1, w.todayDate.month, w.todayDate.year);
  w.MonthEnd = IncDate(w.MonthStart, 0, 1, 0);
  w.yearStart = DMYtoDayNumber(1, 1, w.todayDate.year);
  w.nextYearStart = IncDate(w.yearStart, 0, 0, 1);
  if (today >= kFirstValidDay && today <= kLastValidDay) CutAtTheCalendarsEdges(w);
  // Inside the calendar a birth date's match depends on its month and day alone, which its
  // day of the year and its year's leap flag give.
  uint8_t common[365];
  uint8_t leap[kLeapYearDays];
  if (today >= kFirstValidDay && today <= kLastValidDay) {
    MatchDaysOfTheYear(w, common, leap);
  } else {
    // No window holds a day: the conversion says so for every day, as it says for each.
    for (int day = 0; day < kLeapYearDays; ++day) {
      leap[day] = Bits(MatchWindowsByCalendar(w, kLeapYearStart + day));
      if (day < 365) common[day] = Bits(MatchWindowsByCalendar(w, kCommonYearStart + day));
    }
  }
  // Each kind of segment: a year's days, then the first of the year after; 3999's are followed
  // by the days past the calendar, which the conversion decides.
  constexpr int kFollowing = kSpanSegment - kLeapYearDays;
  for (int kind = 0; kind < kSpanKinds; ++kind) {
    uint8_t* segment = w.dayMatch + kind * kSpanSegment;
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

DayNumber BirthdayThisYearByPicture(const RunWindows& w, DayNumber birthDate) {
  Text<10> dateText = DayNumberToText(kDatePicture, birthDate);
  dateText = Join(dateText.First(kMonthAndDayLength), w.YearText);
  return TextToDayNumber(kDatePicture, dateText);
}

DayNumber BirthdayThisYear(const RunWindows& w, DayNumber birthDate) {
  // Inside the calendar the picture "mm-dd-yyyy" carries the month and day over unchanged,
  // and YearText reads back as today's year, so the conversion can skip the texts. Anything
  // else (damaged dates) takes the picture route with all its quirks.
  if (birthDate < kFirstValidDay || birthDate > kLastValidDay)
    return BirthdayThisYearByPicture(w, birthDate);
  const DMY d = DayNumberToDMY(birthDate);
  return DMYtoDayNumber(d.day, d.month, w.todayDate.year);
}

WindowMatch MatchWindowsByCalendar(const RunWindows& w, DayNumber birthDate) {
  if (birthDate == BadDate) return {};
  const DayNumber thisYear = BirthdayThisYear(w, birthDate);
  if (thisYear == BadDate) return {};

  bool inWeek = InWindow(thisYear, w.WeekStart, w.WeekEnd);
  // Next year's birthday finds, while today is still in December, the January days of a week
  // that runs into the new year; last year's finds, once today is in January, the December
  // days of a week that began in the old year. A week inside one year needs neither.
  if (!inWeek && w.WeekEnd > w.nextYearStart)
    inWeek = InWindow(IncDate(thisYear, 0, 0, 1), w.WeekStart, w.WeekEnd);
  if (!inWeek && w.WeekStart < w.yearStart)
    inWeek = InWindow(IncDate(thisYear, 0, 0, -1), w.WeekStart, w.WeekEnd);
  return {inWeek, InWindow(thisYear, w.MonthStart, w.MonthEnd)};
}

void BirthdayTest(const RunWindows& windows, RunLists& lists, const NameText& name,
                  DayNumber birthDate) {
  const WindowMatch match = MatchWindows(windows, birthDate);
  if (match.week || match.month) AddNames(lists, match, name);
}

void BirthdayVisitor::Finish() {
  if (!counted) return;
  counted = false;
  RunLists& runLists = lists;
  const uint8_t* const match = windows.dayMatch;
  for (int i = 0; i < kSpanEntries; ++i) {
    const uint64_t n = runLists.daySeen[i];
    if (n == 0) continue;
    runLists.daySeen[i] = 0;
    if ((match[i] & kDayInWeek) != 0) runLists.weekMissed += n;
    if ((match[i] & kDayInMonth) != 0) runLists.monthMissed += n;
  }
}

void BirthdayVisitor::Visit(const BoardUser& user) {
  if (user.skip == SkipReason::kListed) BirthdayTest(windows, lists, user.name, user.birthDate);
}

void detail::AddMatch(RunLists& lists, WindowMatch match, UserRecordView record) {
  // Once the lists it belongs in are full, a match is only counted: the name is not read.
  const bool weekFull = !match.week || lists.WeekCount >= kWeekSlots;
  const bool monthFull = !match.month || lists.MonthCount >= kMonthSlots;
  if (weekFull && monthFull) {
    lists.weekMissed += match.week ? 1u : 0u;
    lists.monthMissed += match.month ? 1u : 0u;
    return;
  }
  AddNames(lists, match, UserName(record));
}

}  // namespace zorbelin
