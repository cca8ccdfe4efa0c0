#include "boards/synchronet/synchronet_birth.h"

namespace zorbelin {

namespace {

// The field as a NUL-ended string would be: it ends at its first NUL byte.
class FieldCursor {
 public:
  FieldCursor(const unsigned char* bytes, std::size_t count) : field(bytes), length(count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (bytes[i] == 0) {
        length = i;
        break;
      }
    }
  }

  [[nodiscard]] bool AtEnd() const { return pos >= length; }
  void Skip() { ++pos; }

  // An unsigned number as the C library's strtoul reads one in base 10 on a 64-bit host,
  // taken as an int: leading white space, a sign, digits; no digits leaves the cursor where
  // it was and gives 0. A value past the largest unsigned long saturates there.
  int Number() {
    std::size_t p = pos;
    while (p < length && IsSpace(field[p])) ++p;
    bool negative = false;
    if (p < length && (field[p] == '+' || field[p] == '-')) negative = field[p++] == '-';
    const std::size_t digits = p;
    uint64_t value = 0;
    bool saturated = false;
    while (p < length && field[p] >= '0' && field[p] <= '9') {
      const uint64_t d = field[p++] - '0';
      if (value > (UINT64_MAX - d) / 10) saturated = true;
      value = value * 10 + d;
    }
    if (p == digits) return 0;
    pos = p;
    if (saturated) return -1;  // ULONG_MAX, negated or not, as an int
    if (negative) value = ~value + 1;
    return static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(value)));
  }

 private:
  static bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

  const unsigned char* field;
  std::size_t length;
  std::size_t pos = 0;
};

struct Fields {
  int year = 0, month = 0, day = 0;
};

Fields Split(int value) {
  if (value < 1) return {};
  if (value < 10000) return {value, 1, 1};
  return {value / 10000, (value / 100) % 100, value % 100};
}

Fields Parse(const unsigned char* field, std::size_t length, DateOrder order) {
  FieldCursor c(field, length);
  const int first = c.Number();
  if (c.AtEnd()) return Split(first);
  c.Skip();
  const int second = c.Number();
  if (c.AtEnd()) {  // no day: the first of the month
    if (first > 12 || (order == DateOrder::kYearFirst && second <= 12)) return {first, second, 1};
    return {second, first, 1};
  }
  c.Skip();
  const int third = c.Number();
  if (first > 31)
    order = DateOrder::kYearFirst;
  else if (first > 12)
    order = DateOrder::kDayFirst;
  else if (second > 12)
    order = DateOrder::kMonthFirst;
  switch (order) {
    case DateOrder::kYearFirst:
      return {first, second, third};
    case DateOrder::kDayFirst:
      return {third, second, first};
    case DateOrder::kMonthFirst:
    case DateOrder::kFromBoard:
      break;
  }
  return {third, first, second};
}

}  // namespace

DayNumber SynchronetBirthDate(const unsigned char* field, std::size_t length, DateOrder order,
                              int16_t currentYear) {
  Fields f = Parse(field, length, order);
  if (f.year < 100) {
    f.year += 1900;
    if (currentYear - f.year > 105) f.year += 100;
  }
  if (f.year < 1900 || f.year > 3999 || f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31)
    return BadDate;
  return DMYtoDayNumber(static_cast<int16_t>(f.day), static_cast<int16_t>(f.month),
                        static_cast<int16_t>(f.year));
}

}  // namespace zorbelin
