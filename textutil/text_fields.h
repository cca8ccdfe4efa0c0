// Fixed-width text fields: padding, centring and trimming of texts. Pure functions on bytes;
// none of them looks at what a code means beyond the comparisons documented here. Each takes a
// view of a text of any maximum and returns a new text of at most 255 characters.
#pragma once

#include <cstdint>

#include "textutil/counted_text.h"
#include "textutil/text_view.h"

namespace zorbelin {

using LongText = Text<kMaxTextLength>;

// The text followed by fill characters up to exactly width; unchanged when already that long.
[[nodiscard]] LongText PadRightWith(TextView text, unsigned char fill, uint8_t width);
// PadRightWith with the blank (code 32).
[[nodiscard]] LongText PadRight(TextView text, uint8_t width);
// The text without leading and trailing characters of codes 0 to 32.
[[nodiscard]] LongText Trim(TextView text);
// A field of width fill characters holding the text from 0-based position (width - length) / 2;
// the odd remainder goes to the right margin. Unchanged when the text is already that long.
[[nodiscard]] LongText CenterWith(TextView text, unsigned char fill, uint8_t width);
// CenterWith with the blank.
[[nodiscard]] LongText Center(TextView text, uint8_t width);

}  // namespace zorbelin
