// How --board DIR recognises a board: each format's probe reads the board's own configuration
// in DIR, exactly as given, and matches only when that file parses and its content checks out.
// A probe never guesses a format from a file name alone.
#pragma once

#include <cstdint>

#include "dosutil/platform.h"
#include "textutil/counted_text.h"

namespace zorbelin {

class Platform;

enum class ProbeVerdict : uint8_t {
  kNotThisBoard,  // nothing of this board in the directory
  kFound,         // the board, its database and the setting that named it
  kRefused,       // this board, but its configuration cannot be followed: why says what
};

using ProbeText = Text<kMaxTextLength - 8>;

// What a probe found. The paths are as the board would open them, DIR's own text kept in front.
struct BoardFinding {
  ProbeVerdict verdict = ProbeVerdict::kNotThisBoard;
  char database[kMaxPathLength] = {};
  // The configuration the reader takes its settings from (Synchronet's date order, WWIV's
  // record length); empty: the reader finds none.
  char config[kMaxPathLength] = {};
  ProbeText board;    // "Synchronet"
  ProbeText setting;  // where the database's place came from: "ctrl/main.ini [dir] data"
  ProbeText why;      // for kRefused, in plain words
};

using BoardProbe = ProbeVerdict (*)(Platform& platform, const char* dir, BoardFinding& finding);

}  // namespace zorbelin
