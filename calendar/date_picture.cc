/*
 * Formats dates into picture text and parses them back, one field at a time. Formatting works on a
 * copy of the picture: WriteDateField overwrites a run of letters with digits, and
 * ReplacePictureChar then handles the slashes. Parsing uses the unchanged picture as a map of
 * positions: ReadDateField collects the text's characters under a run and ParseNumber turns them
 * into a value. Whether the three values form a date is left to ValidDate; DefaultYear and
 * DefaultMonth stand in for letters the picture lacks.
 */
#include "calendar/date_picture.h"

#include "calendar/today.h"

namespace zorbelin {

namespace {

constexpr unsigned char kBlank = ' ';

constexpr unsigned char UpperCase(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool IsFieldChar(unsigned char c, unsigned char lower) { return UpperCase(c) == UpperCase(lower); }

// Decimal with an optional sign and '$'-hexadecimal, as a 32-bit integer; false on anything
// else, on a decimal beyond the 32-bit signed range or a hexadecimal beyond 32 bits.
bool ParseNumber(const unsigned char* s, int n, int32_t& value) {
  int i = 0;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const bool hex = i < n && s[i] == '$';
  if (hex) ++i;
  // Without a digit there is no number: an empty field, a lone sign and a lone '$' all end here.
  if (i == n) return false;
  uint64_t magnitude = 0;
  for (; i < n; ++i) {
    const unsigned char c = s[i];
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && UpperCase(c) >= 'A' && UpperCase(c) <= 'F') {
      digit = UpperCase(c) - 'A' + 10u;
    } else {
      return false;
    }
    magnitude = magnitude * (hex ? 16 : 10) + digit;
    // Tested after every digit, so magnitude is at most 0xFFFFFFFF before the next step and cannot
    // overflow 64 bits. Decimal 2147483648 passes here for the sake of -2147483648; without the
    // minus it is refused below.
    if (magnitude > (hex ? 0xFFFFFFFFull : 0x80000000ull)) return false;
  }
  if (hex) {
    // A hexadecimal number is a 32-bit pattern; a sign in front negates it.
    const uint32_t bits = static_cast<uint32_t>(magnitude);
    value = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
  }
  if (!negative && magnitude > 0x7FFFFFFFull) return false;
  value = static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude)
                                        : static_cast<int64_t>(magnitude));
  return true;
}

}  // namespace

void WriteDateField(Picture& picture, char letter, int16_t value) {
  const auto lower = static_cast<unsigned char>(letter);
  int pos = picture.Find(lower);
  if (pos < 0) pos = picture.Find(UpperCase(lower));
  if (pos < 0) return;
  int first = pos;
  int last = pos;
  while (first > 0 && IsFieldChar(picture[first - 1], lower)) --first;
  while (last + 1 < picture.Length() && IsFieldChar(picture[last + 1], lower)) ++last;

  // The number right-aligned in 20 characters with blanks in front.
  unsigned char number[20];
  // Widened before the negation, because -32768 has no positive counterpart in 16 bits.
  int32_t v = value;
  const bool negative = v < 0;
  if (negative) v = -v;
  int k = 20;
  do {
    number[--k] = static_cast<unsigned char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (negative) number[--k] = '-';
  while (k > 0) number[--k] = kBlank;

  // Copies from the right, so a narrow field loses the leading digits: 1976 in "yy" gives 76. Day
  // 5 becomes "05" in "dd" and " 5" in "DD"; the letter's case is read at each position before Set
  // overwrites it. A run has at most 20 characters, so n never drops below 0.
  for (int p = last, n = 19; p >= first; --p, --n) {
    const unsigned char c = number[n];
    picture.Set(p, c == kBlank && picture[p] == lower ? '0' : c);
  }
}

void ReplacePictureChar(Picture& picture, unsigned char ch, unsigned char replacement) {
  const unsigned char upper = UpperCase(ch);
  // An upper-case character finds its lower-case form only when the picture also holds the
  // character itself: "d" stays "d" for 'D'.
  if (picture.Find(ch) < 0 && picture.Find(upper) < 0) return;
  for (int i = 0; i < picture.Length(); ++i)
    if (UpperCase(picture[i]) == upper) picture.Set(i, replacement);
}

int16_t ReadDateField(const Picture& picture, const Picture& text, char letter, int16_t errorValue,
                      int16_t defaultValue) {
  const auto lower = static_cast<unsigned char>(letter);
  const int atLower = picture.Find(lower);
  const int atUpper = picture.Find(UpperCase(lower));
  int pos = atLower;
  if (pos < 0 || (atUpper >= 0 && atUpper < pos)) pos = atUpper;
  if (pos < 0 || text.Length() != picture.Length()) return defaultValue;

  unsigned char collected[20];
  int n = 0;
  // Blanks are dropped wherever they stand, so " 5" reads as 5, and an all-blank field leaves n at
  // 0, which ParseNumber rejects.
  for (int p = pos; p < picture.Length() && IsFieldChar(picture[p], lower); ++p)
    if (text[p] != kBlank) collected[n++] = text[p];
  int32_t value = 0;
  if (!ParseNumber(collected, n, value)) return errorValue;
  return Low16(value);
}

Picture DMYToText(const Picture& picture, int16_t day, int16_t month, int16_t year) {
  Picture result = picture;
  WriteDateField(result, 'm', month);
  WriteDateField(result, 'd', day);
  WriteDateField(result, 'y', ExpandTwoDigitYear(year));
  ReplacePictureChar(result, '/', SlashSubstitute);
  return result;
}

Picture DayNumberToText(const Picture& picture, DayNumber dn) {
  if (dn != BadDate) {
    const DMY d = DayNumberToDMY(dn);
    return DMYToText(picture, d.day, d.month, d.year);
  }
  Picture result = picture;
  ReplacePictureChar(result, 'm', kBlank);
  ReplacePictureChar(result, 'd', kBlank);
  ReplacePictureChar(result, 'y', kBlank);
  ReplacePictureChar(result, '/', SlashSubstitute);
  return result;
}

// A field without a number becomes -1, which ValidDate refuses, whereas a letter absent from the
// picture gets its default: "mm-yyyy" yields day 1.
bool TextToDMY(const Picture& picture, const Picture& text, DMY& date) {
  date.month = ReadDateField(picture, text, 'm', -1, DefaultMonth);
  date.day = ReadDateField(picture, text, 'd', -1, 1);
  date.year = ReadDateField(picture, text, 'y', -1, DefaultYear);
  return ValidDate(date.day, date.month, date.year);
}

DayNumber TextToDayNumber(const Picture& picture, const Picture& text) {
  DMY d;
  if (!TextToDMY(picture, text, d)) return BadDate;
  return DMYtoDayNumber(d.day, d.month, d.year);
}

}  // namespace zorbelin
