#include "dosutil/replace-posix.h"

#include <limits.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dosutil/chase-posix.h"
#include "dosutil/error_map-posix.h"
#include "dosutil/syscalls-posix.h"

namespace zorbelin::replace {

namespace {

constexpr int kTemporaryTries = 100;
constexpr std::size_t kSuffixLength = 7;  // ".XXXXXX"
// The files SQLite keeps beside a database, named after it.
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

// The hosts alive, for the SIGTERM handler; a host that finds no free place is not reached
// (tests make one at a time; a program makes one or two).
constexpr int kMaxLiveHosts = 16;
std::atomic<Replacer*> g_live[kMaxLiveHosts];

extern "C" void OnTerminate(int signal) {
  for (std::atomic<Replacer*>& live : g_live) {
    if (Replacer* host = live.load()) host->RemoveTemporariesForSignal();
  }
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  (void)sys::Sigaction(signal, &dfl, nullptr);
  (void)sys::Kill(sys::Getpid(), signal);  // delivered when the handler returns
}

bool ClearNonBlocking(int fd) {
  const int flags = sys::Fcntl(fd, F_GETFL, 0);
  return flags >= 0 && sys::Fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// ".BASE.XXXXXX", the base name cut so that the whole stays within the name limit.
void TemporaryName(const char* base, unsigned seed, char (&name)[NAME_MAX + 1]) {
  static constexpr char kDigits[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const std::size_t keep = std::strlen(base) < NAME_MAX - 1 - kSuffixLength
                               ? std::strlen(base)
                               : NAME_MAX - 1 - kSuffixLength;
  name[0] = '.';
  std::memcpy(name + 1, base, keep);
  char* suffix = name + 1 + keep;
  *suffix++ = '.';
  for (std::size_t i = 0; i + 1 < kSuffixLength; ++i) {
    *suffix++ = kDigits[seed % 62];
    seed = seed / 62 * 2654435761u + 40503u;
  }
  *suffix = '\0';
}

bool Listed(const char* names, std::size_t size, const char* name) {
  for (std::size_t at = 0; at < size; at += std::strlen(names + at) + 1)
    if (std::strcmp(names + at, name) == 0) return true;
  return false;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name of /proc's link to the open file fd.
void SelfLink(int fd, char (&self)[32]) {
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
}

DosError CloseResult(int fd) {
  if (sys::Close(fd) == 0 || errno == EINTR) return kNoError;
  return DosErrorFromErrno(errno, nullptr, IoContext::kOther);
}

// Makes the directory's entries durable, so that a name just given survives a power cut.
// A file system that cannot sync a directory (EINVAL), and a directory the run may not read
// (so cannot open to sync), leave nothing more to do. 0 or the errno.
int SyncDirectory(int dir) {
  const int fd = sys::Openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES ? 0 : errno;
  int err = 0;
  while (sys::FsyncDirectory(fd) != 0) {
    if (errno == EINTR) continue;
    if (errno != EINVAL) err = errno;
    break;
  }
  (void)sys::Close(fd);
  return err;
}

// Grows the space of a file written in place to size bytes before its content changes.
DosError Extend(int fd, uint64_t size) {
  if (sys::Fallocate(fd, 0, 0, static_cast<off_t>(size)) == 0) return kNoError;
  if (errno != EOPNOTSUPP) return DosErrorFromErrno(errno, nullptr, IoContext::kWrite);
  // No fallocate here: the file grows to the new length with zeros past its old end, so the
  // space is taken before a byte of the old content changes.
  struct stat st;
  if (sys::Fstat(fd, &st) != 0) return DosErrorFromErrno(errno, nullptr, IoContext::kWrite);
  uint64_t at = static_cast<uint64_t>(st.st_size);
  if (at < size) {
    if (sys::Lseek(fd, static_cast<off_t>(at), SEEK_SET) < 0)
      return DosErrorFromErrno(errno, nullptr, IoContext::kWrite);
    static const unsigned char kZeros[4096] = {};
    while (at < size) {
      const std::size_t chunk = size - at < sizeof kZeros ? size - at : sizeof kZeros;
      const ssize_t n = sys::Write(fd, kZeros, chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return DosErrorFromErrno(n < 0 ? errno : ENOSPC, nullptr, IoContext::kWrite);
      at += static_cast<uint64_t>(n);
    }
  }
  if (sys::Lseek(fd, 0, SEEK_SET) < 0) return DosErrorFromErrno(errno, nullptr, IoContext::kWrite);
  return kNoError;
}

}  // namespace

// What belongs to one replacement in progress: its slot, the temporary name loop, the link
// step and the failure path.
struct Replacer::Steps {
  Replacement& r;
  Replacer& host;

  unsigned Seed() const { return host.Pid() * 2654435761u + ++host.seedCounter * 97u; }

  // The one loop over temporary names: attempt(name) makes something under the name, true
  // when it did; it is tried again only while the name was taken (EEXIST). 0 or the errno.
  template <typename Attempt>
  int WithTemporaryName(Attempt attempt) {
    for (int tries = 0; tries < kTemporaryTries; ++tries) {
      TemporaryName(r.base, Seed(), r.temporary);
      // Marked before the call, so that a SIGTERM right after it still finds the name.
      r.named = 1;
      if (attempt(r.temporary)) return 0;
      r.named = 0;
      if (errno != EEXIST) return errno;
    }
    return EEXIST;
  }

  // A new file in the directory, unnamed where the file system allows and /proc can name it;
  // -1 and errno on failure. Whether /proc can is asked once, of the first unnamed file: the
  // answer holds for every file of the process.
  int NewFile(mode_t mode) {
    if (host.procNames != ProcNames::kNo) {
      const int fd = sys::Openat(r.dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
      if (fd >= 0) {
        if (host.procNames == ProcNames::kUnknown)
          host.procNames = Nameable(fd) ? ProcNames::kYes : ProcNames::kNo;
        if (host.procNames == ProcNames::kYes) return fd;
        (void)sys::Close(fd);
      } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return -1;
      }
    }
    int named = -1;
    const int err = WithTemporaryName([&](const char* temporary) {
      named =
          sys::Openat(r.dir, temporary, O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, mode);
      return named >= 0;
    });
    errno = err;
    return err == 0 ? named : -1;
  }

  // Whether the unnamed file fd can take a name later: only through its link in /proc, which a
  // chroot or a container may lack (or hold something else than the kernel's there).
  static bool Nameable(int fd) {
    char self[32];
    SelfLink(fd, self);
    struct stat through, own;
    return sys::Fstatat(AT_FDCWD, self, &through, 0) == 0 && sys::Fstat(fd, &own) == 0 &&
           SameFile(through, own);
  }

  void RemoveTemporary() {
    if (r.named != 0) (void)sys::Unlinkat(r.dir, r.temporary, 0);
    r.named = 0;
  }

  void Release() {
    if (r.dir >= 0) (void)sys::Close(r.dir);
    r.fd = r.dir = -1;
    r.named = 0;
  }

  DosError Fail(int err, const char* name) {
    if (r.fd >= 0) (void)sys::Close(r.fd);
    RemoveTemporary();
    Release();
    return DosErrorFromErrno(err, name, IoContext::kOther);
  }

  // Closes the file of a replacement that is done and lets its slot go.
  DosError CloseAndRelease() {
    const DosError e = CloseResult(r.fd);
    Release();
    return e;
  }

  // The one link step, as systemd's link_tmpfile_at: the new file takes the name by a rename
  // over the old file, or, where the name was free, by a link that replaces nothing (whatever
  // appeared there meanwhile, a link another user planted say, is neither followed nor
  // replaced: EACCES). An unnamed file that replaces nothing is linked to the name directly;
  // one that replaces first gets a temporary name. A named file is closed before it takes the
  // name, so that a late write error (NFS reports them at the close) keeps the old file. On
  // failure the step that failed; the temporary name is gone either way.
  int Link(CommitStep& failed) {
    failed = CommitStep::kName;
    char self[32];
    SelfLink(r.fd, self);
    if (r.named == 0 && r.fresh) {
      if (sys::Linkat(AT_FDCWD, self, r.dir, r.base, AT_SYMLINK_FOLLOW) != 0)
        return errno == EEXIST ? EACCES : errno;
      return Close(failed);
    }
    if (r.named == 0) {
      if (int err = WithTemporaryName([&](const char* temporary) {
            return sys::Linkat(AT_FDCWD, self, r.dir, temporary, AT_SYMLINK_FOLLOW) == 0;
          }))
        return err;
    }
    if (int err = Close(failed)) return err;
    failed = CommitStep::kName;
    if (!r.fresh) {
      if (sys::Renameat(r.dir, r.temporary, r.dir, r.base) != 0) return errno;
      r.named = 0;
      return 0;
    }
    if (sys::Linkat(r.dir, r.temporary, r.dir, r.base, 0) != 0)
      return errno == EEXIST ? EACCES : errno;
    RemoveTemporary();
    return 0;
  }

  // Closes the new file (EINTR counts as closed); 0 or the errno, with failed set.
  int Close(CommitStep& failed) {
    const int fd = r.fd;
    r.fd = -1;
    if (sys::Close(fd) == 0 || errno == EINTR) return 0;
    failed = CommitStep::kClose;
    return errno;
  }
};

Replacer::Replacer() {
  for (std::atomic<Replacer*>& live : g_live) {
    Replacer* none = nullptr;
    if (live.compare_exchange_strong(none, this)) break;
  }
}

Replacer::~Replacer() {
  for (Replacement& r : slots) {
    if (r.fd >= 0) (void)Abandon(r.fd);
  }
  for (int i = 0; i < databaseCount; ++i) (void)sys::Close(databases[i].dir);
  // A name given is made durable whatever else went wrong; the program had its chance to hear.
  (void)SyncWaiting();
  for (std::atomic<Replacer*>& live : g_live) {
    Replacer* self = this;
    if (live.compare_exchange_strong(self, nullptr)) break;
  }
}

void Replacer::RemoveTemporariesForSignal() {
  for (Replacement& r : slots) {
    if (r.named != 0) (void)sys::Unlinkat(r.dir, r.temporary, 0);
  }
}

uid_t Replacer::EffectiveUser() {
  if (!euidRead) euid = sys::Geteuid();
  euidRead = true;
  return euid;
}

unsigned Replacer::Pid() {
  if (pid == 0) pid = sys::Getpid();
  return static_cast<unsigned>(pid);
}

// SIGTERM removes the new file before the run ends as killed by it, unless it was ignored.
void Replacer::HandleTerminate() {
  if (terminateHandled) return;
  terminateHandled = true;
  struct sigaction old {};
  if (sys::Sigaction(SIGTERM, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  struct sigaction sa {};
  sa.sa_handler = OnTerminate;
  sigemptyset(&sa.sa_mask);
  (void)sys::Sigaction(SIGTERM, &sa, nullptr);
}

Replacer::Replacement* Replacer::Find(int fd) {
  if (fd < 0) return nullptr;
  for (Replacement& r : slots)
    if (r.fd == fd) return &r;
  return nullptr;
}

bool Replacer::NeverReplaced(const struct stat& st) const {
  for (int i = 0; i < neverCount; ++i)
    if (never[i].dev == st.st_dev && never[i].ino == st.st_ino) return true;
  return false;
}

// Whether the chased name is a side file of a database read: by its directory and name, or
// (file, where it exists) by its inode.
bool Replacer::SideFile(const chase::Chased& c, const struct stat* file) const {
  for (int i = 0; i < databaseCount; ++i) {
    const Database& d = databases[i];
    for (const char* suffix : kSideSuffixes) {
      char side[NAME_MAX + 16];
      std::snprintf(side, sizeof side, "%s%s", d.base, suffix);
      if (c.dir >= 0 && c.dirSt.st_dev == d.dev && c.dirSt.st_ino == d.ino &&
          std::strcmp(c.base, side) == 0)
        return true;
      struct stat st;
      if (file != nullptr && S_ISREG(file->st_mode) &&
          sys::Fstatat(d.dir, side, &st, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(st, *file))
        return true;
    }
  }
  return false;
}

// The kernel refuses O_CREAT on a file or FIFO of another user in a sticky directory that
// others may write to (protected_regular, protected_fifos); a run that opens or renames over
// it without O_CREAT is held to the same rule.
bool Replacer::RefusedInStickyDirectory(const struct stat& dir, const struct stat& file) {
  if ((dir.st_mode & S_ISVTX) == 0) return false;
  if (file.st_uid == EffectiveUser() || file.st_uid == dir.st_uid) return false;
  const char* rule = S_ISREG(file.st_mode)    ? "protected_regular"
                     : S_ISFIFO(file.st_mode) ? "protected_fifos"
                                              : nullptr;
  if (rule == nullptr) return false;
  if ((dir.st_mode & S_IWOTH) != 0) return chase::KernelRuleOn(rule, 1);
  if ((dir.st_mode & S_IWGRP) != 0) return chase::KernelRuleOn(rule, 2);
  return false;
}

// A file of more than one link, in a directory that its group or everyone may write to, may
// be a link that any of them made to a file not theirs (root's own, say) unless the kernel's
// protected_hardlinks rule is on: then only a file they own or may read and write can have
// been linked. A rule that cannot be read (no /proc) counts as off. A directory of another
// user alone is the foreign rule's (chase-posix.h).
bool Replacer::PlantedLinkPossible(const struct stat& dir, const struct stat& file) {
  if (file.st_nlink <= 1 || (dir.st_mode & (S_IWGRP | S_IWOTH)) == 0) return false;
  return !chase::HardLinksProtected();
}

// The mode a new file that replaces the old one st describes is made with: the old one's own
// where that gives no one more than the old file did, whatever group the new file gets (the run
// owns the old file, the group may do no more than everyone, no set-id or sticky bit), so
// that it mostly needs no change afterwards; else 0600 until the owner is carried over.
mode_t Replacer::NewFileMode(const struct stat& st) {
  const mode_t mode = st.st_mode & 07777;
  const mode_t group = (mode >> 3) & 07;
  const mode_t others = mode & 07;
  if (st.st_uid == EffectiveUser() && (mode & 07000) == 0 && (group & ~others) == 0) return mode;
  return 0600;
}

// Gives the new file the old one's owner, group, extended attributes (ACLs among them) and
// mode; false when any of them cannot be had. What the new file has already is not set again.
bool Replacer::CarryOver(int old, const struct stat& st, int fresh) {
  struct stat now;
  if (sys::Fstat(fresh, &now) != 0) return false;
  if ((now.st_uid != st.st_uid || now.st_gid != st.st_gid) &&
      sys::Fchown(fresh, st.st_uid, st.st_gid) != 0)
    return false;
  // A change of owner may clear set-id bits, a change of ACLs the group's: the mode is set
  // again after either.
  bool changed = now.st_uid != st.st_uid || now.st_gid != st.st_gid;
  ssize_t oldSize = sys::Flistxattr(old, oldNames, sizeof oldNames);
  if (oldSize < 0 && errno != ENOTSUP) return false;
  if (oldSize < 0) oldSize = 0;
  const std::size_t oldCount = static_cast<std::size_t>(oldSize);
  for (std::size_t at = 0; at < oldCount; at += std::strlen(oldNames + at) + 1) {
    const ssize_t n = sys::Fgetxattr(old, oldNames + at, value, sizeof value);
    if (n < 0) return false;
    if (sys::Fsetxattr(fresh, oldNames + at, value, static_cast<std::size_t>(n), 0) != 0)
      return false;
    changed = true;
  }
  // What the new file got on its own (a directory's default ACL) and the old one lacks.
  const ssize_t newSize = sys::Flistxattr(fresh, newNames, sizeof newNames);
  if (newSize < 0 && errno != ENOTSUP) return false;
  for (std::size_t at = 0; newSize > 0 && at < static_cast<std::size_t>(newSize);
       at += std::strlen(newNames + at) + 1) {
    if (Listed(oldNames, oldCount, newNames + at)) continue;
    if (sys::Fremovexattr(fresh, newNames + at) != 0) return false;
    changed = true;
  }
  if (!changed && (now.st_mode & 07777) == (st.st_mode & 07777)) return true;
  return sys::Fchmod(fresh, st.st_mode & 07777) == 0;
}

// Goes on writing the old file itself, unless it is another user's in a directory of an
// unprivileged user, or a hard link that someone else may have made: that user may have
// linked it there to have it overwritten.
DosError Replacer::InPlace(Replacement& r, const chase::Chased& c, int old, const struct stat& st,
                           const char* name, int& fd) {
  Steps steps{r, *this};
  if (c.foreign || PlantedLinkPossible(c.dirSt, st)) return steps.Fail(EACCES, name);
  // Opened without waiting for a FIFO's reader; written in place, it waits as any file does.
  if (!ClearNonBlocking(old)) return steps.Fail(errno, name);
  r.inPlace = true;
  r.fd = fd = old;
  return kNoError;
}

void Replacer::NeverReplace(const struct stat& st) {
  if (!S_ISREG(st.st_mode) || NeverReplaced(st) || neverCount == kMaxNeverReplaced) return;
  never[neverCount++] = {st.st_dev, st.st_ino};
}

void Replacer::NeverReplaceSideFiles(const char* path) {
  if (databaseCount == kMaxDatabases) return;
  // The name SQLite gives the side files: the database's own, every link on the way followed
  // (as /proc shows the file opened through them).
  char real[kMaxPathLength];
  ssize_t n = -1;
  const int fd = sys::Openat(AT_FDCWD, path, O_PATH | O_CLOEXEC);
  if (fd >= 0) {
    char self[32];
    SelfLink(fd, self);
    n = sys::Readlinkat(AT_FDCWD, self, real, sizeof real - 1);
    (void)sys::Close(fd);
  }
  if (n > 0 && real[0] == '/') {
    real[n] = '\0';
  } else {
    if (std::strlen(path) >= sizeof real) return;
    std::strcpy(real, path);
  }
  char* slash = std::strrchr(real, '/');
  const char* base = slash != nullptr ? slash + 1 : real;
  Database& d = databases[databaseCount];
  if (*base == '\0' || std::strlen(base) > NAME_MAX) return;
  std::memcpy(d.base, base, std::strlen(base) + 1);
  const char* dir = ".";
  if (slash == real) {
    dir = "/";
  } else if (slash != nullptr) {
    *slash = '\0';
    dir = real;
  }
  d.dir = sys::Openat(AT_FDCWD, dir, O_PATH | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  if (d.dir < 0) return;
  if (sys::Fstat(d.dir, &st) != 0) {
    (void)sys::Close(d.dir);
    d.dir = -1;
    return;
  }
  d.dev = st.st_dev;
  d.ino = st.st_ino;
  ++databaseCount;
}

DosError Replacer::Create(const char* name, int& fd) {
  HandleTerminate();
  Replacement* slot = nullptr;
  for (Replacement& free : slots) {
    if (free.fd < 0 && slot == nullptr) slot = &free;
  }
  if (slot == nullptr) return kTooManyOpenFiles;
  Replacement& r = *slot;
  r = Replacement{};
  Steps steps{r, *this};

  chase::Chased c;
  if (int err = chase::Chase(name, EffectiveUser(), chase::Use::kWrite, c))
    return DosErrorFromErrno(err, name, IoContext::kOther);
  if (c.opened >= 0) {  // through a /proc link: whatever it is, in place
    r.fd = c.opened;
    r.inPlace = true;
    struct stat st;
    if (sys::Fstat(r.fd, &st) != 0) return steps.Fail(errno, name);
    if (S_ISREG(st.st_mode) && (NeverReplaced(st) || SideFile(c, &st)))
      return steps.Fail(EACCES, name);
    if (!ClearNonBlocking(r.fd)) return steps.Fail(errno, name);
    fd = r.fd;
    return kNoError;
  }
  r.dir = c.dir;
  r.dirDev = c.dirSt.st_dev;
  r.dirIno = c.dirSt.st_ino;
  std::memcpy(r.base, c.base, sizeof r.base);
  r.fresh = !c.exists;
  if (SideFile(c, c.exists ? &c.st : nullptr)) return steps.Fail(EACCES, name);

  int old = -1;
  struct stat st = c.st;
  if (c.exists) {
    if ((S_ISREG(st.st_mode) && NeverReplaced(st)) || RefusedInStickyDirectory(c.dirSt, st))
      return steps.Fail(EACCES, name);
    // Opening the old file for writing asks the kernel, with the run's effective ids, whether
    // it may be written. A FIFO with no reader fails at once (ENXIO) instead of waiting.
    old = sys::Openat(r.dir, r.base, O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (old < 0) return steps.Fail(errno, name);
    r.fd = old;
    if (sys::Fstat(old, &st) != 0) return steps.Fail(errno, name);
    if (!SameFile(st, c.st)) return steps.Fail(EACCES, name);
    r.regular = S_ISREG(st.st_mode);
    r.oldSize = st.st_size;
    if (!r.regular || st.st_nlink > 1) return InPlace(r, c, old, st, name, fd);
  }

  const int fresh = steps.NewFile(c.exists ? NewFileMode(st) : 0666);
  if (fresh < 0) {
    const int err = errno;
    // A directory that takes no new files, holding a file that may be written: in place.
    if (c.exists && (err == EACCES || err == EPERM)) return InPlace(r, c, old, st, name, fd);
    return steps.Fail(err, name);
  }
  if (c.exists && !CarryOver(old, st, fresh)) {
    (void)sys::Close(fresh);
    steps.RemoveTemporary();
    return InPlace(r, c, old, st, name, fd);
  }
  if (old >= 0) (void)sys::Close(old);
  r.fd = fd = fresh;
  return kNoError;
}

DosError Replacer::Check(const char* name) {
  chase::Chased c;
  if (int err = chase::Chase(name, EffectiveUser(), chase::Use::kWriteCheck, c))
    return DosErrorFromErrno(err, name, IoContext::kOther);
  const auto close = [&c] {
    if (c.opened >= 0) (void)sys::Close(c.opened);
    if (c.dir >= 0) (void)sys::Close(c.dir);
  };
  const auto refuse = [&](int err) {
    close();
    return DosErrorFromErrno(err, name, IoContext::kOther);
  };
  if (c.opened >= 0) {  // through a /proc link, written in place
    struct stat st;
    if (sys::Fstat(c.opened, &st) != 0) return refuse(errno);
    if (S_ISREG(st.st_mode) && (NeverReplaced(st) || SideFile(c, &st))) return refuse(EACCES);
    // A regular file is opened for writing, which changes nothing of it; a FIFO or a device is
    // not, since its reader would see the open and the close.
    if (S_ISREG(st.st_mode)) {
      char self[32];
      std::snprintf(self, sizeof self, "/proc/self/fd/%d", c.opened);
      const int file = sys::Openat(AT_FDCWD, self, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      if (file < 0) return refuse(errno);
      (void)sys::Close(file);
    }
    close();
    return kNoError;
  }
  if (SideFile(c, c.exists ? &c.st : nullptr)) return refuse(EACCES);
  if (!c.exists) {
    // Whether the directory takes a new file, asked with an unnamed one that goes at its close;
    // where the file system has none, a named one would change the directory: not asked.
    const int fresh = sys::Openat(c.dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fresh >= 0) {
      (void)sys::Close(fresh);
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return refuse(errno);
    }
    close();
    return kNoError;
  }
  if ((S_ISREG(c.st.st_mode) && NeverReplaced(c.st)) || RefusedInStickyDirectory(c.dirSt, c.st))
    return refuse(EACCES);
  // What Create writes in place, and refuses to there.
  const bool inPlace = !S_ISDIR(c.st.st_mode) && (!S_ISREG(c.st.st_mode) || c.st.st_nlink > 1);
  if (inPlace && (c.foreign || PlantedLinkPossible(c.dirSt, c.st))) return refuse(EACCES);
  // A regular file (or a directory in its place) is opened for writing, which changes nothing
  // of it; a FIFO or a device is not, since its reader would see the open and the close.
  if (S_ISREG(c.st.st_mode) || S_ISDIR(c.st.st_mode)) {
    const int old =
        sys::Openat(c.dir, c.base, O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (old < 0) return refuse(errno);
    (void)sys::Close(old);
  }
  close();
  return kNoError;
}

bool Replacer::Owns(int fd) const {
  if (fd < 0) return false;
  for (const Replacement& r : slots)
    if (r.fd == fd) return true;
  return false;
}

DosError Replacer::Reserve(int fd, uint64_t size) {
  Replacement* r = Find(fd);
  if (r == nullptr) return kInvalidHandle;
  if (!r->inPlace || !r->regular || size == 0) return kNoError;
  const DosError e = Extend(fd, size);
  // A reservation that failed half-way leaves no trace: the old length comes back.
  if (e != kNoError) (void)sys::Ftruncate(fd, r->oldSize);
  return e;
}

// Syncs the directory whose sync waits and lets it go; 0 or the errno.
int Replacer::SyncWaiting() {
  if (waiting.dir < 0) return 0;
  const int err = SyncDirectory(waiting.dir);
  (void)sys::Close(waiting.dir);
  waiting = WaitingSync{};
  return err;
}

DosError Replacer::SyncDeferredNames() {
  if (int err = SyncWaiting()) return DosErrorFromErrno(err, nullptr, IoContext::kWrite);
  return kNoError;
}

DosError Replacer::Commit(int fd, CommitStep& failed, bool later) {
  Replacement* found = Find(fd);
  failed = CommitStep::kClose;
  if (found == nullptr) return kInvalidHandle;
  Replacement& r = *found;
  Steps steps{r, *this};
  const auto fail = [&](CommitStep step, int err, IoContext context) {
    failed = step;
    const DosError e = DosErrorFromErrno(err, nullptr, context);
    (void)steps.Fail(err, nullptr);
    return e;
  };
  const auto sync = [&] {
    while (sys::Fsync(r.fd) != 0)
      if (errno != EINTR) return false;
    return true;
  };
  if (r.inPlace) {
    if (r.regular) {
      const off_t end = sys::Lseek(r.fd, 0, SEEK_CUR);
      if (end < 0 || sys::Ftruncate(r.fd, end) != 0)
        return fail(CommitStep::kCut, errno, IoContext::kWrite);
      if (!sync()) return fail(CommitStep::kSync, errno, IoContext::kWrite);
    }
    return steps.CloseAndRelease();
  }
  if (!sync()) return fail(CommitStep::kSync, errno, IoContext::kWrite);
  CommitStep step = CommitStep::kName;
  if (int err = steps.Link(step)) return fail(step, err, IoContext::kOther);
  // The name is given; a power cut keeps it only once the directory is durable too.
  const bool sameDirectory = waiting.dir >= 0 && waiting.dev == r.dirDev && waiting.ino == r.dirIno;
  if (later) {
    // One name waits at a time: another directory's is synced first.
    if (!sameDirectory) {
      if (int err = SyncWaiting()) return fail(CommitStep::kSyncDirectory, err, IoContext::kWrite);
      waiting = {r.dir, r.dirDev, r.dirIno};
      r.dir = -1;
    }
    steps.Release();
    return kNoError;
  }
  if (int err = SyncDirectory(r.dir))
    return fail(CommitStep::kSyncDirectory, err, IoContext::kWrite);
  // The same sync made the waiting name durable too.
  if (sameDirectory) {
    (void)sys::Close(waiting.dir);
    waiting = WaitingSync{};
  }
  steps.Release();
  return kNoError;
}

DosError Replacer::Abandon(int fd) {
  Replacement* r = Find(fd);
  if (r == nullptr) return kInvalidHandle;
  Steps steps{*r, *this};
  // Given up before its first byte was written, a file written in place gets its old length
  // back, so that the reservation leaves no trace.
  if (r->inPlace && r->regular && sys::Lseek(fd, 0, SEEK_CUR) == 0)
    (void)sys::Ftruncate(fd, r->oldSize);
  const DosError e = CloseResult(fd);
  r->fd = -1;
  steps.RemoveTemporary();
  steps.Release();
  return e;
}

}  // namespace zorbelin::replace
