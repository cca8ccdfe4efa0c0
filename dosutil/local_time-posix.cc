/*
 * Converts through the C library and narrows the date's parts to 16 bits.
 */
#include <ctime>

#include "dosutil/local_time.h"
#include "dosutil/syscalls-posix.h"

namespace zorbelin {

bool HostLocalDate(int64_t secondsSince1970, SystemDate& date) {
  const auto instant = static_cast<std::time_t>(secondsSince1970);
  // A time_t narrower than 64 bits could cut the value; comparing back catches that.
  if (static_cast<int64_t>(instant) != secondsSince1970) return false;
  std::tm local{};
  if (sys::Localtime(&instant, &local) == nullptr) return false;
  // A tm_year of 124 and a tm_mon of 2 give March 2024.
  date = {static_cast<int16_t>(local.tm_year + 1900), static_cast<int16_t>(local.tm_mon + 1),
          static_cast<int16_t>(local.tm_mday)};
  return true;
}

}  // namespace zorbelin
