// Today's date as the system hands it over, and the defaults that date parsing falls back on.
#pragma once

#include <cstdint>

#include "calendar/day_number.h"

namespace zorbelin {

struct SystemDate;

// Default year and month of date parsing; set from the system date by InitDateDefaults at
// start-up and kept for the rest of the run, also across midnight.
extern int16_t DefaultYear;
extern uint8_t DefaultMonth;

// The day number of a system date, or BadDate when the host handed back none or one outside
// the calendar (a clock set before 1600 or after 3999).
[[nodiscard]] DayNumber DayOfSystemDate(const SystemDate& date);

// Sets DefaultYear and DefaultMonth from the date the run reads at start-up.
void InitDateDefaults(const SystemDate& date);

}  // namespace zorbelin
