// Synchronet's display rule: its display expands @...@ codes and, where the sysop turns on the
// extra attribute codes, |nn, |x, @Xnn and @nn@ (boards/display_codes.h).
#pragma once

#include "boards/display_rule.h"

namespace zorbelin {

// The name made to show as its letters on Synchronet: an @ that could open a code becomes the
// board's own escape @AT@; true when that changed it.
bool SynchronetNamePlain(NameText& name);

// A bulletin name Synchronet would show as something else than code page 437 (UTF-8, PETSCII,
// RIP or HTML), with the .msg name it would show as code page 437.
[[nodiscard]] BulletinNameAdvice SynchronetBulletinName(TextView name);

}  // namespace zorbelin
