/*
 * Saves the previous TZ, or its absence, before overwriting it; tzset after each change makes the
 * C library reread it.
 */
#include "scoped_time_zone.h"

#include <stdlib.h>
#include <time.h>

namespace zorbelin::testing {

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  if (const char* tz = getenv("TZ")) old = tz;
  setenv("TZ", zone, 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (old) {
    setenv("TZ", old->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace zorbelin::testing
