// The host's replacements: a new file written beside the one it replaces, which takes the
// name only once it is whole and durable (zorbelin's bulletins, zorbelin-users make's file).
#pragma once

#include <cstddef>
#include <cstdint>

#include "dosutil/dos_error.h"
#include "dosutil/file_handle.h"

namespace zorbelin {

// The step of a replacement's Commit that failed. kSyncDirectory comes after the name is
// given: the new file has it, but a power cut may still bring the old one back.
enum class CommitStep : uint8_t { kCut, kSync, kClose, kName, kSyncDirectory };

class ReplacementRole {
 public:
  virtual ~ReplacementRole() = default;

  // Starts the file that is to take name's place, open for writing under handle. The
  // platform keeps what the replacement needs: the new file takes the name only at Commit,
  // and a Close before that removes it and leaves the old file untouched. A symbolic link's
  // target is replaced, not the link, and only where no link or directory of another user
  // leads there. A name that is no regular file (a device, a FIFO), or whose file cannot be
  // replaced with all it carries (see the host's notes), is written in place instead.
  virtual DosError CreateReplacement(const char* name, FileHandle& handle) = 0;
  // Reserves size bytes for a file written in place, so that a full disk is found before a
  // byte of the old file changes; nothing to do for a new file.
  virtual DosError Reserve(FileHandle handle, uint64_t size) = 0;
  // Makes the replacement durable, closes it, gives it the name and makes the name durable
  // (where the host can: see its notes). Always releases the handle; on failure failed says
  // which step went wrong, and before kSyncDirectory the old file stays.
  virtual DosError Commit(FileHandle handle, CommitStep& failed) = 0;
  // Commit, but the name is made durable later, with the names of later commits: by the next
  // Commit in the same directory, or by SyncDeferredNames, which a program that defers one
  // calls before it ends. A host with no names to make durable commits as Commit does.
  virtual DosError CommitSyncingNameLater(FileHandle handle, CommitStep& failed) {
    return Commit(handle, failed);
  }
  // Makes durable the names whose sync CommitSyncingNameLater left; kNoError when none waits.
  virtual DosError SyncDeferredNames() { return kNoError; }
  // Writes all count bytes; storing fewer is kDiskFull.
  virtual DosError Write(FileHandle handle, const unsigned char* bytes, std::size_t count) = 0;
  // Closes a file; a replacement not yet committed is closed and removed, the old file kept.
  virtual DosError Close(FileHandle handle) = 0;
  // Whether CreateReplacement(name) would be refused, judged as it judges the name (the
  // walk, the files never replaced, the kernel's permission) but creating, opening for
  // writing and changing nothing: kNoError, or the error the creation would give, as far as
  // the host can tell without creating (see the host's notes).
  virtual DosError CheckReplacement(const char* /*name*/) { return kNoError; }
  // True when a service manager runs the program as a unit of its own (systemd, which sets
  // INVOCATION_ID), whose sandbox may leave only some places writable.
  virtual bool RunAsServiceUnit() { return false; }
};

}  // namespace zorbelin
