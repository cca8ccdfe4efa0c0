// The names the bulletins list, gathered while the user database is read. Every member starts
// as zeros, so that the program's one instance needs neither bytes in the file nor code to set
// it up.
#pragma once

#include <cassert>
#include <cstdint>

#include "boards/userfile/user_file_record.h"
#include "calendar/year_day_index.h"

namespace zorbelin {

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
      : slot(list.slot), capacity(kSlots) {}

  [[nodiscard]] int Capacity() const { return capacity; }
  [[nodiscard]] const NameText& operator[](int i) const {
    assert(i >= 1 && i <= capacity && "name slot out of range");
    return slot[i];
  }

 private:
  const NameText* slot;
  int capacity;
};

// The same with slots that may be written.
class MutableNameListView {
 public:
  template <int kSlots>
  MutableNameListView(NameList<kSlots>& list)  // NOLINT(google-explicit-constructor)
      : slot(list.slot), capacity(kSlots) {}

  [[nodiscard]] int Capacity() const { return capacity; }
  [[nodiscard]] NameText& operator[](int i) const {
    assert(i >= 1 && i <= capacity && "name slot out of range");
    return slot[i];
  }

 private:
  NameText* slot;
  int capacity;
};

inline constexpr int kWeekSlots = 500;
inline constexpr int kMonthSlots = 2000;

struct RunLists {
  NameList<kWeekSlots> WeekList;
  uint16_t WeekCount = 0;
  NameList<kMonthSlots> MonthList;
  uint16_t MonthCount = 0;
  // Matches that found their list full; reported on the console, not listed.
  uint64_t weekMissed = 0;
  uint64_t monthMissed = 0;
  // Once both lists are full, the walk counts the records by their place in
  // RunWindows::dayMatch here (BirthdayVisitor), all zeros again once summed into weekMissed and
  // monthMissed.
  uint64_t daySeen[kSpanEntries] = {};
};

}  // namespace zorbelin
