#include "dosutil/replace-posix.h"

#include <limits.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dosutil/chase-posix.h"
#include "dosutil/error_map-posix.h"
#include "dosutil/syscalls-posix.h"

namespace zorbelin::replace {

namespace {

constexpr int kMaxReplacements = 4;
constexpr int kMaxNeverReplaced = 4;
constexpr int kTemporaryTries = 100;
constexpr std::size_t kSuffixLength = 7;  // ".XXXXXX"

struct Replacement {
  int fd = -1;
  int dir = -1;  // the directory of the name (O_PATH)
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

Replacement g_replacements[kMaxReplacements];

struct FileId {
  dev_t dev;
  ino_t ino;
};
FileId g_neverReplaced[kMaxNeverReplaced];
int g_neverReplacedCount = 0;

// What the attributes are copied through; fixed in size, so a file with more is written in
// place.
char g_oldNames[16384];
char g_newNames[16384];
unsigned char g_value[65536];

extern "C" void OnTerminate(int signal) {
  for (Replacement& r : g_replacements) {
    if (r.named != 0) (void)sys::Unlinkat(r.dir, r.temporary, 0);
  }
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  (void)sys::Sigaction(signal, &dfl, nullptr);
  (void)sys::Kill(sys::Getpid(), signal);  // delivered when the handler returns
}

// SIGTERM removes the new file before the run ends as killed by it, unless it was ignored.
void HandleTerminate() {
  static bool done = false;
  if (done) return;
  done = true;
  struct sigaction old {};
  if (sys::Sigaction(SIGTERM, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  struct sigaction sa {};
  sa.sa_handler = OnTerminate;
  sigemptyset(&sa.sa_mask);
  (void)sys::Sigaction(SIGTERM, &sa, nullptr);
}

Replacement* Find(int fd) {
  if (fd < 0) return nullptr;
  for (Replacement& r : g_replacements)
    if (r.fd == fd) return &r;
  return nullptr;
}

Replacement* FreeSlot() {
  for (Replacement& r : g_replacements)
    if (r.fd < 0) return &r;
  return nullptr;
}

bool NeverReplaced(const struct stat& st) {
  for (int i = 0; i < g_neverReplacedCount; ++i)
    if (g_neverReplaced[i].dev == st.st_dev && g_neverReplaced[i].ino == st.st_ino) return true;
  return false;
}

// The kernel refuses O_CREAT on a file or FIFO of another user in a sticky directory that
// others may write to (protected_regular, protected_fifos); a run that opens or renames over
// it without O_CREAT is held to the same rule.
bool RefusedInStickyDirectory(const struct stat& dir, const struct stat& file) {
  if ((dir.st_mode & S_ISVTX) == 0) return false;
  if (file.st_uid == chase::EffectiveUser() || file.st_uid == dir.st_uid) return false;
  const char* rule = S_ISREG(file.st_mode)    ? "protected_regular"
                     : S_ISFIFO(file.st_mode) ? "protected_fifos"
                                              : nullptr;
  if (rule == nullptr) return false;
  if ((dir.st_mode & S_IWOTH) != 0) return chase::KernelRule(rule, 1);
  if ((dir.st_mode & S_IWGRP) != 0) return chase::KernelRule(rule, 2);
  return false;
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

unsigned Seed() {
  static unsigned counter = 0;
  return static_cast<unsigned>(sys::Getpid()) * 2654435761u + ++counter * 97u;
}

// Links the unnamed new file under a temporary name in its directory.
int LinkTemporary(Replacement& r) {
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", r.fd);
  for (int tries = 0; tries < kTemporaryTries; ++tries) {
    TemporaryName(r.base, Seed(), r.temporary);
    r.named = 1;
    if (sys::Linkat(AT_FDCWD, self, r.dir, r.temporary, AT_SYMLINK_FOLLOW) == 0) return 0;
    r.named = 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// A new file in the directory, unnamed where the file system allows; -1 and errno on failure.
int NewFile(Replacement& r, mode_t mode) {
  const int fd = sys::Openat(r.dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd >= 0) return fd;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  for (int tries = 0; tries < kTemporaryTries; ++tries) {
    TemporaryName(r.base, Seed(), r.temporary);
    // Marked before the open, so that a SIGTERM right after it still finds the name.
    r.named = 1;
    const int named =
        sys::Openat(r.dir, r.temporary, O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, mode);
    if (named >= 0) return named;
    r.named = 0;
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

bool Listed(const char* names, std::size_t size, const char* name) {
  for (std::size_t at = 0; at < size; at += std::strlen(names + at) + 1)
    if (std::strcmp(names + at, name) == 0) return true;
  return false;
}

// Gives the new file the old one's owner, group, extended attributes (ACLs among them) and
// mode; false when any of them cannot be had.
bool CarryOver(int old, const struct stat& st, int fresh) {
  if (sys::Fchown(fresh, st.st_uid, st.st_gid) != 0) return false;
  ssize_t oldSize = sys::Flistxattr(old, g_oldNames, sizeof g_oldNames);
  if (oldSize < 0 && errno != ENOTSUP) return false;
  if (oldSize < 0) oldSize = 0;
  const std::size_t oldCount = static_cast<std::size_t>(oldSize);
  for (std::size_t at = 0; at < oldCount; at += std::strlen(g_oldNames + at) + 1) {
    const ssize_t n = sys::Fgetxattr(old, g_oldNames + at, g_value, sizeof g_value);
    if (n < 0) return false;
    if (sys::Fsetxattr(fresh, g_oldNames + at, g_value, static_cast<std::size_t>(n), 0) != 0)
      return false;
  }
  // What the new file got on its own (a directory's default ACL) and the old one lacks.
  const ssize_t newSize = sys::Flistxattr(fresh, g_newNames, sizeof g_newNames);
  if (newSize < 0 && errno != ENOTSUP) return false;
  for (std::size_t at = 0; newSize > 0 && at < static_cast<std::size_t>(newSize);
       at += std::strlen(g_newNames + at) + 1) {
    if (!Listed(g_oldNames, oldCount, g_newNames + at) &&
        sys::Fremovexattr(fresh, g_newNames + at) != 0)
      return false;
  }
  return sys::Fchmod(fresh, st.st_mode & 07777) == 0;
}

void Release(Replacement& r) {
  if (r.dir >= 0) (void)sys::Close(r.dir);
  r.fd = r.dir = -1;
  r.named = 0;
}

void RemoveTemporary(Replacement& r) {
  if (r.named != 0) (void)sys::Unlinkat(r.dir, r.temporary, 0);
  r.named = 0;
}

// Gives a new file whose name was free that name, never replacing what may have appeared
// there since (refused as EACCES): the unnamed file is linked to it directly, a named
// temporary linked and then removed. 0 or the errno.
int LinkFresh(Replacement& r) {
  if (r.named == 0) {
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", r.fd);
    if (sys::Linkat(AT_FDCWD, self, r.dir, r.base, AT_SYMLINK_FOLLOW) != 0)
      return errno == EEXIST ? EACCES : errno;
    return 0;
  }
  if (sys::Linkat(r.dir, r.temporary, r.dir, r.base, 0) != 0)
    return errno == EEXIST ? EACCES : errno;
  RemoveTemporary(r);
  return 0;
}

DosError Fail(Replacement& r, int err, const char* name) {
  if (r.fd >= 0) (void)sys::Close(r.fd);
  RemoveTemporary(r);
  Release(r);
  return DosErrorFromErrno(err, name, IoContext::kOther);
}

// Goes on writing the old file itself, unless it is another user's in a directory of an
// unprivileged user: that user may have linked it there to have it overwritten.
DosError InPlace(Replacement& r, const chase::Chased& c, int old, const char* name, int& fd) {
  if (c.foreign) return Fail(r, EACCES, name);
  r.inPlace = true;
  r.fd = fd = old;
  return kNoError;
}

DosError CloseResult(int fd) {
  if (sys::Close(fd) == 0 || errno == EINTR) return kNoError;
  return DosErrorFromErrno(errno, nullptr, IoContext::kOther);
}

// Closes the file of a replacement that is done and lets its slot go.
DosError CloseAndRelease(Replacement& r) {
  const DosError e = CloseResult(r.fd);
  Release(r);
  return e;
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

void NeverReplace(const struct stat& st) {
  if (!S_ISREG(st.st_mode) || NeverReplaced(st) || g_neverReplacedCount == kMaxNeverReplaced)
    return;
  g_neverReplaced[g_neverReplacedCount++] = {st.st_dev, st.st_ino};
}

DosError Create(const char* name, int& fd) {
  HandleTerminate();
  Replacement* slot = FreeSlot();
  if (slot == nullptr) return kTooManyOpenFiles;
  Replacement& r = *slot;
  r = Replacement{};

  chase::Chased c;
  if (int err = chase::Chase(name, c)) return DosErrorFromErrno(err, name, IoContext::kOther);
  if (c.opened >= 0) {  // through a /proc link: whatever it is, in place
    r.fd = c.opened;
    r.inPlace = true;
    if (!ClearNonBlocking(r.fd)) return Fail(r, errno, name);
    fd = r.fd;
    return kNoError;
  }
  r.dir = c.dir;
  std::memcpy(r.base, c.base, sizeof r.base);
  r.fresh = !c.exists;

  int old = -1;
  struct stat st = c.st;
  if (c.exists) {
    if ((S_ISREG(st.st_mode) && NeverReplaced(st)) || RefusedInStickyDirectory(c.dirSt, st))
      return Fail(r, EACCES, name);
    // Opening the old file for writing asks the kernel, with the run's effective ids, whether
    // it may be written. A FIFO with no reader fails at once (ENXIO) instead of waiting.
    old = sys::Openat(r.dir, r.base, O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (old < 0) return Fail(r, errno, name);
    r.fd = old;
    if (!ClearNonBlocking(old) || sys::Fstat(old, &st) != 0) return Fail(r, errno, name);
    if (st.st_dev != c.st.st_dev || st.st_ino != c.st.st_ino) return Fail(r, EACCES, name);
    r.regular = S_ISREG(st.st_mode);
    r.oldSize = st.st_size;
    if (!r.regular || st.st_nlink > 1) return InPlace(r, c, old, name, fd);
  }

  const int fresh = NewFile(r, c.exists ? 0600 : 0666);
  if (fresh < 0) {
    const int err = errno;
    // A directory that takes no new files, holding a file that may be written: in place.
    if (c.exists && (err == EACCES || err == EPERM)) return InPlace(r, c, old, name, fd);
    return Fail(r, err, name);
  }
  if (c.exists && !CarryOver(old, st, fresh)) {
    (void)sys::Close(fresh);
    RemoveTemporary(r);
    return InPlace(r, c, old, name, fd);
  }
  if (old >= 0) (void)sys::Close(old);
  r.fd = fd = fresh;
  return kNoError;
}

bool Owns(int fd) { return Find(fd) != nullptr; }

DosError Reserve(int fd, uint64_t size) {
  Replacement* r = Find(fd);
  if (r == nullptr) return kInvalidHandle;
  if (!r->inPlace || !r->regular || size == 0) return kNoError;
  const DosError e = Extend(fd, size);
  // A reservation that failed half-way leaves no trace: the old length comes back.
  if (e != kNoError) (void)sys::Ftruncate(fd, r->oldSize);
  return e;
}

DosError Commit(int fd, CommitStep& failed) {
  Replacement* found = Find(fd);
  failed = CommitStep::kClose;
  if (found == nullptr) return kInvalidHandle;
  Replacement& r = *found;
  const auto fail = [&](CommitStep step, int err, IoContext context) {
    failed = step;
    const DosError e = DosErrorFromErrno(err, nullptr, context);
    (void)Fail(r, err, nullptr);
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
    return CloseAndRelease(r);
  }
  if (!sync()) return fail(CommitStep::kSync, errno, IoContext::kWrite);
  if (r.fresh) {
    // A name that was free is taken only while it still is: whatever appeared there meanwhile
    // (a link that another user planted, say) is neither followed nor replaced.
    if (int err = LinkFresh(r)) return fail(CommitStep::kName, err, IoContext::kOther);
    return CloseAndRelease(r);
  }
  if (r.named == 0) {
    if (int err = LinkTemporary(r)) return fail(CommitStep::kName, err, IoContext::kOther);
  }
  if (const DosError e = CloseResult(r.fd)) {
    RemoveTemporary(r);
    Release(r);
    return e;
  }
  r.fd = -1;
  if (sys::Renameat(r.dir, r.temporary, r.dir, r.base) != 0)
    return fail(CommitStep::kName, errno, IoContext::kOther);
  r.named = 0;
  Release(r);
  return kNoError;
}

DosError Abandon(int fd) {
  Replacement* r = Find(fd);
  if (r == nullptr) return kInvalidHandle;
  // Given up before its first byte was written, a file written in place gets its old length
  // back, so that the reservation leaves no trace.
  if (r->inPlace && r->regular && sys::Lseek(fd, 0, SEEK_CUR) == 0)
    (void)sys::Ftruncate(fd, r->oldSize);
  const DosError e = CloseResult(fd);
  r->fd = -1;
  RemoveTemporary(*r);
  Release(*r);
  return e;
}

}  // namespace zorbelin::replace
