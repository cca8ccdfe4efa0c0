// The host's files as a reader sees them: opening for reading (a board's files, the tools'
// input streams), reading, locking, what a file's names may reach, and what stands at a name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dosutil/dos_error.h"
#include "dosutil/file_handle.h"

namespace zorbelin {

// DOS attribute bits; kAttrDevice marks a host entry that is neither file nor directory.
inline constexpr uint16_t kAttrReadOnly = 0x01;
inline constexpr uint16_t kAttrVolumeLabel = 0x08;
inline constexpr uint16_t kAttrDirectory = 0x10;
inline constexpr uint16_t kAttrArchive = 0x20;
inline constexpr uint16_t kAttrDevice = 0x40;

// Where a directory that an untrusted writer names leads, for PlaceOfDirectory.
enum class Place : uint8_t {
  kInside,  // the directory given, or one below it
  // A directory elsewhere, or a way that leaves the directory given before it breaks off or
  // the walk refuses a step: decided by where the way went, never by a look behind a step.
  kOutside,
  kRefused,  // inside, but the walk does not go on: a link or directory of an unprivileged
             // user leads on to another owner's, as no read follows
  kMissing,  // inside, but no directory stands there
};

// DOS open-mode bytes for reading: shared (deny none) on DOS 3.0 and later, else compatibility.
inline constexpr uint8_t kOpenReadDenyNone = 0x40;
inline constexpr uint8_t kOpenReadCompatibility = 0x00;

class FileRole {
 public:
  virtual ~FileRole() = default;

  // Opens an existing file for reading only; never creates it. mode is a DOS open-mode byte.
  // A regular file opened here is never replaced for the rest of the run: a replacement aimed
  // at it, under any of its names, is refused with access denied.
  virtual DosError OpenRead(const char* name, uint8_t mode, FileHandle& handle) = 0;
  // The files a database engine keeps beside the database at name (SQLite's -wal, -shm and
  // -journal, named after the file name leads to through its links) are part of it: never
  // replaced for the rest of the run, whether they exist or not.
  virtual void NeverReplaceSideFiles(const char* name) = 0;
  // Closes a file; a replacement not yet committed is closed and removed, the old file kept.
  virtual DosError Close(FileHandle handle) = 0;
  // Reads up to count bytes from byte offset of a file opened for reading; got is 0 only at or
  // past the end. A file without positions (a pipe) reads on where it stands, whatever offset.
  virtual DosError ReadAt(FileHandle handle, uint64_t offset, unsigned char* bytes,
                          std::size_t count, std::size_t& got) = 0;
  // A shared lock on the whole file, taken without waiting: kLockViolation while another
  // program holds one that excludes it. Where the host keeps readers and writers apart by the
  // sharing mode of the open instead (Windows), it takes none and succeeds.
  virtual DosError LockShared(FileHandle handle) = 0;
  virtual DosError Unlock(FileHandle handle) = 0;
  // Waits about a millisecond: the readers' pause before they look again at what another
  // program may be writing just then (a partial last record, a damaged record being
  // rewritten, a lock held).
  virtual void Pause() = 0;

  // Whether the names read from the file open under handle (opened through name) may lead the
  // run wherever the run itself may go. False where the host has owners, the run is privileged
  // (root) and an unprivileged user may have chosen the file or what it holds: it is theirs, or
  // they may write it, or a directory on its way (or above the current directory) is theirs
  // or one they may write or rename in, so that which of root's files bears the name is their
  // choice. Those names are then kept inside the run's directory, so that the run does for
  // that user no more than they could do themselves. A host that cannot tell says why.
  virtual DosError NamesOfFileTrusted(const char* name, FileHandle handle, bool& trusted) = 0;

  // Where path (a directory, absolute or from the current one) leads, walked as every read is
  // walked, against dir, the directory of the board whose untrusted configuration names it:
  // kInside when it is dir or lies below it, where dir is walked the same way. The host's
  // error when dir cannot be walked. A host without owners never asks, and answers kOutside.
  virtual DosError PlaceOfDirectory(const char* dir, const char* path, Place& place) {
    (void)dir;
    (void)path;
    place = Place::kOutside;
    return kNoError;
  }

  // The attribute word of a name, false when the name cannot be found or queried.
  virtual bool QueryFileAttributes(const char* name, uint16_t& attributes) = 0;
  // The same with the host's error when the query fails: kFileNotFound or kPathNotFound when
  // nothing stands there (or a part of its path is no directory), kAccessDenied when the host
  // may not look, and so on.
  virtual DosError QueryAttributes(const char* name, uint16_t& attributes) {
    return QueryFileAttributes(name, attributes) ? kNoError : kFileNotFound;
  }

  // Opens a file for reading from its start, for the tools' input, which may also be a pipe,
  // a FIFO or a character device read as it comes (make's CSV from a pipe, list of an endless
  // device): as OpenRead the open never waits, and a FIFO without a writer reads as empty; a
  // directory is refused.
  virtual DosError OpenReadStream(const char* name, FileHandle& handle) = 0;
  // Standard input as such a stream (make's "-"), under a handle of its own that Close
  // releases; a directory is refused. A host without one says so.
  virtual DosError OpenStandardInput(FileHandle& /*handle*/) { return kInvalidHandle; }
};

}  // namespace zorbelin
