/*
 * Fits a name to an exact number of shown columns, where one given byte sequence counts as a
 * single column. Measuring and cutting step through the text with the same sequence test, so both
 * agree on where a column ends. The name is trimmed first, shortened if too wide, then cut or
 * padded.
 */
#include "textutil/shown_fit.h"

#include "textutil/text_fields.h"

namespace zorbelin {

namespace {

constexpr int kNameLength = 24;

bool SequenceAt(TextView text, int at, TextView sequence) {
  if (sequence.Empty() || at + sequence.Length() > text.Length()) return false;
  for (int k = 0; k < sequence.Length(); ++k)
    if (text[at + k] != sequence[k]) return false;
  return true;
}

// The bytes of the first columns shown of text.
LongText FirstColumns(TextView text, int columns, TextView oneColumn) {
  int at = 0;
  for (int c = 0; c < columns && at < text.Length(); ++c)
    at += SequenceAt(text, at, oneColumn) ? oneColumn.Length() : 1;
  return LongText::FromBytes(text.Data(), static_cast<std::size_t>(at));
}

}  // namespace

int ShownColumns(TextView text, TextView oneColumn) {
  int columns = 0;
  for (int at = 0; at < text.Length(); ++columns)
    at += SequenceAt(text, at, oneColumn) ? oneColumn.Length() : 1;
  return columns;
}

LongText FitShownName(TextView name, int width, TextView oneColumn) {
  LongText t = Trim(name).First(kNameLength);
  const int blank = t.Find(' ');
  if (ShownColumns(t, oneColumn) > width && blank >= 0) {
    // John Smith at width 7 takes 10 columns and becomes J. Smith; that still takes 8, so the cut
    // leaves J. Smit.
    LongText shortened = FirstColumns(t, 1, oneColumn);
    shortened.Append('.');
    shortened.Append(t.From(blank));
    t = shortened;
  }
  const int columns = ShownColumns(t, oneColumn);
  t = FirstColumns(t, width, oneColumn);
  for (int c = columns; c < width; ++c) t.Append(' ');
  return t;
}

}  // namespace zorbelin
