#include "textutil/text_fields.h"

namespace zorbelin {

namespace {
constexpr unsigned char kBlank = ' ';
constexpr bool IsTrimmed(unsigned char c) { return c <= kBlank; }
}  // namespace

LongText PadRightWith(const LongText& text, unsigned char fill, uint8_t width) {
  LongText result = text;
  while (result.Length() < width) result.Append(fill);
  return result;
}

LongText PadRight(const LongText& text, uint8_t width) { return PadRightWith(text, kBlank, width); }

LongText Trim(const LongText& text) {
  int end = text.Length();
  while (end > 0 && IsTrimmed(text[end - 1])) --end;
  int start = 0;
  while (start < end && IsTrimmed(text[start])) ++start;
  return text.First(end).From(start);
}

LongText CenterWith(const LongText& text, unsigned char fill, uint8_t width) {
  if (text.Length() >= width) return text;
  const int left = (width - text.Length()) / 2;
  LongText result;
  for (int i = 0; i < left; ++i) result.Append(fill);
  result.Append(text);
  while (result.Length() < width) result.Append(fill);
  return result;
}

LongText Center(const LongText& text, uint8_t width) { return CenterWith(text, kBlank, width); }

}  // namespace zorbelin
