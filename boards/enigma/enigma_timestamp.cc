/*
 * Turns a stored timestamp's text into a calendar day in two steps. The parser walks the text
 * once, left to right, through a cursor that only moves forward, and fills a record whose form is
 * set last, so every early return hands back a fresh invalid one. The day conversion then takes
 * the written date as it stands, except for an instant, which it moves to UTC seconds and has the
 * platform date locally.
 */
#include "boards/enigma/enigma_timestamp.h"

namespace zorbelin {

namespace {

// A cursor over the text with the few readers the grammar needs.
class Scanner {
 public:
  // The end is trimmed first, so a text of blanks only becomes empty and the second loop stops at
  // once.
  Scanner(const unsigned char* chars, std::size_t count) : text(chars), end(count) {
    while (end > 0 && text[end - 1] == ' ') --end;
    while (at < end && text[at] == ' ') ++at;
  }
  [[nodiscard]] bool AtEnd() const { return at == end; }
  [[nodiscard]] unsigned char Peek() const { return AtEnd() ? '\0' : text[at]; }
  bool Take(unsigned char c) {
    // Peek gives NUL at the end too, so AtEnd tells a real NUL byte from no byte.
    if (Peek() != c || AtEnd()) return false;
    ++at;
    return true;
  }
  // Exactly digits decimal digits, as a number.
  bool Number(int digits, int16_t& value) {
    int v = 0;
    for (int i = 0; i < digits; ++i) {
      const unsigned char c = Peek();
      if (AtEnd() || c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
      ++at;
    }
    // Four digits make at most 9999, which fits; on failure value keeps what it had.
    value = static_cast<int16_t>(v);
    return true;
  }
  // A fraction's digits, 1 to 9 of them; their value plays no part.
  bool Fraction() {
    int digits = 0;
    while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++at, ++digits;
    return digits >= 1 && digits <= 9;
  }

 private:
  const unsigned char* text;
  std::size_t end;
  std::size_t at = 0;
};

bool InRange(int16_t value, int16_t low, int16_t high) { return low <= value && value <= high; }

StoredTimestamp Parse(Scanner& s) {
  StoredTimestamp t;
  if (!s.Number(4, t.year) || !s.Take('-') || !s.Number(2, t.month) || !s.Take('-') ||
      !s.Number(2, t.day))
    return {};
  if (!InRange(t.month, 1, 12) || !InRange(t.day, 1, 31)) return {};
  if (s.AtEnd()) {
    t.form = StoredTimestamp::Form::kDate;
    return t;
  }
  if (!s.Take('T') && !s.Take(' ')) return {};
  if (!s.Number(2, t.hour) || !s.Take(':') || !s.Number(2, t.minute)) return {};
  if (s.Take(':')) {
    if (!s.Number(2, t.second)) return {};
    if (s.Take('.') && !s.Fraction()) return {};
  }
  if (!InRange(t.hour, 0, 23) || !InRange(t.minute, 0, 59) || !InRange(t.second, 0, 60)) return {};
  if (s.AtEnd()) {
    t.form = StoredTimestamp::Form::kLocalTime;
    return t;
  }
  if (s.Take('Z')) {
    t.offsetMinutes = 0;
  } else {
    // The sign is read before Take moves past it.
    const bool east = s.Peek() == '+';
    if (!s.Take('+') && !s.Take('-')) return {};
    int16_t hours = 0;
    int16_t minutes = 0;
    if (!s.Number(2, hours)) return {};
    if (!s.AtEnd()) {
      // The colon is optional, so the result is dropped; "+05:" still fails, as two digits must
      // follow.
      s.Take(':');
      if (!s.Number(2, minutes)) return {};
    }
    if (!InRange(hours, 0, 23) || !InRange(minutes, 0, 59)) return {};
    // The sign covers the minutes too: "-05:30" gives -(5 * 60 + 30) = -330.
    t.offsetMinutes = static_cast<int16_t>((east ? 1 : -1) * (hours * 60 + minutes));
  }
  if (!s.AtEnd()) return {};
  t.form = StoredTimestamp::Form::kInstant;
  return t;
}

}  // namespace

StoredTimestamp ParseStoredTimestamp(const unsigned char* text, std::size_t count) {
  Scanner s(text, count);
  return Parse(s);
}

DayNumber LocalDayOfTimestamp(ClockRole& platform, const StoredTimestamp& t) {
  if (t.form == StoredTimestamp::Form::kInvalid) return BadDate;
  // Years 0 to 99 would be widened by the two-digit-year rule; they are outside the calendar.
  if (t.year < kFirstValidYear) return BadDate;
  const DayNumber written = DMYtoDayNumber(t.day, t.month, t.year);
  if (written == BadDate || t.form != StoredTimestamp::Form::kInstant) return written;

  constexpr DayNumber kEpochDay = DMYtoDayNumber(1, 1, 1970);
  // Subtracting the offset gives UTC: midnight at -05:00 has offset -300, so 18000 seconds are
  // added, making 05:00. The sum is 64-bit because late years pass 32 bits.
  const int64_t seconds = (int64_t{written} - kEpochDay) * 86400 + int64_t{t.hour} * 3600 +
                          int64_t{t.minute} * 60 + t.second - int64_t{t.offsetMinutes} * 60;
  SystemDate local;
  if (!platform.LocalDateOfInstant(seconds, local)) return BadDate;
  return DMYtoDayNumber(local.day, local.month, local.year);
}

}  // namespace zorbelin
