// The timestamps ENiGMA½ keeps in its user properties (birth date, signup moment): ISO 8601
// text such as "1985-03-10T00:00:00.000-05:00" (the board's offset), "1985-03-10T05:00:00.000Z"
// (UTC, older boards), or a plain "1985-03-10".
#pragma once

#include <cstddef>
#include <cstdint>

#include "calendar/day_number.h"
#include "dosutil/clock_role.h"

namespace zorbelin {

struct StoredTimestamp {
  enum class Form : uint8_t {
    kInvalid,
    kDate,       // "YYYY-MM-DD": a calendar date, taken as it stands
    kLocalTime,  // a date and time with no offset: the board's local time, its date as written
    kInstant,    // a date and time with 'Z' or an offset: one instant, dated in the run's zone
  };
  Form form = Form::kInvalid;
  int16_t year = 0, month = 0, day = 0;
  int16_t hour = 0, minute = 0, second = 0;
  int16_t offsetMinutes = 0;  // east of UTC; kInstant only
};

// Reads the stored text: "YYYY-MM-DD", then optionally 'T' or a blank, "HH:MM", optionally
// ":SS" and a fraction of 1 to 9 digits, then optionally 'Z' or an offset "+HH:MM", "+HHMM"
// or "+HH" (or '-'). Blanks around it are ignored; anything else is kInvalid. Fields are only
// checked for their ranges (month 1 to 12, day 1 to 31, hour 0 to 23, minute 0 to 59, second
// 0 to 60, offset up to 23:59), not against the calendar.
[[nodiscard]] StoredTimestamp ParseStoredTimestamp(const unsigned char* text, std::size_t count);

// The calendar date the board shows for the timestamp: a kDate's or kLocalTime's own date, a
// kInstant's date in the local time zone of the run, as the host converts it. BadDate for
// kInvalid, for a date that does not exist (30 February) and for one outside 1600 to 3999.
[[nodiscard]] DayNumber LocalDayOfTimestamp(ClockRole& platform, const StoredTimestamp& timestamp);

}  // namespace zorbelin
