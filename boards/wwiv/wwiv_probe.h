// --board for WWIV 5. DIR/config.json, read as the board's JsonFile<config_t> reads it: through
// cereal's JSONInputArchive, whose rapidjson this reader uses with the same flags (full-precision
// numbers, NaN and Infinity allowed, no check of UTF-8), without building a document. The file is
// WWIV's when its "version" is an integer of 1 or more and "config" an object (or an array,
// which the board loads as a configuration of defaults): what the board loads. Of members given
// twice, cereal takes the one its iterator stands on, else the first: config.datadir is the one
// that config_t's loading reaches after header, systempw, msgsdir and gfilesdir; missing, of
// another kind or "" it leaves datadir empty, and the board reads DIR/user.lst. A UTF-8 byte order
// mark makes the board fail to start: such a file is refused saying so. A directory with only WWIV
// 4's binary config.dat is refused by name.
#pragma once

#include <cstddef>

#include "boards/board_probe.h"

namespace zorbelin {

class FileRole;

// What a config.json text says; ok is false with why set when it is not WWIV's.
struct WwivConfig {
  bool ok = false;
  const char* why = nullptr;
  bool byteOrderMark = false;  // WWIV's, but for the UTF-8 byte order mark before it
  // The datadir the board takes, up to a NUL; empty: the board's directory itself.
  char dataDir[kMaxPathLength] = {};
};

[[nodiscard]] WwivConfig ParseWwivConfig(const char* text, std::size_t length);

[[nodiscard]] ProbeVerdict ProbeWwiv(FileRole& platform, const char* dir, BoardFinding& finding);

}  // namespace zorbelin
