// Which users go into the bulletins. The week runs Sunday to Saturday around today, the month
// is the calendar month; a user matches when the month and day of the birth date fall inside
// a window in the current year (or, for a week that crosses a year end, the neighbouring year).
// Only the month and day count, never the birth year.
#pragma once

#include "boards/board_user.h"
#include "boards/userfile/user_file_users.h"
#include "bulletin/name_lists.h"
#include "bulletin/run_windows.h"

namespace zorbelin {

// Sets YearText, todayDate, WeekStart, WeekEnd, MonthStart and MonthEnd from today, and
// dayMatch from those: the windows of a run on that day, whatever else the run holds. A window that
// reaches past the calendar (the week of 1 January 1600, December 3999 and its last week) ends at
// the calendar's edge; a today outside the calendar gives windows that hold nothing.
void ComputeWindows(RunWindows& windows, DayNumber today);

// The user's birthday in the current year, or BadDate: the month and day of the birth date
// with today's year, as the date picture "mm-dd-yyyy" carries them (29 February only in leap
// years). ByPicture takes the route through the texts for every date.
[[nodiscard]] DayNumber BirthdayThisYear(const RunWindows& windows, DayNumber birthDate);
[[nodiscard]] DayNumber BirthdayThisYearByPicture(const RunWindows& windows, DayNumber birthDate);

// The windows that the birthday of birthDate falls in; none for BadDate. A birth date of the
// calendar's range is looked up in dayMatch by its SpanIndex, without a division. ByCalendar
// converts every birth date through the calendar and tries each window's years in turn: the
// meaning the lookup must keep.
[[nodiscard]] inline WindowMatch MatchWindows(const RunWindows& windows, DayNumber birthDate);
[[nodiscard]] WindowMatch MatchWindowsByCalendar(const RunWindows& windows, DayNumber birthDate);

// Appends name to WeekList and/or MonthList when the birthday of birthDate is in their
// window. A match that finds its list full is counted in weekMissed or monthMissed instead.
void BirthdayTest(const RunWindows& windows, RunLists& lists, const NameText& name,
                  DayNumber birthDate);
// The same for the name and the birth date of a user record, read where it lies.
inline void BirthdayTest(const RunWindows& windows, RunLists& lists, UserRecordView record);

// Tests the birthday of every user it is handed: the records of USERFILE.DAT where they lie,
// and the listed users of a board's own database.
class BirthdayVisitor final : public UserRecordVisitor, public BoardUserVisitor {
 public:
  BirthdayVisitor(const RunWindows& runWindows, RunLists& runLists)
      : windows(runWindows), lists(runLists) {}
  ~BirthdayVisitor() override { Finish(); }
  BirthdayVisitor(const BirthdayVisitor&) = delete;
  BirthdayVisitor& operator=(const BirthdayVisitor&) = delete;
  inline void Visit(const unsigned char* first, std::size_t count) override;
  void Visit(const BoardUser& user) override;
  // Adds the matches counted by their places to weekMissed and monthMissed; done when the
  // visitor goes, and before if its counts are wanted sooner.
  void Finish();

 private:
  const RunWindows& windows;
  RunLists& lists;
  bool counted = false;  // daySeen holds counts
};

namespace detail {
void AddMatch(RunLists& lists, WindowMatch match, UserRecordView record);
}  // namespace detail

// Inline, for the walk through the user database: most users match no window, and their test
// is then this much. Every number from kSpanDays on, BadDate among them, and every one past the
// calendar below it (marked kDayByCalendar) goes to the conversion.
WindowMatch MatchWindows(const RunWindows& windows, DayNumber birthDate) {
  const auto dn = static_cast<uint32_t>(birthDate);
  const uint8_t bits = dn < kSpanDays ? windows.dayMatch[SpanIndex(dn)] : kDayByCalendar;
  if ((bits & kDayByCalendar) != 0) return MatchWindowsByCalendar(windows, birthDate);
  return {(bits & kDayInWeek) != 0, (bits & kDayInMonth) != 0};
}

void BirthdayTest(const RunWindows& windows, RunLists& lists, UserRecordView record) {
  const WindowMatch match = MatchWindows(windows, BirthDate(record));
  if (match.week || match.month) detail::AddMatch(lists, match, record);
}

// While a list has room: one load of the birth date, one of its bits and one test of them for
// a record in no window; a match takes the test of one record. Once both lists are full every
// match is only counted, and the records' places in dayMatch are counted instead, without a
// test, summed into the counts of the windows' bits when the visitor is done (Finish). A
// number past the calendar takes the test of one record either way.
void BirthdayVisitor::Visit(const unsigned char* first, std::size_t count) {
  // The windows reached through the visitor until the lists are full: one register fewer, so
  // that the loop's values all stay in registers.
  RunLists& runLists = lists;
  const uint8_t* const match = windows.dayMatch;
  const unsigned char* at = first;
  const unsigned char* const end = first + count * kUserRecordSize;
  const auto full = [&] {
    return runLists.WeekCount >= kWeekSlots && runLists.MonthCount >= kMonthSlots;
  };
  if (!full()) {
#pragma GCC unroll 4
    for (; at != end; at += kUserRecordSize) {
      const auto dn = static_cast<uint32_t>(BirthDate(UserRecordView(at)));
      if (dn <= static_cast<uint32_t>(kLastValidDay) && match[SpanIndex(dn)] == 0) continue;
      BirthdayTest(windows, runLists, UserRecordView(at));
      if (full()) {
        at += kUserRecordSize;
        break;
      }
    }
  }
  if (at == end) return;
  counted = true;
  const RunWindows& runWindows = windows;
  uint64_t* const seen = runLists.daySeen;
#pragma GCC unroll 4
  for (; at != end; at += kUserRecordSize) {
    const auto dn = static_cast<uint32_t>(BirthDate(UserRecordView(at)));
    if (dn <= static_cast<uint32_t>(kLastValidDay)) {
      ++seen[SpanIndex(dn)];
    } else {
      BirthdayTest(runWindows, runLists, UserRecordView(at));
    }
  }
}

}  // namespace zorbelin
