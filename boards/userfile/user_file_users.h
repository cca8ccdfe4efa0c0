// The walk through USERFILE.DAT: opened read-only (never created, never written), record 0
// read and ignored, every further record handed on in file order, then closed. A trailing
// partial record ends the walk with the short-read error after the whole records before it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "boards/userfile/user_file_record.h"
#include "stop/stop.h"

namespace zorbelin {

class ReadingRole;

// DOS 3.0: from this version on the file is opened shared (deny none).
inline constexpr uint16_t kSharingDosVersion = 0x0300;
// Whole records fetched at a time: 508 x 258 bytes, just under 128 KiB.
inline constexpr std::size_t kRecordsReadAhead = 508;

// Receives the user records of USERFILE.DAT where they lie in the reader's buffer: many at a
// time, so that the test of each record needs no call of its own.
class UserRecordVisitor {
 public:
  virtual ~UserRecordVisitor() = default;
  // count whole records (1 or more) of kUserRecordSize bytes, back to back from first; the
  // bytes are valid only during the call.
  virtual void Visit(const unsigned char* first, std::size_t count) = 0;
};

// Hands every user record of the USERFILE.DAT at path, a path of any length, to the visitor.
// A file named on the command line (named) must hold one whole record at least: an empty or
// shorter one is not of the format (kInvalidFormat at kUserFileFormat); the default file may
// be empty, meaning no users.
[[nodiscard]] Stop ReadUserFileRecords(ReadingRole& platform, const char* path,
                                       UserRecordVisitor& visitor, bool named = false);

}  // namespace zorbelin
