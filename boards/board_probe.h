// How --board DIR recognises a board: each format's probe reads the board's own configuration
// in DIR, exactly as given, and matches only when that file parses and its content checks out.
// A probe never guesses a format from a file name alone.
#pragma once

#include <cstdint>

#include "dosutil/dos_error.h"
#include "dosutil/platform.h"
#include "textutil/counted_text.h"

namespace zorbelin {

class FileRole;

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
  // The database as the console line shows it: relative to DIR where the board's setting is.
  char shown[kMaxPathLength] = {};
  // The configuration the reader takes its settings from (Synchronet's date order, WWIV's
  // record length); empty: the reader finds none.
  char config[kMaxPathLength] = {};
  ProbeText board;    // "Synchronet": the row's boardName, set before the probe runs
  ProbeText setting;  // where the database's place came from: "ctrl/main.ini [dir] data"
  ProbeText why;      // for kRefused, in plain words; for kNotThisBoard what was not right
  // A configuration file that could not be read: the host's error, and the file.
  DosError readError = kNoError;
  char failedFile[kMaxPathLength] = {};
  // With readError 5: failedFile is another user's and names a place outside the board's
  // directory, which a privileged run does not read for them.
  bool outsideBoard = false;
};

using BoardProbe = ProbeVerdict (*)(FileRole& platform, const char* dir, BoardFinding& finding);

}  // namespace zorbelin
