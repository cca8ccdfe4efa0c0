// The POSIX host. Every system call goes through the table in syscalls-posix.h.
#include "dosutil/platform-posix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "dosutil/errno_map-posix.h"
#include "dosutil/syscalls-posix.h"

namespace zorbelin {

namespace {

volatile sig_atomic_t g_breakRequested = 0;

extern "C" void OnInterrupt(int) { g_breakRequested = 1; }

// The time zone is read once, before main, so that reading the date during the run makes no
// system call of the C library's own outside the table, and no allocation.
[[maybe_unused]] const bool g_timeZoneRead = (tzset(), true);

// DOS 5.0: at least 3.0, so the user database is opened with the shared read-only mode.
constexpr uint16_t kReportedDosVersion = 0x0500;

constexpr unsigned char kClearAndHome[] = "\x1b[2J\x1b[H";

// Writes all bytes, continuing partial writes and retrying EINTR; errno is kept on failure.
bool WriteAll(int fd, const unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = sys::Write(fd, bytes, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

bool Copy(char (&to)[kMaxPathLength], const char* from) {
  const std::size_t n = std::strlen(from);
  if (n >= kMaxPathLength) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(to, from, n + 1);
  return true;
}

// Follows symbolic links from name to the file they lead to (which may not exist yet), so
// that replacing a bulletin replaces the link's target and keeps the link.
bool ResolveLinks(const char* name, char (&resolved)[kMaxPathLength]) {
  if (!Copy(resolved, name)) return false;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    // A name that cannot be looked at is no reason to take it for a plain file: replacing a
    // link there would cost the sysop the link.
    if (sys::Lstat(resolved, &st) != 0) return errno == ENOENT;
    if (!S_ISLNK(st.st_mode)) return true;
    char link[kMaxPathLength];
    const ssize_t n = sys::Readlink(resolved, link, sizeof link - 1);
    if (n < 0) return false;
    link[n] = '\0';
    if (link[0] == '/') {
      std::memcpy(resolved, link, static_cast<std::size_t>(n) + 1);
      continue;
    }
    char* slash = std::strrchr(resolved, '/');
    const std::size_t dir = slash == nullptr ? 0 : static_cast<std::size_t>(slash - resolved) + 1;
    if (dir + static_cast<std::size_t>(n) >= kMaxPathLength) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::memcpy(resolved + dir, link, static_cast<std::size_t>(n) + 1);
  }
  errno = ELOOP;
  return false;
}

void InstallSignalHandling() {
  // A shell may start a background job with SIGINT ignored or blocked; a break request
  // must still be noticed, so the handler is installed and SIGINT unblocked regardless.
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a console write blocked on a stopped terminal returns
  sys::Sigaction(SIGINT, &sa, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sys::Sigprocmask(SIG_UNBLOCK, &set, nullptr);
  // A console on a closed pipe and a file over its size limit must be checked write errors,
  // not a silent death.
  sys::Signal(SIGPIPE, SIG_IGN);
  sys::Signal(SIGXFSZ, SIG_IGN);
  // A terminal that goes away makes the next console write fail, which ends the run
  // through the failure stop (and removes a half-written bulletin) instead of killing it.
  sys::Signal(SIGHUP, SIG_IGN);
}

}  // namespace

PosixPlatform::PosixPlatform(const PosixHostOptions& options) : options_(options) {
  g_breakRequested = 0;
  InstallSignalHandling();
  OpenConsole();
  // Later opens must never land on a closed standard descriptor, or console text or the
  // failure report could end up inside a bulletin.
  for (int fd = 0; fd <= 2; ++fd) {
    if (sys::Fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      const int null = sys::Open("/dev/null", O_RDWR);
      if (null >= 0 && null != fd) {
        sys::Dup2(null, fd);
        sys::Close(null);
      }
    }
  }
}

PosixPlatform::~PosixPlatform() {
  if (consoleFd_ >= 0) sys::Close(consoleFd_);
}

DosError PosixPlatform::ConsoleClear() {
  if (consoleError_ != kNoError) return consoleError_;
  if (!consoleIsTerminal_) return kNoError;
  return ConsoleWrite(kClearAndHome, sizeof kClearAndHome - 1);
}

DosError PosixPlatform::ConsoleWrite(const unsigned char* bytes, std::size_t count) {
  if (consoleError_ != kNoError) return consoleError_;
  if (WriteAll(consoleFd_, bytes, count)) return kNoError;
  return DosErrorFromErrno(errno, nullptr, IoContext::kWrite);
}

void PosixPlatform::ConsoleClose() {
  if (consoleFd_ >= 0) sys::Close(consoleFd_);
  consoleFd_ = -1;
  consoleError_ = kInvalidHandle;
}

bool PosixPlatform::BreakRequested() { return g_breakRequested != 0; }

void PosixPlatform::StandardOutputWrite(const char* bytes, std::size_t count) {
  // Nothing more can be reported if the report itself cannot be written.
  (void)WriteAll(options_.standardOutput, reinterpret_cast<const unsigned char*>(bytes), count);
}

DosError PosixPlatform::OpenRead(const char* name, uint8_t /*mode*/, FileHandle& handle) {
  // Both DOS modes become a plain read-only open: POSIX takes no lock, so the board's other
  // programs keep reading and writing the file, as with the shared mode.
  const int fd = sys::Open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return DosErrorFromErrno(errno, name, IoContext::kOther);
  struct stat st;
  const int err = sys::Fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (err != 0) {
    sys::Close(fd);
    return DosErrorFromErrno(err, name, IoContext::kOther);
  }
  handle = fd;
  return kNoError;
}

DosError PosixPlatform::Create(const char* name, FileHandle& handle) {
  const int fd = sys::Open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return DosErrorFromErrno(errno, name, IoContext::kOther);
  handle = fd;
  return kNoError;
}

DosError PosixPlatform::CreateReplacement(const char* name, Replacement& r, FileHandle& handle) {
  r = Replacement{};
  if (!ResolveLinks(name, r.target)) return DosErrorFromErrno(errno, name, IoContext::kOther);
  struct stat st;
  const bool exists = sys::Stat(r.target, &st) == 0;
  // Only a bulletin that is not there is a new one; one that cannot be looked at would lose
  // its permissions and owner.
  if (!exists && errno != ENOENT) return DosErrorFromErrno(errno, r.target, IoContext::kOther);
  if (exists && !S_ISREG(st.st_mode)) return Create(r.target, handle);  // devices, FIFOs
  // A bulletin that may not be written stays refused, as it was when written in place.
  if (exists && sys::Access(r.target, W_OK) != 0)
    return DosErrorFromErrno(errno, r.target, IoContext::kOther);

  const char* slash = std::strrchr(r.target, '/');
  const std::size_t dir = slash == nullptr ? 0 : static_cast<std::size_t>(slash - r.target) + 1;
  const char* base = r.target + dir;
  if (dir + std::strlen(base) + 9 >= kMaxPathLength)
    return DosErrorFromErrno(ENAMETOOLONG, r.target, IoContext::kOther);
  std::memcpy(r.temporary, r.target, dir);
  r.temporary[dir] = '.';
  std::strcpy(r.temporary + dir + 1, base);
  std::strcat(r.temporary, ".XXXXXX");
  const int fd = sys::Mkostemp(r.temporary, O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    // A directory that takes no new files, holding a bulletin that may be written: the old
    // way, in place, still works there.
    if ((err == EACCES || err == EPERM) && exists) return Create(r.target, handle);
    return DosErrorFromErrno(err, r.target, IoContext::kOther);
  }
  mode_t mode = 0;
  int err = 0;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    // umask cannot fail; a mask that cannot be read is still no reason to guess one.
    const mode_t mask = sys::Umask(0);
    if (mask == static_cast<mode_t>(-1) || sys::Umask(mask) == static_cast<mode_t>(-1)) err = errno;
    mode = 0666 & ~mask;
  }
  if (err == 0 && sys::Fchmod(fd, mode) != 0) err = errno;
  if (err != 0) {
    sys::Close(fd);
    sys::Unlink(r.temporary);
    return DosErrorFromErrno(err, r.target, IoContext::kOther);
  }
  // Keeping the owner works only for root, and matters only there; elsewhere it is moot.
  if (exists && (st.st_uid != sys::Geteuid() || st.st_gid != sys::Getegid()))
    (void)!sys::Fchown(fd, st.st_uid, st.st_gid);
  r.pending = true;
  handle = fd;
  return kNoError;
}

DosError PosixPlatform::CommitReplacement(Replacement& r) {
  if (!r.pending) return kNoError;
  r.pending = false;
  if (sys::Rename(r.temporary, r.target) == 0) return kNoError;
  const int err = errno;
  sys::Unlink(r.temporary);
  return DosErrorFromErrno(err, r.target, IoContext::kOther);
}

void PosixPlatform::DiscardReplacement(Replacement& r) {
  if (r.pending) sys::Unlink(r.temporary);
  r.pending = false;
}

DosError PosixPlatform::Sync(FileHandle handle) {
  while (sys::Fsync(handle) != 0) {
    if (errno != EINTR) return DosErrorFromErrno(errno, nullptr, IoContext::kWrite);
  }
  return kNoError;
}

void PosixPlatform::Pause() {
  const timespec ms{0, 1000000};
  sys::Nanosleep(&ms, nullptr);
}

DosError PosixPlatform::Read(FileHandle handle, unsigned char* bytes, std::size_t count,
                             std::size_t& got) {
  for (;;) {
    const ssize_t n = sys::Read(handle, bytes, count);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return kNoError;
    }
    if (errno != EINTR) return DosErrorFromErrno(errno, nullptr, IoContext::kRead);
  }
}

DosError PosixPlatform::ReadAt(FileHandle handle, uint64_t offset, unsigned char* bytes,
                               std::size_t count, std::size_t& got) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) {
    got = 0;
    return kNoError;
  }
  for (;;) {
    const ssize_t n = sys::Pread(handle, bytes, count, static_cast<off_t>(offset));
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return kNoError;
    }
    if (errno != EINTR) return DosErrorFromErrno(errno, nullptr, IoContext::kRead);
  }
}

DosError PosixPlatform::LockShared(FileHandle handle) {
  for (;;) {
    if (sys::Flock(handle, LOCK_SH | LOCK_NB) == 0) return kNoError;
    if (errno == EINTR) continue;
    // Held by another program, or a file system that keeps no such locks (ENOLCK).
    if (errno == EWOULDBLOCK || errno == ENOLCK) return kLockViolation;
    return DosErrorFromErrno(errno, nullptr, IoContext::kOther);
  }
}

DosError PosixPlatform::Unlock(FileHandle handle) {
  for (;;) {
    if (sys::Flock(handle, LOCK_UN) == 0) return kNoError;
    if (errno != EINTR) return DosErrorFromErrno(errno, nullptr, IoContext::kOther);
  }
}

DosError PosixPlatform::Write(FileHandle handle, const unsigned char* bytes, std::size_t count) {
  if (WriteAll(handle, bytes, count)) return kNoError;
  return DosErrorFromErrno(errno, nullptr, IoContext::kWrite);
}

DosError PosixPlatform::Close(FileHandle handle) {
  // Linux releases the descriptor even when close reports EINTR; retrying could close
  // another file, so EINTR counts as done.
  if (sys::Close(handle) == 0 || errno == EINTR) return kNoError;
  return DosErrorFromErrno(errno, nullptr, IoContext::kOther);
}

bool PosixPlatform::QueryFileAttributes(const char* name, uint16_t& attributes) {
  struct stat st;
  if (sys::Stat(name, &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    attributes = kAttrDirectory;
  } else if (S_ISREG(st.st_mode)) {
    attributes = kAttrArchive;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= kAttrReadOnly;
  } else {
    attributes = kAttrDevice;  // devices, FIFOs and sockets are no ordinary files
  }
  return true;
}

uint16_t PosixPlatform::GetDosVersion() { return kReportedDosVersion; }

SystemDate PosixPlatform::GetSystemDate() {
  std::time_t now = sys::Time();
  if (now == static_cast<std::time_t>(-1)) return {};  // no valid date: BadDate downstream
  if (options_.pinnedNow != -1) now = options_.pinnedNow;
  std::tm local{};
  if (sys::Localtime(&now, &local) == nullptr) return {};
  return {static_cast<int16_t>(local.tm_year + 1900), static_cast<int16_t>(local.tm_mon + 1),
          static_cast<int16_t>(local.tm_mday)};
}

void PosixPlatform::OpenConsole() {
  if (options_.terminal != nullptr)
    consoleFd_ = sys::Open(options_.terminal, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (consoleFd_ < 0) consoleFd_ = sys::Fcntl(options_.consoleFallback, F_DUPFD_CLOEXEC, 3);
  if (consoleFd_ < 0) {
    consoleError_ = DosErrorFromErrno(errno, nullptr, IoContext::kWrite);
    return;
  }
  consoleIsTerminal_ = sys::Isatty(consoleFd_) == 1;
}

Platform& HostPlatform() {
  static PosixPlatform platform;
  return platform;
}

}  // namespace zorbelin
