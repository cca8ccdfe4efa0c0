// Where the run reads its users and how it was asked to run: the command line's database, board
// and date, and what --board found. Every member starts as zeros, so that the program's one
// instance needs neither bytes in the file nor code to set it up.
#pragma once

#include "boards/board_probe.h"
#include "boards/board_user.h"
#include "dosutil/platform.h"

namespace zorbelin {

struct RunSource {
  // The user database named on the command line; an empty path is RunSettings::UserFileName.
  BoardSource database;
  // What --board found in database.boardDir, or why it found nothing to read.
  BoardFinding finding;
  // The date the run takes for today, given on the command line; year 0 when the run reads
  // the system date instead.
  SystemDate givenDate;
  // --dry-run: every step as in a run, but no bulletin is created; each is shown on standard
  // output instead, as zorbelin-users show shows it.
  bool dryRun = false;
};

}  // namespace zorbelin
