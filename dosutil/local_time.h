// The calendar date of an instant in the local time zone of the run (the TZ environment
// variable or the system's zone on POSIX, the system's zone with its daylight-saving rules on
// Windows).
#pragma once

#include <cstdint>

#include "dosutil/platform.h"

namespace zorbelin {

// False when the host cannot convert the instant (then date is left as it was).
[[nodiscard]] bool LocalDateOfInstant(int64_t secondsSince1970, SystemDate& date);

}  // namespace zorbelin
