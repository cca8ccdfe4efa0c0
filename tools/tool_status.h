// The exit statuses of zorbelin-users and its one-line reports of a file that cannot be used,
// shared by its commands.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "dosutil/dos_error.h"
#include "stop/stop.h"

namespace zorbelin {

class FileRole;

// Exit statuses of zorbelin-users.
inline constexpr int kToolOk = 0;
// A wrong command line, nothing done: EX_USAGE of sysexits.h, as zorbelin's.
inline constexpr int kToolUsage = 64;
// A CSV line that cannot become a record, nothing written: 2, as always, for the scripts that
// test for it.
inline constexpr int kToolBadInput = 2;
inline constexpr int kToolIoError = 3;     // a file that cannot be read or written
inline constexpr int kToolFileExists = 4;  // refused to replace a file without --force

// One line on err, "zorbelin-users: cannot WHAT NAME: REASON" with the C library's words for
// error ("failed" for 0), and kToolIoError.
int Cannot(std::ostream& err, const char* what, const std::string& name, int error);

// The C library's error number closest to a DOS code from the host, for its words.
[[nodiscard]] int ErrnoOfDosError(DosError code);

// The line of zorbelin's failure stop for a DOS code from the host (an open or a read, step,
// through the host): "zorbelin-users: Cannot open NAME: a directory stands there, no file
// (file not found).", in the words zorbelin gives the same failure. Returns kToolIoError.
int CannotUse(FileRole& host, std::ostream& err, FileStep step, const std::string& name,
              DosError code);

// zorbelin's plain-words line for a failed read of a board's files, after "zorbelin-users: ":
// "Cannot open db/user.sqlite3: the SQLite library is missing or unusable (module not
// found).", the file named as this tool names the host's files. A code 11 names format, the
// format the file should have had. Returns kToolIoError.
int CannotStop(FileRole& host, std::ostream& err, const Stop& stop, const char* format);

// The same line with its reason given: "Cannot VERB FILE: REASON." (reason as it stands, the
// file escaped). Returns kToolIoError.
int CannotStep(std::ostream& err, FileStep step, std::string_view file, std::string_view reason);

}  // namespace zorbelin
