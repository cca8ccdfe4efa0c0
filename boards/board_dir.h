// What the probes of --board share: paths inside the board's directory, kept as given (no
// realpath: each board resolves ".." its own way), and reading a configuration file whole into
// a bounded buffer through the host.
#pragma once

#include <cstddef>

#include "boards/board_probe.h"
#include "dosutil/dos_error.h"
#include "dosutil/platform.h"

namespace zorbelin {

// The configuration files a probe reads are at most this long; a longer one is refused.
inline constexpr std::size_t kBoardConfigBytes = 64 * 1024;

// dir, a "/" unless dir ends in one (or is empty), then name; false when it does not fit.
[[nodiscard]] bool JoinPath(const char* dir, const char* name, char (&out)[kMaxPathLength]);

// A path written for Windows: a drive letter and colon ("C:\BBS", "c:data") or a UNC name
// ("\\server\share"). On this system such a path names no file the board could have meant.
[[nodiscard]] bool IsWindowsPath(const char* path, std::size_t length);

// How reading a board's configuration file ended.
enum class ConfigRead : uint8_t { kRead, kMissing, kTooLong, kFailed };

// Reads the file at path whole into bytes (capacity bytes at most, a NUL after them, so
// capacity + 1 must fit), through the host's shared, non-blocking open. kMissing when no file
// stands there; kFailed with the host's error in error. trusted: whether the host trusts the
// file's writer with the run's reach (Platform::NamesOfFileTrusted, asked of the open file).
[[nodiscard]] ConfigRead ReadConfigFile(Platform& platform, const char* path, char* bytes,
                                        std::size_t capacity, std::size_t& length, bool& trusted,
                                        DosError& error);

// Whether a path from a configuration file, relative to the board's directory as the board
// takes it, may be followed: always when the host trusts the file's writer; otherwise only
// when it is relative and no ".." climbs above the board's directory, so that a privileged run
// reads for that writer only where the writer could put a file.
[[nodiscard]] bool MayFollow(bool trusted, const char* fromBoardDir);

// The refusal of a path that config's untrusted writer names outside the board's directory:
// code 5 for the run to stop on, config named (finding.outsideBoard).
ProbeVerdict OutsideBoard(BoardFinding& finding, const char* config);

// finding.why = text (cut to fit), and the verdict; returns the verdict.
ProbeVerdict Say(BoardFinding& finding, ProbeVerdict verdict, const char* text);

// A refusal in words: finding.why = format with a and b put in (printf's %s), kRefused.
ProbeVerdict Refuse(BoardFinding& finding, const char* format, const char* a, const char* b = "");

// The data directory a board's configuration names, and how the messages name it.
struct DataDirectory {
  const char* value;     // as the configuration gives it, relative to the board's directory
  const char* named;     // the setting in messages: "config.json: datadir"
  const char* config;    // the configuration in messages: "config.json"
  const char* userFile;  // the user database in the directory: "user.lst"
  const char* setting;   // where the finding says the database came from
};

// Finds data.userFile in the data directory that the configuration at config (its writer
// trusted or not, see MayFollow) names, relative to dir unless absolute: kFound with the
// finding filled, or the refusal of an empty, Windows, too long or untrusted path, or of a
// directory that holds no such file.
ProbeVerdict FindInDataDirectory(Platform& platform, const char* dir, const char* config,
                                 bool trusted, const DataDirectory& data, BoardFinding& finding);

// The failure of reading path: the finding records the host's error for the run to stop on.
ProbeVerdict ReadFailed(BoardFinding& finding, const char* path, DosError error);

}  // namespace zorbelin
