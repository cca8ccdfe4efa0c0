// The DOS queries made before a file is opened: does a name denote an ordinary file, and which
// DOS version runs; with the optional hook that the existence query asks for a pending I/O
// error code.
#pragma once

#include <cstdint>

#include "dosutil/dos_error.h"
#include "dosutil/file_name.h"
#include "textutil/counted_text.h"

namespace zorbelin {

class ClockRole;
class FileRole;

// Optional stand-in for reading the pending I/O error code (0 = none); none unless set.
using IOResultHookFn = int16_t (*)();
extern IOResultHookFn IOResultHook;

// Start-up of the DOS utilities: IOResultHook becomes none.
void InitDosUtil();

// True when name denotes an existing entry that is neither a directory, a volume label nor a
// host device; false for the empty name (without asking the host) and whenever the query
// fails. Never reports anything.
[[nodiscard]] bool FileExists(FileRole& platform, const FileName& name);
// The same for a zero-terminated name of any length.
[[nodiscard]] bool FileExists(FileRole& platform, const char* name);

// Why a name that FileExists denies is no file, as DOS would say it: kPathNotFound when the
// directory part of the name is not an existing directory, else kFileNotFound (nothing there,
// or a directory or device). Asks the host about the directory only.
[[nodiscard]] DosError MissingFileError(FileRole& platform, const char* name);

// The version word: major version in the high byte, minor in the low byte.
[[nodiscard]] uint16_t DosVersion(ClockRole& platform);

}  // namespace zorbelin
