// --board for ENiGMA½. DIR/config/config.hjson, read by a strict HJSON reader
// (boards/hjson_reader.h) with the files its "includes" name (relative to config/, one level,
// as the board loads them: the main file's values win over an included one's). It is the
// board's when general.boardName is set and either DIR/package.json names "enigma-bbs" or,
// where DIR holds no code (the host directory of a container), the database holds the
// board's tables. The database is paths.db (default DIR/db/, a relative one from DIR, where
// the board runs) then user.sqlite3. A value taken from elsewhere (@environment:, @file:,
// @reference:) is refused with the --users to give instead.
#pragma once

#include <cstddef>

#include "boards/board_probe.h"

namespace zorbelin {

class Platform;

inline constexpr int kEnigmaMaxIncludes = 16;

// What one configuration file says.
struct EnigmaConfig {
  bool ok = false;
  int line = 0;
  const char* why = nullptr;
  bool boardName = false;
  bool haveDb = false;
  bool dbNotString = false;  // paths.db is set, but not to a string of at most a path's length
  char db[kMaxPathLength] = {};
  bool includesNotStrings = false;
  int includes = 0;
  char include[kEnigmaMaxIncludes][kMaxPathLength] = {};
  bool tooManyIncludes = false;
};

[[nodiscard]] bool ParseEnigmaConfig(const char* text, std::size_t length, EnigmaConfig& out);

[[nodiscard]] ProbeVerdict ProbeEnigma(Platform& platform, const char* dir, BoardFinding& finding);

}  // namespace zorbelin
