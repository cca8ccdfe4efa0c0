// WWIV 5's user database, data/user.lst: records of userreclen bytes (config.json in the
// board's directory, the parent of data/; 1024 when it does not say), record N holding user
// N and record 0 unused. Of the packed userrec Zorbelin reads the name at 0 (31 bytes, NUL
// ended), the real name at 31 (21 bytes), inact at 576 (0x01 deleted, 0x02 inactive) and the
// birth month, day and year - 1900 at 630, 631 and 632 (all zero: none). The account named
// GUEST is the guest login. WWIV takes a shared flock on the file around its reads; so does
// Zorbelin, for each read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "boards/board_files.h"
#include "boards/board_user.h"
#include "stop/op_sites.h"
#include "stop/stop.h"

namespace zorbelin {

// The addresses of reading user.lst (segment 0009).
inline constexpr BoardSites kWwivSites = BoardSitesIn(0x0009);
// user.lst lives in data/, config.json in the board's directory above it.
inline constexpr ConfigBeside kWwivConfigJson{1, "config.json"};

class ReadingRole;

inline constexpr std::size_t kWwivDefaultRecordLength = 1024;
// The fields read end at byte 632; no record can be shorter than that, nor longer than a read.
inline constexpr std::size_t kWwivMinRecordLength = 633;
inline constexpr std::size_t kWwivMaxRecordLength = 65535;

// What a config.json text says of the record length.
enum class WwivRecordLength : uint8_t {
  kAbsent,  // no "userreclen": the default holds
  kValid,   // an integer from kWwivMinRecordLength to kWwivMaxRecordLength, in recordLength
  kInvalid  // any other value: a number out of range, a fraction, a string, null
};

// The "userreclen" of a config.json text, its first occurrence as a key.
[[nodiscard]] WwivRecordLength ParseWwivRecordLength(const unsigned char* text, std::size_t length,
                                                     uint32_t& recordLength);

// A record is sound when its name and real name each end in a NUL within their bytes.
[[nodiscard]] bool WwivRecordSound(const unsigned char* record, std::size_t length);

// The user of one sound record.
[[nodiscard]] BoardUser ParseWwivRecord(const unsigned char* record, uint32_t number,
                                        bool realNames);

// Hands every user of user.lst (source.path) to the visitor, in user order.
[[nodiscard]] Stop ReadWwivUsers(ReadingRole& platform, const BoardSource& source,
                                 BoardUserVisitor& visitor);

}  // namespace zorbelin
