// ENiGMA½'s display rule: its art display reads %XY (two capital letters) as an MCI code and
// decodes every file but a few code page 437 extensions as UTF-8 (boards/display_codes.h).
#pragma once

#include "boards/display_rule.h"

namespace zorbelin {

// The name made to show as its letters on ENiGMA 1/2: a % before two capitals dropped (code
// page 437 has nothing like it); true when that changed it.
bool EnigmaNamePlain(NameText& name);

// A bulletin name ENiGMA 1/2 would decode as UTF-8, with the .asc name it shows as code page 437.
[[nodiscard]] BulletinNameAdvice EnigmaBulletinName(TextView name);

}  // namespace zorbelin
