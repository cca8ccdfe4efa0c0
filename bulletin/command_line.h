// The command line of zorbelin. With no arguments it reads USERFILE.DAT in the current
// directory, as it always has. Options:
//   --users FORMAT:PATH   the user database to read: FORMAT is userfile, synchronet,
//                         synchronet-dat, enigma, wwiv or mystic; PATH its file
//   --board DIR           the board in DIR, found by its own configuration (boards/board_find.h)
//   --real-names          real names instead of aliases, where the board stores both
//   --date-order ORDER    mdy, dmy or ymd: the order of an old two-digit date, where the
//                         board's own setting would decide
//   --date YYYY-MM-DD     the run as if that were the system date (1600-01-01 to 3999-12-31)
//   --dry-run             the whole run, writing nothing: the bulletins on standard output
//   --help, --version     usage or version on standard output
// An option's value may follow it as the next argument or after "=".
#pragma once

#include "boards/board_user.h"
#include "dosutil/platform.h"

namespace zorbelin {

struct CommandLine {
  enum class Action : uint8_t { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  BoardSource source;
  SystemDate date;       // --date; year 0 when not given, and the system date is today
  bool dryRun = false;   // --dry-run
  char error[160] = {};  // why the command line is refused, for kUsageError

  // --users was given (its path is never empty).
  [[nodiscard]] bool SourceGiven() const { return source.Named(); }
  // --board was given.
  [[nodiscard]] bool BoardGiven() const { return source.boardDir[0] != '\0'; }
  // --date was given.
  [[nodiscard]] bool DateGiven() const { return date.year != 0; }
};

// Reads argv[1] to argv[argc - 1]; the result says what to do. The second form fills c and
// source, both as default-constructed, where they lie (the program's are its run's own), the
// database and board in source rather than c.source.
[[nodiscard]] CommandLine ParseCommandLine(int argc, const char* const* argv);
void ParseCommandLine(int argc, const char* const* argv, CommandLine& c, BoardSource& source);

// The usage text, lines ended by LF.
[[nodiscard]] const char* UsageText();

}  // namespace zorbelin
