// --board for WWIV 5. DIR/config.json, as the board's JsonFile writes it: an object holding
// "version" (an integer, 1 or more: the board loads no older one) and "config", an object
// holding "systemname" (a string). The data directory is config.datadir ("data" when absent),
// relative to DIR; the users are user.lst there, read with config.userreclen by the reader. A
// directory with only WWIV 4's binary config.dat is refused by name. The JSON is read through
// nlohmann's SAX interface: no document is built, nesting is refused past kWwivJsonDepth, and
// what the lexer keeps is bounded by the file, at most kBoardConfigBytes.
#pragma once

#include <cstddef>

#include "boards/board_probe.h"

namespace zorbelin {

class Platform;

inline constexpr int kWwivJsonDepth = 32;

// What a config.json text says; ok is false with why set when it is not WWIV's.
struct WwivConfig {
  bool ok = false;
  const char* why = nullptr;
  bool haveDataDir = false;
  char dataDir[kMaxPathLength] = {};
};

[[nodiscard]] WwivConfig ParseWwivConfig(const char* text, std::size_t length);

[[nodiscard]] ProbeVerdict ProbeWwiv(Platform& platform, const char* dir, BoardFinding& finding);

}  // namespace zorbelin
