// --board for Mystic 1.10. DIR/mystic.dat, the board's one RecConfig record (records.pas) as
// its configuration program writes it: kMysticConfigLength bytes, DataChanged (a Pascal
// String[8], the version of the data files) at 0, DataPath (String[80]) at 98. The version
// must start "1.10", the layout the readers know; any other is refused by name. DataPath, as
// Mystic opens it (relative to DIR, where the board starts), holds users.dat.
#pragma once

#include <cstddef>

#include "boards/board_probe.h"

namespace zorbelin {

class FileRole;

inline constexpr std::size_t kMysticConfigLength = 5282;
inline constexpr std::size_t kMysticVersionAt = 0, kMysticVersionWidth = 8;
inline constexpr std::size_t kMysticDataPathAt = 98, kMysticDataPathWidth = 80;

[[nodiscard]] ProbeVerdict ProbeMystic(FileRole& platform, const char* dir, BoardFinding& finding);

}  // namespace zorbelin
