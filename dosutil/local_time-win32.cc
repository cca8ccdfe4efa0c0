#include <windows.h>

#include "dosutil/local_time.h"

namespace zorbelin {

namespace {

// Seconds from 1 January 1601 (FILETIME's start) to 1 January 1970; FILETIME counts
// 100-nanosecond ticks.
constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;
constexpr int64_t kTicksPerSecond = 10000000LL;

}  // namespace

bool HostLocalDate(int64_t secondsSince1970, SystemDate& date) {
  // SystemTimeToTzSpecificLocalTime covers dates before 1970 too, unlike the C library's
  // localtime on Windows, and applies the zone's daylight-saving rule of that year.
  if (secondsSince1970 < -kSecondsFrom1601To1970) return false;
  const uint64_t ticks =
      static_cast<uint64_t>(secondsSince1970 + kSecondsFrom1601To1970) * kTicksPerSecond;
  FILETIME fileTime;
  fileTime.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  fileTime.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  SYSTEMTIME utc;
  SYSTEMTIME local;
  if (!FileTimeToSystemTime(&fileTime, &utc)) return false;
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return false;
  date = {static_cast<int16_t>(local.wYear), static_cast<int16_t>(local.wMonth),
          static_cast<int16_t>(local.wDay)};
  return true;
}

}  // namespace zorbelin
