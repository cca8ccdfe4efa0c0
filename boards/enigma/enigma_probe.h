// --board for ENiGMA½. DIR/config/config.hjson, read as the board reads it (boards/
// hjson_reader.h), with the files its "includes" list names (relative to config/, as node's
// path.join puts them there, absolute ones too; one level; a string for a list is passed over
// as the board passes it over). The board merges its defaults into the main file first and the
// includes only under both, so paths.db is the main file's or the default DIR/db/, never an
// include's. It is the board's when general.boardName is set (in the main file or an include)
// and either DIR/package.json names "enigma-bbs" or, where DIR holds no code (the host
// directory of a container), the database holds the board's tables. The database is
// path.join(paths.db, "user.sqlite3"), a relative one from DIR, where the board runs. A value
// taken from elsewhere (@environment:, @file:, @reference:) is refused with the --users to
// give instead; a file the board would not start with is refused saying so.
#pragma once

#include <cstddef>

#include "boards/board_probe.h"
#include "boards/enigma/hjson_reader.h"

namespace zorbelin {

class FileRole;

inline constexpr int kEnigmaMaxIncludes = 16;

// What one configuration file says: the values the probe needs, each the last one given.
struct EnigmaConfig {
  bool ok = false;
  int line = 0;
  const char* why = nullptr;
  bool tooDeep = false;  // refused for its nesting alone
  bool boardName = false;
  bool havePaths = false;
  HjsonKind pathsKind = HjsonKind::kObject;
  bool haveDb = false;
  HjsonKind dbKind = HjsonKind::kString;
  bool dbCut = false;  // a string longer than db holds
  std::size_t dbLength = 0;
  char db[kMaxPathLength] = {};
  bool includesList = false;  // includes is a list (anything else the board passes over)
  bool includeNotString = false;
  bool includeCut = false;
  bool tooManyIncludes = false;
  int includes = 0;
  std::size_t includeLength[kEnigmaMaxIncludes] = {};
  char include[kEnigmaMaxIncludes][kMaxPathLength] = {};
};

[[nodiscard]] bool ParseEnigmaConfig(const char* text, std::size_t length, EnigmaConfig& out);

[[nodiscard]] ProbeVerdict ProbeEnigma(FileRole& platform, const char* dir, BoardFinding& finding);

}  // namespace zorbelin
