#include <time.h>

#include "dosutil/local_time.h"

namespace zorbelin {

bool HostLocalDate(int64_t secondsSince1970, SystemDate& date) {
  const auto instant = static_cast<time_t>(secondsSince1970);
  if (static_cast<int64_t>(instant) != secondsSince1970) return false;
  tm local{};
  if (localtime_r(&instant, &local) == nullptr) return false;
  date = {static_cast<int16_t>(local.tm_year + 1900), static_cast<int16_t>(local.tm_mon + 1),
          static_cast<int16_t>(local.tm_mday)};
  return true;
}

}  // namespace zorbelin
