// Error codes of the I/O failure stop. They are the DOS (and Windows) numbers on every host, so
// that a batch file or script testing the exit status behaves the same everywhere.
#pragma once

#include <cstdint>

namespace zorbelin {

using DosError = uint16_t;

inline constexpr DosError kNoError = 0;
inline constexpr DosError kFileNotFound = 2;
inline constexpr DosError kPathNotFound = 3;
inline constexpr DosError kTooManyOpenFiles = 4;
inline constexpr DosError kAccessDenied = 5;
inline constexpr DosError kInvalidHandle = 6;
inline constexpr DosError kInvalidFormat = 11;     // not a database of the format named
inline constexpr DosError kInvalidData = 13;       // a damaged database
inline constexpr DosError kSharingViolation = 32;  // a database busy past its timeout (ENiGMA½)
inline constexpr DosError kLockViolation = 33;     // a lock the reader needs cannot be had
// --board found no board, more than one, or one it cannot follow (DOS's "no more files").
inline constexpr DosError kNoBoardFound = 18;
inline constexpr DosError kModuleNotFound = 126;  // a library the reader needs cannot be loaded
inline constexpr DosError kShortRead = 100;       // a record read got fewer bytes than a record
inline constexpr DosError kDiskFull = 101;        // a write stored fewer bytes than asked
inline constexpr DosError kWriteProtected = 150;
inline constexpr DosError kDriveNotReady = 152;
inline constexpr DosError kWriteFault = 160;
inline constexpr DosError kReadFault = 161;
inline constexpr DosError kGeneralFailure = 162;

}  // namespace zorbelin
