// Where Synchronet's [dir] data leads, as the board's prep_dir makes a directory of it: a
// relative value is joined to the control directory; one starting with "/" or "\", or with ":"
// as its second character, is taken as it stands. On POSIX "\" becomes "/"; then "." and ".."
// are taken out of the text alone (no link followed, a ".." at the root staying there) and a
// separator is put at the end. Where the board would not read the directory it was given, the
// answer says what it would do instead.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dosutil/file_name.h"
#include "dosutil/platform.h"

namespace zorbelin {

// The board keeps a directory in LEN_DIR bytes, NUL not counted.
inline constexpr std::size_t kSynchronetDirBytes = 100;

enum class PrepDir : uint8_t {
  kDirectory,      // out holds the directory, a separator at its end
  kCut,            // the board cuts the value, or the path it makes, to kSynchronetDirBytes
  kWorkingDir,     // the board would read its working directory instead: an empty value, a
                   // path that comes to the root on POSIX, "1:dat2" on POSIX
  kHomeDir,        // POSIX: "~:x", which the board reads in its user's home directory
  kWindowsPath,    // POSIX: a drive letter or "\\", which name no directory on this system
  kDriveRelative,  // Windows: "D:data" or "\data", relative to whatever directory or drive
                   // is current where the board runs
  kNetwork,        // Windows: "\\server\share"
  kTrimmedName,    // Windows: a part ending in "." or " ", which Windows trims off
  kTooLong,        // does not fit this program's paths
};

// control: the control directory as the board has it (the board's directory's "ctrl", or that
// directory itself), given here as DIR's text ("" for DIR itself when resolving relative to
// DIR: the answer is then relative to DIR, its ".." above DIR kept). limit: the longest path
// the board keeps (kSynchronetDirBytes; no limit when resolving relative to DIR).
[[nodiscard]] PrepDir SynchronetPrepDir(const char* control, const char* value, PathStyle style,
                                        std::size_t limit, char (&out)[kMaxPathLength]);

}  // namespace zorbelin
