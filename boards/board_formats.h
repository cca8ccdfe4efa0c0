// The one table of the user databases Zorbelin reads: a row per format, USERFILE.DAT among
// them. A row holds all that the programs need of a format outside its reader: the name
// --users gives it, its reader, the addresses of its operations, the configuration the board
// keeps beside its database, how --board recognises the board, and how the board shows a name
// and a bulletin. A new format is its folder (boards/<board>/), its value in BoardFormat with
// its row here, and one build line.
#pragma once

#include <cstddef>

#include "boards/board_files.h"
#include "boards/board_probe.h"
#include "boards/board_user.h"
#include "boards/display_rule.h"
#include "boards/userfile/user_file_users.h"
#include "stop/op_sites.h"
#include "stop/stop.h"

namespace zorbelin {

class ReadingRole;

// USERFILE.DAT's reader: records handed on where they lie, many at a time (the run's fast
// path). named: the file was named on the command line (see ReadUserFileRecords).
using RecordsReader = Stop (*)(ReadingRole& platform, const char* path, UserRecordVisitor& visitor,
                               bool named);
// A board's reader: one user at a time, in the board's order.
using UsersReader = Stop (*)(ReadingRole& platform, const BoardSource& source,
                             BoardUserVisitor& visitor);
struct BoardFormatRow {
  BoardFormat format = BoardFormat::kUserFile;
  const char* option = nullptr;         // FORMAT in --users FORMAT:PATH
  const char* usage = nullptr;          // what --help says of it
  const char* formatName = nullptr;     // what a file not of the format is not ("it is no ...")
  RecordsReader readRecords = nullptr;  // exactly one of the two readers is set
  UsersReader readUsers = nullptr;
  // The addresses: a board reader of fixed-size records has BoardSites (the open, lock, read,
  // unlock and close of its database, and of its configuration); every row has its open and
  // close, so that a failure can be told apart by the file.
  const BoardSites* sites = nullptr;
  OpSite open{};
  OpSite close{};
  // Loading the library the reader needs, part of opening the database; {} where none is.
  OpSite load{};
  // The configuration beside the database that the reader takes its settings from.
  ConfigBeside config{};
  // How --board recognises the board; null where it is not recognised (yet).
  BoardProbe probe = nullptr;
  const char* boardName = nullptr;      // the board, as the console line names it
  const char* probeLooksFor = nullptr;  // what the probe looks for, for the line that lists them
  const char* probeFile = nullptr;      // the file the board is known by (--help, the fuzzer)
  // Display codes in names made harmless for this board; null: names shown as they stand.
  DisplayCodesFilter displayCodes = nullptr;
  // Whether the board shows a bulletin of a file name as code page 437; null: it sends a file's
  // bytes as they are, whatever its name.
  BulletinNameRule bulletinName = nullptr;
  // A sequence of bytes the board shows as one column (Synchronet's @AT@, which displayCodes
  // puts for an @), so that a bulletin pads its names by the columns the board shows; null:
  // every byte is a column.
  const char* oneColumn = nullptr;
};

// Every row, USERFILE.DAT first, then one for each format in BoardFormat's order.
[[nodiscard]] const BoardFormatRow* BoardFormatRows(std::size_t& count);

// The row of a format; every format has one (the table is checked to hold them all).
[[nodiscard]] const BoardFormatRow& RowOf(BoardFormat format);

// The row whose option is name[0..length), or null.
[[nodiscard]] const BoardFormatRow* RowNamed(const char* name, std::size_t length);

// The row whose addresses are in segment, or null.
[[nodiscard]] const BoardFormatRow* RowOfSegment(uint16_t segment);

}  // namespace zorbelin
