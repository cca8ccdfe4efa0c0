// The walk through USERFILE.DAT: opened read-only (never created, never written), record 0
// read and ignored, every further record tested in file order, then closed. A trailing
// partial record ends the walk with the short-read error after the whole records before it.
#pragma once

#include "bulletin/run_state.h"
#include "bulletin/stop.h"

namespace zorbelin {

class Platform;

// DOS 3.0: from this version on the file is opened shared (deny none).
inline constexpr uint16_t kSharingDosVersion = 0x0300;
// Whole records fetched at a time: 254 x 258 bytes, just under 64 KiB.
inline constexpr std::size_t kRecordsReadAhead = 254;

// Reads UserFileName and applies the birthday test to every user record.
[[nodiscard]] Stop ReadUserDatabase(Platform& platform, RunState& state);
// The same for a USERFILE.DAT at a path of any length. A file named on the command line
// (named) must hold one whole record at least: an empty or shorter one is not of the format
// (kInvalidFormat at kUserFileFormat); the default file may be empty, meaning no users.
[[nodiscard]] Stop ReadUserDatabase(Platform& platform, RunState& state, const char* path,
                                    bool named = false);

}  // namespace zorbelin
