// The host's clock and what it says of itself: the system date, the local date of an instant
// and the DOS version.
#pragma once

#include <cstdint>

namespace zorbelin {

struct SystemDate {
  int16_t year = 0;
  int16_t month = 0;
  int16_t day = 0;
};

class ClockRole {
 public:
  virtual ~ClockRole() = default;

  // Major version in the high byte, minor in the low byte.
  virtual uint16_t GetDosVersion() = 0;
  // The local date.
  virtual SystemDate GetSystemDate() = 0;
  // The calendar date of an instant in the run's local time zone (the TZ environment variable
  // or the system's zone on POSIX, the system's zone with its daylight-saving rules on
  // Windows); false when the host cannot convert it, and date is then left as it was.
  virtual bool LocalDateOfInstant(int64_t secondsSince1970, SystemDate& date) = 0;
};

}  // namespace zorbelin
