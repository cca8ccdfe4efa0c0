// How this system takes a path that a board's configuration or the command line gives: which
// form names its place by itself, which characters separate its parts, and how a path is
// joined to the directory it is taken from. The boards' own code does the same on each system:
// on Windows drive letters, backslashes and forward slashes alike; on POSIX slashes only.
#pragma once

#include <cstdint>

#include "dosutil/platform.h"

namespace zorbelin {

enum class PathForm : uint8_t {
  kRelative,  // taken from a directory: "data/", "..\data\"
  // Names its place without the directory it is taken from: "/srv/bbs/data/"; on Windows
  // "c:\mystic\data\", "\\server\bbs\data", and "\data" or "c:data" on a drive of their own.
  kAbsolute,
  kForeign,  // another system's absolute form, which names nothing here ("C:\BBS" on Linux)
};

// The form of path on this system.
[[nodiscard]] PathForm FormOfPath(const char* path);

// True for a character that separates a path's parts here: '/', and on Windows '\' too.
[[nodiscard]] bool IsPathSeparator(char c);

// The separator put between a directory and a name joined to it: '/', and on Windows '\' where
// the directory's own text uses backslashes ("C:\mystic" gives "C:\mystic\mystic.dat").
[[nodiscard]] char SeparatorToJoin(const char* dir);

// dir, a separator unless dir ends in one (or is empty), then name; false when it does not fit.
[[nodiscard]] bool JoinPath(const char* dir, const char* name, char (&out)[kMaxPathLength]);

// path as a board takes it from dir, the directory its configuration resolves it against:
// path itself when it is absolute (on Windows one without a drive of its own gets dir's drive,
// and "c:data" on dir's drive is taken from dir), else dir joined with path. False when it
// does not fit or is foreign.
[[nodiscard]] bool PathFromDirectory(const char* dir, const char* path,
                                     char (&out)[kMaxPathLength]);

}  // namespace zorbelin
