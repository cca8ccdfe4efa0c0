// The hosts' own conversion of an instant to a local date, behind ClockRole::LocalDateOfInstant:
// only the platform files include this.
#pragma once

#include <cstdint>

#include "dosutil/platform.h"

namespace zorbelin {

// False when the host cannot convert the instant (then date is left as it was).
[[nodiscard]] bool HostLocalDate(int64_t secondsSince1970, SystemDate& date);

}  // namespace zorbelin
