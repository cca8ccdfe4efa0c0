// How Windows system error numbers become the DOS codes of the I/O failure stop.
#pragma once

#include "dosutil/dos_error.h"

namespace zorbelin {

// Windows numbers 1 to 18 are the DOS ones already; 19 to 31 (write-protected ... general
// failure) are device errors, 150 to 162; a full disk is 101; names that cannot be valid are
// "path not found" as on POSIX; sharing and lock violations are "access denied"; anything
// else is 162.
[[nodiscard]] DosError DosErrorFromWin32(unsigned long error);

}  // namespace zorbelin
