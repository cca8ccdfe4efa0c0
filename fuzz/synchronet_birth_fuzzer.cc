// Synchronet's birth date field on arbitrary bytes: every result is BadDate or a real day
// from 1900 on, and a field without separators reads the same in every order.
#include <cstdlib>

#include "boards/synchronet/synchronet_birth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorbelin;
  if (size < 2) return 0;
  const auto year = static_cast<int16_t>(1900 + data[0] % 200);
  const uint8_t* field = data + 1;
  const std::size_t length = size - 1;
  const DateOrder orders[] = {DateOrder::kMonthFirst, DateOrder::kDayFirst, DateOrder::kYearFirst};
  bool digitsOnly = true;
  for (std::size_t i = 0; i < length && field[i] != 0; ++i)
    digitsOnly = digitsOnly && field[i] >= '0' && field[i] <= '9';
  DayNumber first = BadDate;
  for (const DateOrder order : orders) {
    const DayNumber d = SynchronetBirthDate(field, length, order, year);
    if (d != BadDate) {
      if (d < kFirstValidDay || d > kLastValidDay) std::abort();
      if (DayNumberToDMY(d).year < 1900) std::abort();
    }
    if (order == DateOrder::kMonthFirst) first = d;
    if (digitsOnly && d != first) std::abort();
  }
  return 0;
}
