// Today's date from the system clock, and the defaults that date parsing falls back on.
#pragma once

#include <cstdint>

#include "calendar/day_number.h"

namespace zorbelin {

class Platform;

// Default year and month of date parsing; set from the system date by InitDateDefaults at
// start-up and kept for the rest of the run, also across midnight.
extern int16_t DefaultYear;
extern uint8_t DefaultMonth;

// The day number of the local system date, or BadDate when the host hands back none or one
// outside the calendar (a clock set before 1600 or after 3999).
[[nodiscard]] DayNumber Today(Platform& platform);

// Reads the system date once and sets DefaultYear and DefaultMonth from it.
void InitDateDefaults(Platform& platform);

}  // namespace zorbelin
