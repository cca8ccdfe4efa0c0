// A Synchronet user's birth date field, read the way the board reads it. Since 3.20 the field
// holds "YYYYMMDD" (or just "YYYY"); older records hold "MM/DD/YY", "DD/MM/YY" or "YY/MM/DD"
// with any separator, in the order the board is set to, unless a number shows otherwise: a
// first number over 31 is a year, over 12 a day; a second number over 12 is a day. A year
// below 100 is 19YY, or 20YY where that would make the user more than 105 years old.
#pragma once

#include <cstddef>
#include <cstdint>

#include "boards/board_user.h"
#include "calendar/day_number.h"

namespace zorbelin {

// The date, or BadDate when the field holds none the board would call valid (an empty field,
// a month or day out of range, a year before 1900). order is kMonthFirst, kDayFirst or
// kYearFirst; currentYear decides the century of a two-digit year.
[[nodiscard]] DayNumber SynchronetBirthDate(const unsigned char* field, std::size_t length,
                                            DateOrder order, int16_t currentYear);

}  // namespace zorbelin
