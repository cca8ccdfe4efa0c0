// The one interface to the host: console, standard output, files, file attributes, the system
// date, local time and the DOS version. main() uses the real implementation (HostPlatform()),
// the tools theirs (HostFilePlatform()); tests run the whole program against an in-memory one,
// or against a POSIX host made for the run (platform-posix.h). Every operation that can fail
// returns a DosError (kNoError on success), already mapped from the host's own error numbers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dosutil/dos_error.h"

namespace zorbelin {

struct SystemDate {
  int16_t year = 0;
  int16_t month = 0;
  int16_t day = 0;
};

using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

// DOS attribute bits; kAttrDevice marks a host entry that is neither file nor directory.
inline constexpr uint16_t kAttrReadOnly = 0x01;
inline constexpr uint16_t kAttrVolumeLabel = 0x08;
inline constexpr uint16_t kAttrDirectory = 0x10;
inline constexpr uint16_t kAttrArchive = 0x20;
inline constexpr uint16_t kAttrDevice = 0x40;

// The longest path the host calls take, with its terminating zero.
inline constexpr std::size_t kMaxPathLength = 4096;

// The step of a replacement's Commit that failed. kSyncDirectory comes after the name is
// given: the new file has it, but a power cut may still bring the old one back.
enum class CommitStep : uint8_t { kCut, kSync, kClose, kName, kSyncDirectory };

// What a terminal makes of the bytes it is sent, for text from outside (names from files,
// fields of a listing): kNone is no terminal, where every byte is kept; on the others the
// control characters below 32 and 127 act on the screen, and so do the C1 controls as the
// terminal carries them: UTF-8's U+0080 to U+009F (C2 80 to C2 9F), an 8-bit character set's
// bytes 0x80 to 0x9F, none on a Windows console (its code page has characters there).
enum class Terminal : uint8_t { kNone, kUtf8, kEightBit, kConsole };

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

class Platform {
 public:
  virtual ~Platform() = default;

  // Console: the operator's screen. Bytes go out unchanged; code 7 rings the bell. A console
  // that is a log may end its lines as the host's logs do (see the host).
  virtual DosError ConsoleClear() = 0;
  virtual DosError ConsoleWrite(const unsigned char* bytes, std::size_t count) = 0;
  // The plain-words line of a failure stop: written as ConsoleWrite writes, on a line of its
  // own marked as an error where the host's log keeps priorities (the journal on Linux).
  virtual DosError ConsoleWriteError(const unsigned char* bytes, std::size_t count) {
    return ConsoleWrite(bytes, count);
  }
  virtual void ConsoleClose() = 0;
  // True once a break request (Ctrl-C) has arrived; the flag stays set.
  virtual bool BreakRequested() = 0;

  // Standard output, which carries only the report of the I/O failure stop.
  virtual void StandardOutputWrite(const char* bytes, std::size_t count) = 0;

  // Opens an existing file for reading only; never creates it. mode is a DOS open-mode byte.
  // A regular file opened here is never replaced for the rest of the run: a replacement aimed
  // at it, under any of its names, is refused with access denied.
  virtual DosError OpenRead(const char* name, uint8_t mode, FileHandle& handle) = 0;
  // The files a database engine keeps beside the database at name (SQLite's -wal, -shm and
  // -journal, named after the file name leads to through its links) are part of it: never
  // replaced for the rest of the run, whether they exist or not.
  virtual void NeverReplaceSideFiles(const char* name) = 0;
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
  // Reads up to count bytes from byte offset of a file opened for reading; got is 0 only at or
  // past the end. A file without positions (a pipe) reads on where it stands, whatever offset.
  virtual DosError ReadAt(FileHandle handle, uint64_t offset, unsigned char* bytes,
                          std::size_t count, std::size_t& got) = 0;
  // A shared lock on the whole file, taken without waiting: kLockViolation while another
  // program holds one that excludes it. Where the host keeps readers and writers apart by the
  // sharing mode of the open instead (Windows), it takes none and succeeds.
  virtual DosError LockShared(FileHandle handle) = 0;
  virtual DosError Unlock(FileHandle handle) = 0;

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
  // Major version in the high byte, minor in the low byte.
  virtual uint16_t GetDosVersion() = 0;
  // The local date.
  virtual SystemDate GetSystemDate() = 0;
  // The calendar date of an instant in the run's local time zone (the TZ environment variable
  // or the system's zone on POSIX, the system's zone with its daylight-saving rules on
  // Windows); false when the host cannot convert it, and date is then left as it was.
  virtual bool LocalDateOfInstant(int64_t secondsSince1970, SystemDate& date) = 0;
  // True when standard output is a terminal (a console window on Windows), where the tools
  // show text from outside with its control characters replaced.
  virtual bool StandardOutputIsTerminal() = 0;
  // Writes code page 437 text, '\n' ending each line, on standard output in the character set
  // the host shows text in (the locale's on POSIX, UTF-8 on a terminal where the locale names
  // none or is not installed; the console's on Windows), with the host's line ends; false, with
  // errno set, when it cannot all be written.
  virtual bool StandardOutputWriteText(const unsigned char* cp437, std::size_t count) = 0;
  // Readies what StandardOutputWriteText needs (the locale's character set, on POSIX), at
  // start-up, so that writing the text later allocates nothing: for zorbelin --dry-run.
  virtual void PrepareStandardOutputText() {}
  // The same for zorbelin --dry-run, whose failure is the run's: the host's error when it
  // cannot all be written.
  virtual DosError StandardOutputShow(const unsigned char* cp437, std::size_t count) {
    return StandardOutputWriteText(cp437, count) ? kNoError : kWriteFault;
  }
  // Whether CreateReplacement(name) would be refused, judged as it judges the name (the
  // walk, the files never replaced, the kernel's permission) but creating, opening for
  // writing and changing nothing: kNoError, or the error the creation would give, as far as
  // the host can tell without creating (see the host's notes).
  virtual DosError CheckReplacement(const char* /*name*/) { return kNoError; }
  // True when a service manager runs the program as a unit of its own (systemd, which sets
  // INVOCATION_ID), whose sandbox may leave only some places writable.
  virtual bool RunAsServiceUnit() { return false; }
  // Waits about a millisecond: the readers' pause before they look again at what another
  // program may be writing just then (a partial last record, a damaged record being
  // rewritten, a lock held).
  virtual void Pause() = 0;

  // What the console is (see Terminal): POSIX, a terminal device (isatty) at the console's
  // descriptor, with the character set of the locale as StandardOutputTerminal says; Windows,
  // a console screen buffer. The same test decides the clearing of the screen and the bell.
  virtual Terminal ConsoleTerminal() = 0;
  // What standard output is. POSIX: kNone unless it is a terminal device; then kEightBit when
  // the locale (LC_ALL, LC_CTYPE or LANG) names an installed 8-bit character set, kUtf8 when
  // it names UTF-8, names none (C, POSIX) or cannot be loaded (not installed). Windows:
  // kConsole on a console window.
  virtual Terminal StandardOutputTerminal() = 0;
  // Opens a file for reading from its start, for the tools' input, which may also be a pipe,
  // a FIFO or a character device read as it comes (make's CSV from a pipe, list of an endless
  // device): as OpenRead the open never waits, and a FIFO without a writer reads as empty; a
  // directory is refused.
  virtual DosError OpenReadStream(const char* name, FileHandle& handle) = 0;
  // Standard input as such a stream (make's "-"), under a handle of its own that Close
  // releases; a directory is refused. A host without one says so.
  virtual DosError OpenStandardInput(FileHandle& /*handle*/) { return kInvalidHandle; }
};

// The real host's implementation (POSIX or Windows, chosen by the build), for zorbelin's run.
Platform& HostPlatform();
// The same host for the tools (zorbelin-users) and for tests of the host's files: no console
// is taken over and no break or hang-up is handled; on POSIX a file over its size limit is a
// write error, not the end of the process.
Platform& HostFilePlatform();

}  // namespace zorbelin
