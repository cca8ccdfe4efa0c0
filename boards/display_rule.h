// What a board's display rule is made of (boards/display_codes.h says what each board's display
// does): a row of the table of formats (boards/board_formats.h) points at its board's rule, and
// a rule is built of the shared pieces below.
#pragma once

#include "boards/userfile/user_file_record.h"
#include "textutil/counted_text.h"
#include "textutil/text_view.h"

namespace zorbelin {

// Makes a name the board shows with its display codes show as its letters; true when the name
// was changed. Null for a format whose names are shown as they stand.
using DisplayCodesFilter = bool (*)(NameText& name);

// Whether the board of format shows a bulletin of that file name (a path or a name) as code
// page 437, and if not, a name it would (the same name with a code page 437 extension).
struct BulletinNameAdvice {
  bool showsAsCp437 = true;
  Text<32> suggestion;  // empty when showsAsCp437
};

// The advice for a bulletin's file name on one board; null for a board that sends a file's
// bytes as they are, whatever its name.
using BulletinNameRule = BulletinNameAdvice (*)(TextView name);

// The pieces the boards' rules share.
namespace display_rule {

using LongText = Text<kMaxTextLength>;

// The name without control characters, which are no letters and include the codes' Ctrl-A,
// Ctrl-C, Ctrl-O and ESC: dropped on every board.
[[nodiscard]] LongText WithoutControls(const NameText& name);
// Every | become code page 437's single vertical line (the same stroke).
[[nodiscard]] LongText PipesAsStrokes(LongText t);
// name made plain by plain; true when that changed it.
bool MadePlain(NameText& name, LongText plain);

// The last component of a path, as offsets into it: where it starts, and where its extension
// (the last dot) starts, or its end when it has none.
struct NameParts {
  int base = 0;
  int dot = 0;
};
[[nodiscard]] NameParts PartsOf(TextView name);
// The extension (from its dot) equals ext, written in lower case, whatever its case.
[[nodiscard]] bool ExtensionIs(TextView name, const NameParts& p, const char* ext);
[[nodiscard]] bool Contains(TextView text, const char* what);
// The name with ext added (or, where that is too long for a settings line, put in place of its
// extension), in the case the name's last component is written in.
[[nodiscard]] Text<32> WithExtension(TextView name, const NameParts& p, const char* lower,
                                     const char* upper, bool replace);

}  // namespace display_rule

// The rule of the boards that read every | as the lead of a code (WWIV's and Mystic's pipe
// codes): the name made to show as its letters; true when that changed it.
bool PipeCodesNamePlain(NameText& name);

}  // namespace zorbelin
