// What the probes of --board share: paths inside the board's directory, kept as given (no
// realpath: each board resolves ".." its own way), and reading a configuration file whole into
// a bounded buffer through the host.
#pragma once

#include <cstddef>

#include "boards/board_probe.h"
#include "dosutil/dos_error.h"
#include "dosutil/path_form.h"
#include "dosutil/platform.h"

namespace zorbelin {

// The configuration files a probe reads are at most this long; a longer one is refused.
inline constexpr std::size_t kBoardConfigBytes = 64 * 1024;

// Why a place that another user's configuration names is not read for them.
inline constexpr const char* kOutsideTheBoard = "is outside the board's directory";

// How reading a board's configuration file ended.
enum class ConfigRead : uint8_t { kRead, kMissing, kTooLong, kFailed };

// Reads the file at path whole into bytes (capacity bytes at most, a NUL after them, so
// capacity + 1 must fit), through the host's shared, non-blocking open. kMissing when no file
// stands there; kFailed with the host's error in error. trusted: whether the host trusts the
// file's writer with the run's reach (FileRole::NamesOfFileTrusted, asked of the open file).
[[nodiscard]] ConfigRead ReadConfigFile(FileRole& platform, const char* path, char* bytes,
                                        std::size_t capacity, std::size_t& length, bool& trusted,
                                        DosError& error);

// A probe's configuration file: where it is opened, and the answer to one too long to be read
// (longer than kBoardConfigBytes): the verdict and its words.
struct ProbeConfig {
  const char* path;
  ProbeVerdict tooLongVerdict;
  const char* tooLong;
};

// How a probe's reading of its configuration file ended.
enum class ProbeRead : uint8_t {
  kRead,      // the text is there
  kMissing,   // no file stands there
  kAnswered,  // the probe's answer is made: finding.verdict, with finding filled
};

// Every probe's reading of its configuration file: config.path read whole into text
// (ReadConfigFile), kRead with its length and whether the host trusts its writer; kAnswered for
// a file that could not be read (the host's error recorded, ReadFailed) or one too long
// (config's answer).
[[nodiscard]] ProbeRead ReadProbeConfig(FileRole& platform, const ProbeConfig& config,
                                        char (&text)[kBoardConfigBytes + 1], std::size_t& length,
                                        bool& trusted, BoardFinding& finding);

// Whether a path from a configuration file, relative to the board's directory as the board
// takes it, may be followed on its text alone: always when the host trusts the file's writer;
// otherwise only when it is relative and no ".." climbs above the board's directory, so that a
// privileged run reads for that writer only where the writer could put a file.
[[nodiscard]] bool MayFollow(bool trusted, const char* fromBoardDir);

// A place that config's writer names, in the words of a refusal: its setting as the board
// calls it ("DataPath") and its value as the configuration gives it.
struct NamedPlace {
  const char* config;   // the file, as opened: "/srv/bbs/mystic.dat"
  const char* setting;  // "DataPath", "[dir] data", "paths.db", "include"
  const char* value;    // "/srv/bbs/data/"
};

// Whether the directory fromBoardDir (relative to dir, as the board takes it, or absolute),
// which place names, may be read for config's writer: kFound when the host trusts the writer,
// or the path stays inside dir (a relative one by MayFollow; an absolute one where it leads,
// walked as every read is walked, to dir or below it, FileRole::PlaceOfDirectory), or leads
// to no directory at all. Otherwise the refusal: code 5 for the run to stop on, with
// finding.why naming the setting, its value and the reason; or the host's error.
ProbeVerdict KeptInsideBoard(FileRole& platform, const char* dir, bool trusted,
                             const char* fromBoardDir, const NamedPlace& place,
                             BoardFinding& finding);

// The refusal of a place outside the board's directory that config's untrusted writer names:
// code 5 for the run to stop on, config named (finding.outsideBoard), finding.why saying why
// ("its DataPath ../x/ is outside the board's directory").
ProbeVerdict OutsideBoard(BoardFinding& finding, const NamedPlace& place,
                          const char* reason = kOutsideTheBoard);

// finding.why = text (cut to fit), and the verdict; returns the verdict.
ProbeVerdict Say(BoardFinding& finding, ProbeVerdict verdict, const char* text);

// A refusal in words: finding.why = format with a and b put in (printf's %s), kRefused.
ProbeVerdict Refuse(BoardFinding& finding, const char* format, const char* a, const char* b = "");

// The data directory a board's configuration names, and how the messages name it.
struct DataDirectory {
  const char* value;     // as the configuration gives it, relative to the board's directory
  const char* key;       // the setting as the board names it: "datadir"
  const char* named;     // the setting in messages: "config.json: datadir"
  const char* config;    // the configuration in messages: "config.json"
  const char* userFile;  // the user database in the directory: "user.lst"
  const char* setting;   // where the finding says the database came from
};

// Finds data.userFile in the data directory that the configuration at config (its writer
// trusted or not, see KeptInsideBoard) names, relative to dir unless absolute: kFound with the
// finding filled, or the refusal of an empty, foreign (another system's), too long or untrusted
// path, or of a directory that holds no such file.
ProbeVerdict FindInDataDirectory(FileRole& platform, const char* dir, const char* config,
                                 bool trusted, const DataDirectory& data, BoardFinding& finding);

// The failure of reading path: the finding records the host's error for the run to stop on.
ProbeVerdict ReadFailed(BoardFinding& finding, const char* path, DosError error);

}  // namespace zorbelin
