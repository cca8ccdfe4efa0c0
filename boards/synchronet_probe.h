// --board for Synchronet. The control directory is DIR/ctrl, else DIR itself. Its main.ini
// (written by the board's scfg) must parse as INI and hold qwk_id before its first section.
// The data directory is [dir] data, "../data/" when absent, relative to the control directory
// and resolved as Synchronet does: "\" read as "/", then "." and ".." taken out by the text
// alone, links not followed. The users are user/user.tab there: a main.ini without one is
// refused, never read as the older user.dat. A control directory with only main.cnf (3.19 and
// older) is refused with the --users to give instead.
#pragma once

#include <cstddef>

#include "boards/board_probe.h"

namespace zorbelin {

class Platform;

[[nodiscard]] ProbeVerdict ProbeSynchronet(Platform& platform, const char* dir,
                                           BoardFinding& finding);

// The data directory Synchronet makes of value, relative to the board's directory: control
// (the control directory, relative to it: "ctrl" or "") joined with value unless value starts
// with "/" or "\", backslashes made slashes, "." and ".." resolved in the text, a "/" at the
// end. A ".." above the start is kept. False when the result does not fit.
[[nodiscard]] bool SynchronetDataDirectory(const char* control, const char* value,
                                           char (&out)[kMaxPathLength]);

}  // namespace zorbelin
