// Dates written as YYYY-MM-DD, the form of the command lines and of the tools' CSV files.
#pragma once

#include <string_view>

#include "calendar/day_number.h"

namespace zorbelin {

// The day of text that is exactly YYYY-MM-DD (four, two and two digits) and a day of the
// calendar, 1600-01-01 to 3999-12-31; BadDate for anything else. No two-digit year is widened.
[[nodiscard]] constexpr DayNumber IsoDateToDayNumber(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return BadDate;
  int value[3] = {};
  const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int f = 0; f < 3; ++f) {
    for (int i = starts[f]; i < starts[f] + lengths[f]; ++i) {
      const char c = text[static_cast<std::size_t>(i)];
      if (c < '0' || c > '9') return BadDate;
      value[f] = value[f] * 10 + (c - '0');  // at most 9999
    }
  }
  if (value[0] < kFirstValidYear) return BadDate;
  return DMYtoDayNumber(static_cast<int16_t>(value[2]), static_cast<int16_t>(value[1]),
                        static_cast<int16_t>(value[0]));
}

static_assert(IsoDateToDayNumber("1600-01-01") == 0);
static_assert(IsoDateToDayNumber("1600-03-01") == 60);
static_assert(IsoDateToDayNumber("0099-01-01") == BadDate);
static_assert(IsoDateToDayNumber("2023-02-29") == BadDate);

}  // namespace zorbelin
