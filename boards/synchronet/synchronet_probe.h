// --board for Synchronet. The control directory is DIR/ctrl, else DIR itself. Its main.ini is
// read as the board reads it (synchronet_ini.h) and must hold qwk_id before its first
// section (every main.ini the board writes does). The data directory is the first [dir]'s data,
// "../data/" when absent or blank, made a directory as the board's prep_dir makes it
// (synchronet_prep_dir.h) from DIR's text; where the board would cut it or read another
// directory than the one named, it is refused saying so. The users are user/user.tab there: a
// main.ini without one is refused, never read as the older user.dat. A control directory with
// only main.cnf (3.19 and older) is refused with the --users to give instead.
#pragma once

#include <cstddef>

#include "boards/board_probe.h"

namespace zorbelin {

class FileRole;

[[nodiscard]] ProbeVerdict ProbeSynchronet(FileRole& platform, const char* dir,
                                           BoardFinding& finding);

}  // namespace zorbelin
