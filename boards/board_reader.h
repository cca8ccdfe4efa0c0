// Reads the users of a board's own database, whichever format the source names.
#pragma once

#include "boards/board_user.h"
#include "stop/stop.h"

namespace zorbelin {

class ReadingRole;

// Hands every user of source.path to the visitor in the board's order, through the reader of
// its row (boards/board_formats.h); kUserFile, whose reader hands on records, reads nothing.
[[nodiscard]] Stop ReadBoardUsers(ReadingRole& platform, const BoardSource& source,
                                  BoardUserVisitor& visitor);

// Names in source.config the configuration that the reader of source.format takes its settings
// from, where --board found none: the one beside the database (its row's), which the reader
// would find there. So the configuration has one path, kept with the source, that a stop can
// name.
void NameConfigBeside(BoardSource& source);

// The address of opening the user database of a format, USERFILE.DAT's for kUserFile.
[[nodiscard]] OpSite OpenSiteOf(BoardFormat format);

}  // namespace zorbelin
