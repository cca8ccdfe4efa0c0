// Synchronet's user databases.
//
// Since 3.20, data/user/user.tab: user N on line N, at byte (N - 1) x 1000; every line is
// 1000 bytes, its last one a line feed, holding the user's fields in a fixed order separated
// by tabs (the tail padded with tabs). Zorbelin reads field 1 (the alias), 2 (the real name),
// 12 (the birth date), 16 (MISC, hexadecimal: 0x01 deleted, 0x40 inactive) and 55 (the
// restriction letters: G a guest account, Q a network node). A NUL byte ends the line's text.
//
// Up to 3.19, data/user/user.dat: user N at byte (N - 1) x 834, every record ending in CR LF;
// fixed-width fields, each ended early by ETX (3), CR or LF: the alias at 0 (25 bytes), the
// real name at 25 (25), the birth date at 338 (8), the restrictions at 525 and MISC at 538 (8
// hexadecimal digits each, the same bits).
//
// The board locks a record only while it reads or writes it; like the board's own count of
// its users, Zorbelin reads without locks and reads again a line that is not whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "boards/board_files.h"
#include "boards/board_user.h"
#include "stop/op_sites.h"
#include "stop/stop.h"

namespace zorbelin {

// The addresses of reading user.tab (segment 0006) and user.dat (segment 0007).
inline constexpr BoardSites kSynchronetTabSites = BoardSitesIn(0x0006);
inline constexpr BoardSites kSynchronetDatSites = BoardSitesIn(0x0007);
// Both live in data/user/; the board's main.ini is in the control directory beside data/.
inline constexpr ConfigBeside kSynchronetMainIni{2, "ctrl/main.ini"};

class ReadingRole;

inline constexpr std::size_t kSynchronetLineLength = 1000;
inline constexpr std::size_t kSynchronetDatRecordLength = 834;

struct SynchronetOptions {
  bool realNames = false;
  DateOrder order = DateOrder::kMonthFirst;
  int16_t currentYear = 2000;
};

// A line is whole when it ends in a line feed; a record when it ends in CR LF.
[[nodiscard]] bool SynchronetLineWhole(const unsigned char* line, std::size_t length);
[[nodiscard]] bool SynchronetDatRecordWhole(const unsigned char* record, std::size_t length);

// The user of one whole line or record (number: the board's user number).
[[nodiscard]] BoardUser ParseSynchronetLine(const unsigned char* line, uint32_t number,
                                            const SynchronetOptions& options);
[[nodiscard]] BoardUser ParseSynchronetDatRecord(const unsigned char* record, uint32_t number,
                                                 const SynchronetOptions& options);

// Hands every user of user.tab or user.dat (source.path) to the visitor, in user order.
[[nodiscard]] Stop ReadSynchronetUsers(ReadingRole& platform, const BoardSource& source,
                                       BoardUserVisitor& visitor);
[[nodiscard]] Stop ReadSynchronetDatUsers(ReadingRole& platform, const BoardSource& source,
                                          BoardUserVisitor& visitor);

}  // namespace zorbelin
