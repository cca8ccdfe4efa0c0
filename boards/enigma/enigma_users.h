// ENiGMA½'s user database, db/user.sqlite3, read through the SQLite library: the table
// user(id, user_name) and the properties user_property(user_id, prop_name, prop_value). On
// Linux the library is loaded only when such a database is read (dosutil/sqlite_library.h); one
// that cannot be loaded is kModuleNotFound.
//
// The database is opened read-only (never created, never written, and no file beside it
// created or changed either: dosutil/sqlite_vfs.h) with a busy timeout, and every user is read
// inside one read transaction, so that the board, writing in WAL mode, never waits for Zorbelin,
// and Zorbelin sees the users as one committed state, never half of a transaction. Users come in
// the order of their id.
//
// A hostile database costs bounded work: user and user_property must be tables of the columns
// read, none of them generated, and not views; the users and their properties are read in one
// pass each, whatever indexes there are; and the read stops with kInvalidData past a time
// limit (the work, not the waits for a busy database) and past a limit on SQLite's memory.
//
// For each user: the name shown is user_name (the property real_name instead when real names
// are asked for and the user gave one), turned from UTF-8 into code page 437 ('?' for a
// character the code page lacks) and cut to 24 characters. The birth date is the property
// birthdate, the calendar date of the stored instant in the run's local time zone. A user is
// skipped when account_status is not 2 (active), when there is no usable birth date, and when
// the birth date is the day of signing up (account_created): the board stores the signup
// moment as the birth date of a user who gave none. Any other birth date is the user's.
#pragma once

#include <cstdint>

#include "boards/board_user.h"
#include "stop/op_sites.h"
#include "stop/stop.h"

namespace zorbelin {

// The addresses of reading ENiGMA½'s SQLite user database (segment 0008); at 0008 the SQLite
// library is loaded.
namespace site {
inline constexpr uint16_t kEnigmaSegment = 0x0008;
inline constexpr OpSite kEnigmaLoad{kEnigmaSegment, 0x0008};
inline constexpr OpSite kEnigmaOpen{kEnigmaSegment, 0x0010};
inline constexpr OpSite kEnigmaBegin{kEnigmaSegment, 0x0020};
inline constexpr OpSite kEnigmaQuery{kEnigmaSegment, 0x0030};
inline constexpr OpSite kEnigmaReadUser{kEnigmaSegment, 0x0040};
inline constexpr OpSite kEnigmaEnd{kEnigmaSegment, 0x0050};
inline constexpr OpSite kEnigmaClose{kEnigmaSegment, 0x0060};
}  // namespace site

// Waits this long for a database that another connection holds busy, then gives up with
// kSharingViolation.
inline constexpr int kEnigmaBusyTimeoutMilliseconds = 10000;

// What one read may cost: SQLite's memory; the time of the work, a base and as much again for
// every MiB (begun) of the database and its WAL, at most maxMilliseconds; and what SQLite's
// temporary files (a large sort's spill) hold together, a base and twice the bytes of the
// database and its WAL. The bytes of a file are those it holds on its disk: a sparse file's
// holes do not count. A database of 1 MB is read within 2 s, 48 MiB of SQLite's memory and
// 48 MiB and 2 MB of temporary files, any database within 60 s, or the read stops with
// kInvalidData.
struct EnigmaLimits {
  int64_t heapBytes = int64_t{48} << 20;
  int64_t baseMilliseconds = 1000;
  int64_t millisecondsPerMiB = 1000;
  int64_t maxMilliseconds = 60000;
  int64_t temporaryBytes = int64_t{48} << 20;
};

[[nodiscard]] Stop ReadEnigmaUsers(ReadingRole& platform, const BoardSource& source,
                                   BoardUserVisitor& visitor);

// Whether the database at path holds the board's tables, opened and checked as the reader
// does: empty, or kInvalidFormat when they are missing, or the reader's other errors.
[[nodiscard]] Stop CheckEnigmaTables(FileRole& platform, const char* path);
[[nodiscard]] Stop ReadEnigmaUsers(ReadingRole& platform, const BoardSource& source,
                                   BoardUserVisitor& visitor, const EnigmaLimits& limits);

}  // namespace zorbelin
