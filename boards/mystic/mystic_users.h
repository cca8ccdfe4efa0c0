// Mystic 1.10's user database, users.dat: 1536-byte packed Pascal records (RecUser), record
// N - 1 holding user N. Zorbelin reads Flags at 4 (a 32-bit bit set: 0x01 locked out, 0x04
// deleted, 0x100 a QWK network account, all three skipped), Handle at 8 and RealName at 39
// (Pascal String[30]: a length byte, then 30 bytes), Birthday at 185 (a 32-bit Julian Day
// Number) and FirstOn at 1044 (the signup moment, a packed DOS date and time). Mystic fills in
// the signup day as a new user's birthday: a birth date equal to the day of FirstOn is no
// birth date. Mystic opens the file deny-none and takes no locks; a record whose handle is
// empty or whose length bytes exceed 30 is read once more, then counted as damaged.
#pragma once

#include <cstddef>
#include <cstdint>

#include "boards/board_user.h"
#include "stop/op_sites.h"
#include "stop/stop.h"

namespace zorbelin {

// The addresses of reading users.dat (segment 000A).
inline constexpr BoardSites kMysticSites = BoardSitesIn(0x000A);

class ReadingRole;

inline constexpr std::size_t kMysticRecordLength = 1536;
// Julian Day Number of 1 January 1600, day number 0.
inline constexpr int32_t kJulianDayOfDayZero = 2305448;

// A record is sound when its handle is 1 to 30 characters long and its real name 30 or less.
[[nodiscard]] bool MysticRecordSound(const unsigned char* record, std::size_t length);

// The user of one sound record.
[[nodiscard]] BoardUser ParseMysticRecord(const unsigned char* record, uint32_t number,
                                          bool realNames);

// Hands every user of users.dat (source.path) to the visitor, in user order.
[[nodiscard]] Stop ReadMysticUsers(ReadingRole& platform, const BoardSource& source,
                                   BoardUserVisitor& visitor);

}  // namespace zorbelin
