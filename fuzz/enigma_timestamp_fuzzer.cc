// The stored timestamps of ENiGMA½'s user properties, and its UTF-8 names into code page 437,
// on arbitrary bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "boards/enigma/enigma_timestamp.h"
#include "dosutil/platform.h"
#include "textutil/cp437.h"

namespace {

using zorbelin::StoredTimestamp;

bool SameFields(const StoredTimestamp& a, const StoredTimestamp& b) {
  return a.form == b.form && a.year == b.year && a.month == b.month && a.day == b.day &&
         a.hour == b.hour && a.minute == b.minute && a.second == b.second &&
         a.offsetMinutes == b.offsetMinutes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "America/New_York", 1);
  tzset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorbelin;
  const StoredTimestamp t = ParseStoredTimestamp(data, size);
  ClockRole& host = HostFilePlatform();  // the real host's local time, in New York
  const DayNumber day = LocalDayOfTimestamp(host, t);
  if (day != BadDate && (day < kFirstValidDay || day > kLastValidDay)) std::abort();
  if (t.form == StoredTimestamp::Form::kInvalid) {
    if (day != BadDate) std::abort();
  } else {
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 ||
        t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 60 || t.offsetMinutes < -1439 ||
        t.offsetMinutes > 1439)
      std::abort();
    // Written out again in the board's own form, it reads back the same.
    char text[64];
    const int offset = t.offsetMinutes < 0 ? -t.offsetMinutes : t.offsetMinutes;
    int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    if (t.form != StoredTimestamp::Form::kDate)
      n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "T%02d:%02d:%02d.000",
                         t.hour, t.minute, t.second);
    if (t.form == StoredTimestamp::Form::kInstant)
      std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%c%02d:%02d",
                    t.offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    const StoredTimestamp again =
        ParseStoredTimestamp(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
    if (!SameFields(t, again)) std::abort();
    if (LocalDayOfTimestamp(host, again) != day) std::abort();
    // A date without a time is taken as it stands.
    if (t.form == StoredTimestamp::Form::kDate && t.year >= kFirstValidYear &&
        day != DMYtoDayNumber(t.day, t.month, t.year))
      std::abort();
  }

  // The same bytes as a user name: at most 24 characters, ASCII unchanged.
  const Text<24> name = Cp437TextFromUtf8<24>(data, size);
  bool ascii = true;
  for (size_t i = 0; i < size && i < 24; ++i) ascii = ascii && data[i] < 0x80;
  if (ascii) {
    const size_t expected = size < 24 ? size : 24;
    if (static_cast<size_t>(name.Length()) != expected) std::abort();
    if (expected > 0 && std::memcmp(name.Data(), data, expected) != 0) std::abort();
  }
  if (size > 0 && name.Empty()) std::abort();
  return 0;
}
