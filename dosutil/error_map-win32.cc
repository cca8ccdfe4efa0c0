/*
 * Maps by number range first, then by a switch for the codes outside both ranges.
 */
#include "dosutil/error_map-win32.h"

#include <windows.h>

namespace zorbelin {

DosError DosErrorFromWin32(unsigned long error) {
  // Zero is in neither range and ends in the default, kGeneralFailure.
  if (error >= 1 && error <= 18) return static_cast<DosError>(error);
  // The order is kept: 19 gives 150, 21 gives 152 and 31 gives 162.
  if (error >= ERROR_WRITE_PROTECT && error <= ERROR_GEN_FAILURE)  // 19 to 31
    return static_cast<DosError>(error - ERROR_WRITE_PROTECT + kWriteProtected);
  switch (error) {
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      return kDiskFull;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
      return kPathNotFound;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return kAccessDenied;
    default:
      return kGeneralFailure;
  }
}

}  // namespace zorbelin
