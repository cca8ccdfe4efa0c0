// --board DIR: every row's probe on the directory. Exactly one board must answer, and be one
// that can be read; the source then names its database as --users would.
#pragma once

#include "boards/board_probe.h"
#include "boards/board_user.h"
#include "stop/stop.h"

namespace zorbelin {

class FileRole;

// The fix a refusal of another user's board names (BoardFinding::outsideBoard), after its why.
inline constexpr const char* kRunAsBoardUser =
    "; run as the board's user (crontab -u, or the unit's run-as-owner)";

// Runs the probes on source.boardDir. One board found: source's format, path and config are
// set, found describes it, and the Stop is empty. Otherwise code 18 (kNoBoardFound) at
// kBoardNotFound (none: found.why lists what was looked for), kBoardSeveral (found.why names
// them) or kBoardRefused (found.why says why), or the host's error at kBoardConfigRead
// (found.failedFile names the file), or code 5 at kBoardOutsideDirectory when a configuration
// whose writer the host does not trust names a place outside DIR (found.why says which), or
// code 3 at kBoardNoDirectory when DIR is not there or is no directory (the host's error where
// it cannot be looked at; found.why in plain words). Nothing is written, and only
// configuration files and the presence of the databases are read.
[[nodiscard]] Stop FindBoard(FileRole& platform, BoardSource& source, BoardFinding& found);

}  // namespace zorbelin
