// The replacement of a file on the POSIX host (the Platform's CreateReplacement, Reserve,
// Commit, and Close before a commit). Only the POSIX host includes it; each host owns one
// Replacer, so that what one host learnt (the files it read, its unfinished new files) is no
// other host's business.
//
// A regular file is replaced by a new one written beside it: unnamed (O_TMPFILE) where the
// file system offers it and /proc/self/fd can give it its name, else (no /proc, as in a chroot
// or a container without it) under the temporary name ".NAME.XXXXXX" (the base name cut to
// fit the name limit). The new file gets the old one's owner, group, mode, ACLs and extended
// attributes, is made durable, takes the name in one rename (or, where the name was free, one
// link that never replaces), and the directory is made durable after it (at once, or with a
// later commit's name in the same directory, or when the program asks). The file is written
// in place instead when it is a device, a FIFO or a /proc link, when it has more than one
// link, when its directory refuses new files, or when its owner, group, mode or attributes
// cannot be carried over; a regular file written in place first gets the space of its new
// length, and is cut to that length and made durable at the commit (given up before its first
// byte, it gets its old length back).
#pragma once

#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>

#include "dosutil/dos_error.h"
#include "dosutil/platform.h"

namespace zorbelin::chase {
struct Chased;
}

namespace zorbelin::replace {

class Replacer {
 public:
  // Registers itself, so that SIGTERM removes this host's unfinished new files.
  Replacer();
  // Abandons every replacement not yet committed (its new file goes, the old file stays),
  // closes what the never-replace list holds open and unregisters.
  ~Replacer();
  Replacer(const Replacer&) = delete;
  Replacer& operator=(const Replacer&) = delete;

  // The regular file st describes (a device and an inode, so every name of it) is never
  // replaced: a replacement aimed at it is refused with access denied.
  void NeverReplace(const struct stat& st);
  // Nor are the files SQLite keeps beside the database at path (its -wal, -shm and -journal),
  // named as SQLite names them, after the file that path leads to through its links: refused
  // by name whether they exist or not, and by inode (any of their names) while they do.
  void NeverReplaceSideFiles(const char* path);

  // Starts the replacement of name; fd is the descriptor to write to.
  [[nodiscard]] DosError Create(const char* name, int& fd);
  // Whether Create(name) would be refused, as far as that can be told without creating a
  // named file or opening a FIFO or a device: the walk, the files never replaced, the sticky
  // directory's rule, write permission on an existing regular file, and a new file in the
  // directory asked with an unnamed one (not asked where the file system has none).
  [[nodiscard]] DosError Check(const char* name);
  // Whether fd is a replacement that has not been committed or abandoned.
  [[nodiscard]] bool Owns(int fd) const;
  // Reserves size bytes for a file written in place; nothing to do for a new file.
  [[nodiscard]] DosError Reserve(int fd, uint64_t size);
  // Makes the replacement durable, closes it and gives it the name; on failure the step. The
  // directory is synced after the name, at once, or (later) with the next commit's in the same
  // directory or by SyncDeferredNames; one whose sync waits is synced before another may wait.
  [[nodiscard]] DosError Commit(int fd, CommitStep& failed, bool later = false);
  // Syncs the directory of a name whose sync waits; kNoError when none does.
  [[nodiscard]] DosError SyncDeferredNames();
  // Closes a replacement that will not be committed; a new file is removed.
  [[nodiscard]] DosError Abandon(int fd);

  // For the SIGTERM handler: removes every temporary name this host has on disk.
  void RemoveTemporariesForSignal();

 private:
  static constexpr int kMaxReplacements = 4;
  static constexpr int kMaxNeverReplaced = 4;
  static constexpr int kMaxDatabases = 4;

  struct Replacement {
    int fd = -1;
    int dir = -1;  // the directory of the name (O_PATH)
    dev_t dirDev = 0;
    ino_t dirIno = 0;
    bool inPlace = false;
    bool fresh = false;    // the name was free: it is taken only if it still is at the end
    bool regular = false;  // written in place: a regular file, cut and made durable at the end
    off_t oldSize = 0;     // its length before the reservation
    char base[NAME_MAX + 1] = {};
    char temporary[NAME_MAX + 1] = {};
    // The temporary name exists on disk and goes if SIGTERM arrives; set after the name is
    // complete, so that the handler only ever reads a whole one.
    volatile sig_atomic_t named = 0;
  };
  struct FileId {
    dev_t dev;
    ino_t ino;
  };
  // A database whose side files are never replaced: its real directory and base name.
  struct Database {
    int dir = -1;  // O_PATH
    dev_t dev = 0;
    ino_t ino = 0;
    char base[NAME_MAX + 1] = {};
  };

  struct Steps;
  // Whether /proc/self/fd names this process's unnamed files: asked of the first one.
  enum class ProcNames : uint8_t { kUnknown, kYes, kNo };

  uid_t EffectiveUser();
  unsigned Pid();
  void HandleTerminate();
  Replacement* Find(int fd);
  bool NeverReplaced(const struct stat& st) const;
  bool SideFile(const chase::Chased& c, const struct stat* file) const;
  bool RefusedInStickyDirectory(const struct stat& dir, const struct stat& file);
  bool PlantedLinkPossible(const struct stat& dir, const struct stat& file);
  bool CarryOver(int old, const struct stat& st, int fresh);
  mode_t NewFileMode(const struct stat& st);
  DosError InPlace(Replacement& r, const chase::Chased& c, int old, const struct stat& st,
                   const char* name, int& fd);

  // The directory of a name given whose sync waits (O_PATH; -1: none waits).
  struct WaitingSync {
    int dir = -1;
    dev_t dev = 0;
    ino_t ino = 0;
  };
  int SyncWaiting();

  Replacement slots[kMaxReplacements];
  WaitingSync waiting;
  FileId never[kMaxNeverReplaced] = {};
  int neverCount = 0;
  Database databases[kMaxDatabases];
  int databaseCount = 0;
  uid_t euid = 0;
  bool euidRead = false;
  bool terminateHandled = false;
  unsigned seedCounter = 0;
  pid_t pid = 0;  // read once; 0 until then
  ProcNames procNames = ProcNames::kUnknown;
  // What the attributes are copied through; fixed in size, so a file with more is written in
  // place.
  char oldNames[16384];
  char newNames[16384];
  unsigned char value[65536];
};

}  // namespace zorbelin::replace
