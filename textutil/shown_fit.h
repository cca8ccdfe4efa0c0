// A name fitted to a column as a board shows it, where the board shows one sequence of bytes
// as one column (Synchronet's @AT@, which its display-code filter puts for an @ that could
// open a code): the rule of the bulletin's FitName counted in the columns shown, the sequence
// never cut. Without such a sequence it gives FitName's bytes.
#pragma once

#include "textutil/counted_text.h"
#include "textutil/text_view.h"

namespace zorbelin {

// The columns text takes where oneColumn (not empty) shows as one column and every other byte
// as one.
[[nodiscard]] int ShownColumns(TextView text, TextView oneColumn);

// The name (0 to 255 characters) fitted to exactly width (0 to 24) columns shown: trimmed, cut
// to 24 characters; when wider than width and holding a blank, its first word shortened once
// to its first column and a period; then padded with blanks or cut to width columns, never
// inside a oneColumn sequence.
[[nodiscard]] Text<kMaxTextLength> FitShownName(TextView name, int width, TextView oneColumn);

}  // namespace zorbelin
