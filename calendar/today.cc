#include "calendar/today.h"

#include "dosutil/platform.h"

namespace zorbelin {

int16_t DefaultYear = kFirstValidYear;
uint8_t DefaultMonth = 1;

DayNumber Today(Platform& platform) {
  const SystemDate d = platform.GetSystemDate();
  return DMYtoDayNumber(d.day, d.month, d.year);
}

void InitDateDefaults(Platform& platform) {
  const SystemDate d = platform.GetSystemDate();
  DefaultYear = d.year;
  DefaultMonth = static_cast<uint8_t>(d.month);
}

}  // namespace zorbelin
