// The POSIX host. The console is the controlling terminal when there is one, else standard
// error, so that a job started from cron still records what happened; never standard output.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "dosutil/error_map-posix.h"
#include "dosutil/platform.h"
#include "dosutil/replace-posix.h"
#include "dosutil/syscalls-posix.h"

namespace zorbelin {

namespace {

volatile sig_atomic_t g_breakRequested = 0;

extern "C" void OnInterrupt(int) { g_breakRequested = 1; }

// DOS 5.0: at least 3.0, so the user database is opened with the shared read-only mode.
constexpr uint16_t kReportedDosVersion = 0x0500;

constexpr int kBreakWriteWaitMs = 1000;

constexpr unsigned char kClearAndHome[] = "\x1b[2J\x1b[H";

// Writes all bytes, continuing partial writes and retrying EINTR; errno is kept on failure.
bool WriteAll(int fd, const unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, bytes, count);
    if (n < 0) {
      // A break request ends a write that is blocked (a full pipe, a stopped terminal).
      if (errno == EINTR && g_breakRequested == 0) continue;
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

bool WritableSoon(int fd) {
  pollfd p{fd, POLLOUT, 0};
  return sys::Poll(&p, 1, kBreakWriteWaitMs) == 1;
}

class PosixPlatform final : public Platform {
 public:
  explicit PosixPlatform(bool console) {
    if (!console) {
      consoleError_ = kInvalidHandle;
      return;
    }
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
    // After a break request the console may be a pipe nobody drains: the "^C" waits for it
    // a moment, never for ever.
    if (g_breakRequested != 0 && !WritableSoon(consoleFd_)) return kWriteFault;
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
    replace::NeverReplace(st);
    handle = fd;
    return kNoError;
  }

  DosError CreateReplacement(const char* name, FileHandle& handle) override {
    return replace::Create(name, handle);
  }

  DosError Reserve(FileHandle handle, uint64_t size) override {
    return replace::Reserve(handle, size);
  }

  DosError Commit(FileHandle handle, CommitStep& failed) override {
    return replace::Commit(handle, failed);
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
    if (replace::Owns(handle)) return replace::Abandon(handle);
    // Linux releases the descriptor even when close reports EINTR; retrying could close
    // another file, so EINTR counts as done.
    if (::close(handle) == 0 || errno == EINTR) return kNoError;
    return DosErrorFromErrno(errno, nullptr, IoContext::kOther);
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
  static PosixPlatform platform(true);
  return platform;
}

Platform& HostFilePlatform() {
  static PosixPlatform platform(false);
  return platform;
}

}  // namespace zorbelin
