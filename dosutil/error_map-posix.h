// How a POSIX host's error numbers become the DOS codes of the I/O failure stop.
#pragma once

#include "dosutil/dos_error.h"

namespace zorbelin {

// What the failed call was doing: a hardware I/O error is 160 on a write, 161 on a read and
// 162 elsewhere.
enum class IoContext { kRead, kWrite, kOther };

// The DOS code for errno value err from a call on name (nullptr when no name is involved).
// POSIX says "no such file" both for a missing file (2) and for a missing directory on the way
// (3); the two are told apart by looking at the name's directory part.
[[nodiscard]] DosError DosErrorFromErrno(int err, const char* name, IoContext context);

}  // namespace zorbelin
