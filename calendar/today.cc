/*
 * Converts the system date to a day number and holds the parsing defaults, January 1600 until
 * InitDateDefaults replaces them.
 */
#include "calendar/today.h"

#include "dosutil/platform.h"

namespace zorbelin {

int16_t DefaultYear = kFirstValidYear;
uint8_t DefaultMonth = 1;

DayNumber DayOfSystemDate(const SystemDate& date) {
  return DMYtoDayNumber(date.day, date.month, date.year);
}

void InitDateDefaults(const SystemDate& date) {
  DefaultYear = date.year;
  DefaultMonth = static_cast<uint8_t>(date.month);
}

}  // namespace zorbelin
