// All of the run's state. It exists at fixed size for the whole run, created before the first
// step; nothing is allocated or released while the run goes on. Every member starts as zeros,
// so that the program's one instance needs neither bytes in the file nor code to set it up.
#pragma once

#include <cassert>
#include <cstdint>

#include "boards/board_probe.h"
#include "boards/board_user.h"
#include "boards/user_file_record.h"
#include "calendar/day_number.h"
#include "calendar/year_day_index.h"
#include "dosutil/file_name.h"
#include "dosutil/platform.h"
#include "textutil/counted_text.h"

namespace zorbelin {

using SettingText = Text<32>;

// A setting's file name as the host takes it (HostFileName), zero-terminated: the name a stop
// carries for its file, kept for the whole run.
struct HostSettingName {
  char chars[SettingText::kMax + 1] = {};
  void Set(const SettingText& name) {
    const HostFileName host(name);
    for (int i = 0; i <= host.View().Length(); ++i) chars[i] = host.CStr()[i];
  }
};

// The names of one bulletin in slots 1 to kSlots; slots past the count stay empty.
template <int kSlots>
struct NameList {
  static_assert(kSlots % 4 == 0, "the bulletin reads up to three slots past the count");
  static constexpr int kSize = kSlots;
  NameText slot[kSlots + 1];  // slot[0] is never used

  // Empties a list of count names: the slots past it are empty already.
  void Clear(int count) {
    for (int i = 1; i <= count && i <= kSlots; ++i) slot[i] = NameText();
  }
};

// A name list of any capacity seen through its slots, so that the code filling and reading the
// lists needs no instance per capacity: slots 1 to Capacity(); an index outside them is a fault
// (asserted). A view owns nothing and must not outlive its list.
class NameListView {
 public:
  template <int kSlots>
  NameListView(const NameList<kSlots>& list)  // NOLINT(google-explicit-constructor)
      : slot_(list.slot), capacity_(kSlots) {}

  [[nodiscard]] int Capacity() const { return capacity_; }
  [[nodiscard]] const NameText& operator[](int i) const {
    assert(i >= 1 && i <= capacity_ && "name slot out of range");
    return slot_[i];
  }

 private:
  const NameText* slot_;
  int capacity_;
};

// The same with slots that may be written.
class MutableNameListView {
 public:
  template <int kSlots>
  MutableNameListView(NameList<kSlots>& list)  // NOLINT(google-explicit-constructor)
      : slot_(list.slot), capacity_(kSlots) {}

  [[nodiscard]] int Capacity() const { return capacity_; }
  [[nodiscard]] NameText& operator[](int i) const {
    assert(i >= 1 && i <= capacity_ && "name slot out of range");
    return slot_[i];
  }

 private:
  NameText* slot_;
  int capacity_;
};

inline constexpr int kWeekSlots = 500;
inline constexpr int kMonthSlots = 2000;

// Which windows a birthday falls in.
struct WindowMatch {
  bool week = false;
  bool month = false;
  constexpr bool operator==(const WindowMatch&) const = default;
};

// The bits of RunState::DayMatch.
inline constexpr uint8_t kDayInWeek = 1;
inline constexpr uint8_t kDayInMonth = 2;
inline constexpr uint8_t kDayByCalendar = 4;  // outside the calendar: the conversion decides

struct RunState {
  SettingText TitlePrefix;
  SettingText SettingsFileName;
  SettingText UserFileName;
  SettingText WeekFileName;
  SettingText MonthFileName;
  // The four names above as the host takes them, set where the names are: what a stop names.
  HostSettingName SettingsHostName;
  HostSettingName UserFileHostName;
  HostSettingName WeekHostName;
  HostSettingName MonthHostName;

  NameList<kWeekSlots> WeekList;
  uint16_t WeekCount = 0;
  NameList<kMonthSlots> MonthList;
  uint16_t MonthCount = 0;
  // Matches that found their list full; reported on the console, not listed.
  uint64_t WeekMissed = 0;
  uint64_t MonthMissed = 0;

  // The windows, computed once before the user database is read. Half-open: a day d is in
  // the week when WeekStart <= d < WeekEnd, in the month when MonthStart <= d < MonthEnd; empty
  // until computed, so that the whole state starts as zeros.
  Text<4> YearText;
  DMY TodayDate;
  DayNumber WeekStart = 0;
  DayNumber WeekEnd = 0;
  DayNumber MonthStart = 0;
  DayNumber MonthEnd = 0;
  DayNumber YearStart = 0;      // 1 January of the current year
  DayNumber NextYearStart = 0;  // 1 January of the next (in 3999: the calendar's end)
  // The windows a birth date's month and day fall in, by SpanIndex of the birth date: the
  // kDayIn bits, or kDayByCalendar for a number past the calendar; computed with the windows.
  uint8_t DayMatch[kSpanEntries] = {};
  // Once both lists are full, the walk counts the records by their place in DayMatch here
  // (BirthdayVisitor), all zeros again once summed into WeekMissed and MonthMissed.
  uint64_t DaySeen[kSpanEntries] = {};

  // The settings line that stopped the run, for its message: the line's number (0 while none
  // did) and its length without what a file name drops at its end, 0 when it ran past what
  // is read.
  struct {
    uint8_t line = 0;
    uint32_t length = 0;
  } SettingsLineTooLong;

  // The bulletins' names come from a settings file whose writer the host does not trust with
  // the run's reach: they must stay inside the run's directory (see StaysInRunDirectory).
  bool NamesConfined = false;

  // The user database named on the command line; an empty path is UserFileName.
  BoardSource Source;
  // What --board found in Source.boardDir, or why it found nothing to read.
  BoardFinding Board;
  // The date the run takes for today, given on the command line; year 0 when the run reads
  // the system date instead.
  SystemDate GivenDate;
  // --dry-run: every step as in a run, but no bulletin is created; each is shown on standard
  // output instead, as zorbelin-users show shows it.
  bool DryRun = false;
};

}  // namespace zorbelin
