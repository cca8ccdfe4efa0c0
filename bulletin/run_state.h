// All of the run's state. It exists at fixed size for the whole run, created before the first
// step; nothing is allocated or released while the run goes on.
#pragma once

#include <cstdint>

#include "calendar/day_number.h"
#include "textutil/counted_text.h"

namespace zorbelin {

using NameText = Text<24>;
using SettingText = Text<32>;

// One record of USERFILE.DAT: 258 bytes, numbers little-endian.
//   offset   0, 4 bytes: not read
//   offset   4, 1 byte : name length, 0 to 255
//   offset   5, 24     : the first 24 characters of the name (code page 437)
//   offset  29, 195    : not read
//   offset 224, 4 bytes: birth date, a signed 32-bit DayNumber; -1 (BadDate) = none on file
//   offset 228, 30     : not read
// Only as many name characters as the length gives are used, and at most 24 of them.
inline constexpr int kUserRecordSize = 258;
inline constexpr int kNameLengthOffset = 4;
inline constexpr int kNameOffset = 5;
inline constexpr int kNameCapacity = 24;
inline constexpr int kBirthDateOffset = 224;

struct UserRecord {
  unsigned char bytes[kUserRecordSize] = {};
};

// The user's name as the record holds it, at most its first 24 characters.
[[nodiscard]] constexpr NameText UserName(const UserRecord& r) {
  const int length = r.bytes[kNameLengthOffset];
  return NameText::FromBytes(r.bytes + kNameOffset,
                             static_cast<std::size_t>(length < kNameCapacity ? length : kNameCapacity));
}

[[nodiscard]] constexpr DayNumber BirthDate(const UserRecord& r) {
  const unsigned char* b = r.bytes + kBirthDateOffset;
  const uint32_t bits = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                        uint32_t{b[3]} << 24;
  return static_cast<DayNumber>(bits);
}

// The names of one bulletin in slots 1 to kSlots; slots past the count stay empty.
template <int kSlots>
struct NameList {
  static_assert(kSlots % 4 == 0, "the bulletin reads up to three slots past the count");
  static constexpr int kSize = kSlots;
  NameText slot[kSlots + 1];  // slot[0] is never used

  void Clear() {
    for (NameText& s : slot) s = NameText();
  }
};

inline constexpr int kWeekSlots = 500;
inline constexpr int kMonthSlots = 2000;

struct RunState {
  SettingText TitlePrefix;
  SettingText SettingsFileName;
  SettingText UserFileName;
  SettingText WeekFileName;
  SettingText MonthFileName;

  NameList<kWeekSlots> WeekList;
  uint16_t WeekCount = 0;
  NameList<kMonthSlots> MonthList;
  uint16_t MonthCount = 0;
  // Matches that found their list full; reported on the console, not listed.
  uint32_t WeekMissed = 0;
  uint32_t MonthMissed = 0;

  // The windows, computed once before the user database is read. Half-open: a day d is in
  // the week when WeekStart <= d < WeekEnd, in the month when MonthStart <= d < MonthEnd.
  Text<4> YearText;
  DMY TodayDate;
  DayNumber WeekStart = BadDate;
  DayNumber WeekEnd = BadDate;
  DayNumber MonthStart = BadDate;
  DayNumber MonthEnd = BadDate;

  UserRecord Record;
};

}  // namespace zorbelin
