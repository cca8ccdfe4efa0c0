// Date pictures: text patterns such as "mm-dd-yyyy" in which a run of m, d or y (either case)
// stands for the month, the day or the year; every other character is a literal. A picture is
// at most 20 characters: longer ones are cut to their first 20 before use.
//
// Formatting pads a field on the left with '0' at lower-case positions and with blanks at
// upper-case ones, keeps only the last digits of a number wider than its field, and turns '/'
// into SlashSubstitute. Parsing ignores case and literal positions and reads an optionally
// signed decimal or '$'-hexadecimal number from each field.
#pragma once

#include <cstdint>

#include "calendar/day_number.h"
#include "textutil/counted_text.h"

namespace zorbelin {

using Picture = Text<20>;

inline constexpr unsigned char SlashSubstitute = '/';

// Writes value into the field of letter ('m', 'd' or 'y'): the first lower-case run if the
// picture has one, else the first upper-case run; nothing when the picture has neither.
void WriteDateField(Picture& picture, char letter, int16_t value);

// The value of letter's field in text: the field is the run at the first occurrence of the
// letter in either case. defaultValue when the picture lacks the letter or the text's length
// differs from the picture's; errorValue when the field holds no number.
[[nodiscard]] int16_t ReadDateField(const Picture& picture, const Picture& text, char letter,
                                    int16_t errorValue, int16_t defaultValue);

// Nothing when the picture holds neither ch nor its upper-case form; otherwise replaces every
// character whose upper-case form is that of ch by replacement.
void ReplacePictureChar(Picture& picture, unsigned char ch, unsigned char replacement);

// The picture with the month, day and year written in (no validity test).
[[nodiscard]] Picture DMYToText(const Picture& picture, int16_t day, int16_t month, int16_t year);

// The picture with dn's date written in; for BadDate every m, d and y becomes a blank.
[[nodiscard]] Picture DayNumberToText(const Picture& picture, DayNumber dn);

// Reads month, day and year (in that order) from text; true when they form a valid date.
// A two-digit year is delivered as read (76, not 1976).
[[nodiscard]] bool TextToDMY(const Picture& picture, const Picture& text, DMY& date);

// The day number of the date in text, or BadDate.
[[nodiscard]] DayNumber TextToDayNumber(const Picture& picture, const Picture& text);

}  // namespace zorbelin
