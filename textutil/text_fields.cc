/*
 * Builds each field by appending the viewed text and its fill to a new LongText; PadRight and
 * Center supply the blank.
 */
#include "textutil/text_fields.h"

namespace zorbelin {

namespace {
constexpr unsigned char kBlank = ' ';
constexpr bool IsTrimmed(unsigned char c) { return c <= kBlank; }
}  // namespace

LongText PadRightWith(TextView text, unsigned char fill, uint8_t width) {
  // A uint8_t width cannot pass the 255 characters LongText holds; beyond that Append would do
  // nothing and the loop would never end.
  LongText result;
  result.Append(text);
  while (result.Length() < width) result.Append(fill);
  return result;
}

LongText PadRight(TextView text, uint8_t width) { return PadRightWith(text, kBlank, width); }

LongText Trim(TextView text) {
  int end = text.Length();
  while (end > 0 && IsTrimmed(text[end - 1])) --end;
  int start = 0;
  while (start < end && IsTrimmed(text[start])) ++start;
  LongText result;
  // start counts from the untrimmed beginning, so the tail is cut first.
  result.Append(text.First(end).From(start));
  return result;
}

LongText CenterWith(TextView text, unsigned char fill, uint8_t width) {
  LongText result;
  if (text.Length() >= width) {
    result.Append(text);
    return result;
  }
  // Width 10 with 3 characters gives 3 fills left, 4 right.
  const int left = (width - text.Length()) / 2;
  for (int i = 0; i < left; ++i) result.Append(fill);
  result.Append(text);
  while (result.Length() < width) result.Append(fill);
  return result;
}

LongText Center(TextView text, uint8_t width) { return CenterWith(text, kBlank, width); }

}  // namespace zorbelin
