// win32-error-check: DosErrorFromWin32 on Windows error numbers named as windows.h names them,
// against the DOS codes of the failure stop written out by number. Prints every mismatch and
// exits with status 1 when there is one, 0 otherwise.
#include <windows.h>

#include <cstdio>

#include "dosutil/error_map-win32.h"

namespace {

struct Case {
  const char* name;
  unsigned long error;
  unsigned code;
};

const Case kCases[] = {
    // 1 to 18 are the DOS numbers already.
    {"ERROR_INVALID_FUNCTION", ERROR_INVALID_FUNCTION, 1},
    {"ERROR_FILE_NOT_FOUND", ERROR_FILE_NOT_FOUND, 2},
    {"ERROR_PATH_NOT_FOUND", ERROR_PATH_NOT_FOUND, 3},
    {"ERROR_TOO_MANY_OPEN_FILES", ERROR_TOO_MANY_OPEN_FILES, 4},
    {"ERROR_ACCESS_DENIED", ERROR_ACCESS_DENIED, 5},
    {"ERROR_INVALID_HANDLE", ERROR_INVALID_HANDLE, 6},
    {"ERROR_NOT_ENOUGH_MEMORY", ERROR_NOT_ENOUGH_MEMORY, 8},
    {"ERROR_INVALID_DRIVE", ERROR_INVALID_DRIVE, 15},
    {"ERROR_NO_MORE_FILES", ERROR_NO_MORE_FILES, 18},
    // Device errors: 150 plus the device's number.
    {"ERROR_WRITE_PROTECT", ERROR_WRITE_PROTECT, 150},
    {"ERROR_BAD_UNIT", ERROR_BAD_UNIT, 151},
    {"ERROR_NOT_READY", ERROR_NOT_READY, 152},
    {"ERROR_CRC", ERROR_CRC, 154},
    {"ERROR_SECTOR_NOT_FOUND", ERROR_SECTOR_NOT_FOUND, 158},
    {"ERROR_WRITE_FAULT", ERROR_WRITE_FAULT, 160},
    {"ERROR_READ_FAULT", ERROR_READ_FAULT, 161},
    {"ERROR_GEN_FAILURE", ERROR_GEN_FAILURE, 162},
    // A full disk.
    {"ERROR_HANDLE_DISK_FULL", ERROR_HANDLE_DISK_FULL, 101},
    {"ERROR_DISK_FULL", ERROR_DISK_FULL, 101},
    {"ERROR_FILE_TOO_LARGE", ERROR_FILE_TOO_LARGE, 101},
    // Names that cannot be valid.
    {"ERROR_INVALID_NAME", ERROR_INVALID_NAME, 3},
    {"ERROR_BAD_PATHNAME", ERROR_BAD_PATHNAME, 3},
    {"ERROR_FILENAME_EXCED_RANGE", ERROR_FILENAME_EXCED_RANGE, 3},
    {"ERROR_DIRECTORY", ERROR_DIRECTORY, 3},
    {"ERROR_BAD_NETPATH", ERROR_BAD_NETPATH, 3},
    // Sharing, locks and names taken.
    {"ERROR_SHARING_VIOLATION", ERROR_SHARING_VIOLATION, 5},
    {"ERROR_LOCK_VIOLATION", ERROR_LOCK_VIOLATION, 5},
    {"ERROR_FILE_EXISTS", ERROR_FILE_EXISTS, 5},
    {"ERROR_ALREADY_EXISTS", ERROR_ALREADY_EXISTS, 5},
    // Everything else is a general failure.
    {"ERROR_SUCCESS", ERROR_SUCCESS, 162},
    {"ERROR_HANDLE_EOF", ERROR_HANDLE_EOF, 162},
    {"ERROR_NOT_SUPPORTED", ERROR_NOT_SUPPORTED, 162},
    {"ERROR_INVALID_PARAMETER", ERROR_INVALID_PARAMETER, 162},
    {"ERROR_BROKEN_PIPE", ERROR_BROKEN_PIPE, 162},
    {"0xFFFFFFFF", 0xFFFFFFFFul, 162},
};

}  // namespace

int main() {
  int failed = 0;
  for (const Case& c : kCases) {
    const unsigned got = zorbelin::DosErrorFromWin32(c.error);
    if (got != c.code) {
      std::printf("FAIL %s (%lu): %u, expected %u\n", c.name, c.error, got, c.code);
      ++failed;
    }
  }
  std::printf("win32-error-check: %d of %d wrong\n", failed,
              static_cast<int>(sizeof kCases / sizeof kCases[0]));
  return failed == 0 ? 0 : 1;
}
