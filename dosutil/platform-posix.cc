// The POSIX host. The console is the controlling terminal when there is one, else standard
// error, so that a job started from cron still records what happened; never standard output.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "dosutil/errno_map-posix.h"
#include "dosutil/platform.h"
#include "dosutil/syscalls-posix.h"

namespace zorbelin {

namespace {

volatile sig_atomic_t g_breakRequested = 0;

extern "C" void OnInterrupt(int) { g_breakRequested = 1; }

// DOS 5.0: at least 3.0, so the user database is opened with the shared read-only mode.
constexpr uint16_t kReportedDosVersion = 0x0500;

constexpr unsigned char kClearAndHome[] = "\x1b[2J\x1b[H";

// Writes all bytes, continuing partial writes and retrying EINTR; errno is kept on failure.
bool WriteAll(int fd, const unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, bytes, count);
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
    if (lstat(resolved, &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char link[kMaxPathLength];
    const ssize_t n = readlink(resolved, link, sizeof link - 1);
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

class PosixPlatform final : public Platform {
 public:
  PosixPlatform() {
    InstallSignalHandling();
    OpenConsole();
    // Later opens must never land on a closed standard descriptor, or console text or the
    // failure report could end up inside a bulletin.
    for (int fd = 0; fd <= 2; ++fd) {
      if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
          ::dup2(null, fd);
          ::close(null);
        }
      }
    }
  }

  DosError ConsoleClear() override {
    if (consoleError_ != kNoError) return consoleError_;
    if (!consoleIsTerminal_) return kNoError;
    return ConsoleWrite(kClearAndHome, sizeof kClearAndHome - 1);
  }

  DosError ConsoleWrite(const unsigned char* bytes, std::size_t count) override {
    if (consoleError_ != kNoError) return consoleError_;
    if (WriteAll(consoleFd_, bytes, count)) return kNoError;
    return DosErrorFromErrno(errno, nullptr, IoContext::kWrite);
  }

  void ConsoleClose() override {
    if (consoleFd_ >= 0) ::close(consoleFd_);
    consoleFd_ = -1;
    consoleError_ = kInvalidHandle;
  }

  bool BreakRequested() override { return g_breakRequested != 0; }

  void StandardOutputWrite(const char* bytes, std::size_t count) override {
    // Nothing more can be reported if the report itself cannot be written.
    (void)WriteAll(STDOUT_FILENO, reinterpret_cast<const unsigned char*>(bytes), count);
  }

  DosError OpenRead(const char* name, uint8_t /*mode*/, FileHandle& handle) override {
    // Both DOS modes become a plain read-only open: POSIX takes no lock, so the board's other
    // programs keep reading and writing the file, as with the shared mode.
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return DosErrorFromErrno(errno, name, IoContext::kOther);
    struct stat st;
    const int err = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (err != 0) {
      ::close(fd);
      return DosErrorFromErrno(err, name, IoContext::kOther);
    }
    handle = fd;
    return kNoError;
  }

  DosError Create(const char* name, FileHandle& handle) override {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return DosErrorFromErrno(errno, name, IoContext::kOther);
    handle = fd;
    return kNoError;
  }

  DosError CreateReplacement(const char* name, Replacement& r, FileHandle& handle) override {
    r = Replacement{};
    if (!ResolveLinks(name, r.target)) return DosErrorFromErrno(errno, name, IoContext::kOther);
    struct stat st;
    const bool exists = stat(r.target, &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return Create(r.target, handle);  // devices, FIFOs
    // A bulletin that may not be written stays refused, as it was when written in place.
    if (exists && access(r.target, W_OK) != 0)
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
    const int fd = mkostemp(r.temporary, O_CLOEXEC);
    if (fd < 0) {
      const int err = errno;
      // A directory that takes no new files, holding a bulletin that may be written: the old
      // way, in place, still works there.
      if ((err == EACCES || err == EPERM) && exists) return Create(r.target, handle);
      return DosErrorFromErrno(err, r.target, IoContext::kOther);
    }
    mode_t mode;
    if (exists) {
      mode = st.st_mode & 07777;
    } else {
      const mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0) {
      const int err = errno;
      ::close(fd);
      ::unlink(r.temporary);
      return DosErrorFromErrno(err, r.target, IoContext::kOther);
    }
    // Keeping the owner works only for root, and matters only there; elsewhere it is moot.
    if (exists && (st.st_uid != geteuid() || st.st_gid != getegid()))
      (void)!fchown(fd, st.st_uid, st.st_gid);
    r.pending = true;
    handle = fd;
    return kNoError;
  }

  DosError CommitReplacement(Replacement& r) override {
    if (!r.pending) return kNoError;
    r.pending = false;
    if (std::rename(r.temporary, r.target) == 0) return kNoError;
    const int err = errno;
    ::unlink(r.temporary);
    return DosErrorFromErrno(err, r.target, IoContext::kOther);
  }

  void DiscardReplacement(Replacement& r) override {
    if (r.pending) ::unlink(r.temporary);
    r.pending = false;
  }

  DosError Sync(FileHandle handle) override {
    while (fsync(handle) != 0) {
      if (errno != EINTR) return DosErrorFromErrno(errno, nullptr, IoContext::kWrite);
    }
    return kNoError;
  }

  void Pause() override {
    const timespec ms{0, 1000000};
    nanosleep(&ms, nullptr);
  }

  DosError Read(FileHandle handle, unsigned char* bytes, std::size_t count,
                std::size_t& got) override {
    for (;;) {
      const ssize_t n = ::read(handle, bytes, count);
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        return kNoError;
      }
      if (errno != EINTR) return DosErrorFromErrno(errno, nullptr, IoContext::kRead);
    }
  }

  DosError Write(FileHandle handle, const unsigned char* bytes, std::size_t count) override {
    if (WriteAll(handle, bytes, count)) return kNoError;
    return DosErrorFromErrno(errno, nullptr, IoContext::kWrite);
  }

  DosError Close(FileHandle handle) override {
    // Linux releases the descriptor even when close reports EINTR; retrying could close
    // another file, so EINTR counts as done.
    if (::close(handle) == 0 || errno == EINTR) return kNoError;
    return DosErrorFromErrno(errno, nullptr, IoContext::kOther);
  }

  DosError ReadAt(FileHandle handle, uint64_t offset, unsigned char* bytes, std::size_t count,
                  std::size_t& got) override {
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

  DosError LockShared(FileHandle handle) override {
    for (;;) {
      if (sys::Flock(handle, LOCK_SH | LOCK_NB) == 0) return kNoError;
      if (errno == EINTR) continue;
      // Held by another program, or a file system that keeps no such locks (ENOLCK).
      if (errno == EWOULDBLOCK || errno == ENOLCK) return kLockViolation;
      return DosErrorFromErrno(errno, nullptr, IoContext::kOther);
    }
  }

  DosError Unlock(FileHandle handle) override {
    for (;;) {
      if (sys::Flock(handle, LOCK_UN) == 0) return kNoError;
      if (errno != EINTR) return DosErrorFromErrno(errno, nullptr, IoContext::kOther);
    }
  }

  bool QueryFileAttributes(const char* name, uint16_t& attributes) override {
    struct stat st;
    if (stat(name, &st) != 0) return false;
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

  uint16_t GetDosVersion() override { return kReportedDosVersion; }

  SystemDate GetSystemDate() override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return {};  // no valid date: BadDate downstream
    return {static_cast<int16_t>(local.tm_year + 1900), static_cast<int16_t>(local.tm_mon + 1),
            static_cast<int16_t>(local.tm_mday)};
  }

 private:
  static void InstallSignalHandling() {
    // A shell may start a background job with SIGINT ignored or blocked; a break request
    // must still be noticed, so the handler is installed and SIGINT unblocked regardless.
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a console write blocked on a stopped terminal returns
    sigaction(SIGINT, &sa, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    // A console on a closed pipe and a file over its size limit must be checked write errors,
    // not a silent death.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    // A terminal that goes away makes the next console write fail, which ends the run
    // through the failure stop (and removes a half-written bulletin) instead of killing it.
    signal(SIGHUP, SIG_IGN);
  }

  void OpenConsole() {
    consoleFd_ = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (consoleFd_ < 0) consoleFd_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (consoleFd_ < 0) {
      consoleError_ = DosErrorFromErrno(errno, nullptr, IoContext::kWrite);
      return;
    }
    consoleIsTerminal_ = isatty(consoleFd_) == 1;
  }

  int consoleFd_ = -1;
  bool consoleIsTerminal_ = false;
  DosError consoleError_ = kNoError;
};

}  // namespace

Platform& HostPlatform() {
  static PosixPlatform platform;
  return platform;
}

}  // namespace zorbelin
