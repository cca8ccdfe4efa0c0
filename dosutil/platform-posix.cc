// The POSIX host. Every system call goes through the table in syscalls-posix.h.
#include "dosutil/platform-posix.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <string>

#include "dosutil/chase-posix.h"
#include "dosutil/console_bytes.h"
#include "dosutil/error_map-posix.h"
#include "dosutil/local_time.h"
#include "dosutil/replace-posix.h"
#include "dosutil/syscalls-posix.h"
#include "dosutil/text_output.h"
#include "textutil/cp437.h"

namespace zorbelin {

namespace {

volatile sig_atomic_t g_breakRequested = 0;

extern "C" void OnInterrupt(int) { g_breakRequested = 1; }

// The time zone is read once, before main, so that reading the date during the run makes no
// system call of the C library's own outside the table, and no allocation.
[[maybe_unused]] const bool g_timeZoneRead = (sys::Tzset(), true);

// The locale's character set likewise, where the console will be a terminal (standard error
// is one, or is closed and the controlling terminal takes its place), since a name shown on
// it is then rendered for that character set. A run whose console is a log never asks.
[[maybe_unused]] const bool g_localeRead = [] {
  if (sys::Isatty(STDERR_FILENO) == 1 ||
      (sys::Fcntl(STDERR_FILENO, F_GETFD) == -1 && errno == EBADF))
    (void)HostLocaleCharset();
  return true;
}();

// DOS 5.0: at least 3.0, so the user database is opened with the shared read-only mode.
constexpr uint16_t kReportedDosVersion = 0x0500;

constexpr unsigned char kClearAndHome[] = "\x1b[2J\x1b[H";

constexpr int kBreakWriteWaitMs = 1000;

// The journal's priorities (sd-daemon(3)) at the start of a line on its stream.
constexpr char kJournalInfo[] = "<6>";
constexpr char kJournalError[] = "<3>";

// Writes all bytes, continuing partial writes and retrying EINTR until a break is requested;
// errno is kept on failure.
bool WriteAll(int fd, const unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = sys::Write(fd, bytes, count);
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

PosixPlatform::PosixPlatform(const PosixHostOptions& hostOptions) : options(hostOptions) {
  if (!hostOptions.console) {
    consoleError = kInvalidHandle;
    // A tool's file over its size limit must be a write error that the tool reports, not
    // the end of the program.
    if (hostOptions.fileSizeLimitIsError) sys::Signal(SIGXFSZ, SIG_IGN);
    return;
  }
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
  if (consoleFd >= 0) sys::Close(consoleFd);
}

DosError PosixPlatform::ConsoleClear() {
  if (consoleError != kNoError) return consoleError;
  if (!consoleIsTerminal) return kNoError;
  return ConsoleWrite(kClearAndHome, sizeof kClearAndHome - 1);
}

DosError PosixPlatform::ConsoleWrite(const unsigned char* bytes, std::size_t count) {
  if (consoleError != kNoError) return consoleError;
  // After a break request the console may be a pipe nobody drains: the "^C" waits for it
  // a moment, never for ever.
  if (g_breakRequested != 0 && !WritableSoon(consoleFd)) return kWriteFault;
  const auto write = [this](const unsigned char* b, std::size_t n) -> DosError {
    if (WriteAll(consoleFd, b, n)) return kNoError;
    return DosErrorFromErrno(errno, nullptr, IoContext::kWrite);
  };
  if (consoleIsTerminal) return write(bytes, count);
  return WriteLogLines(bytes, count, consoleIsJournal ? kJournalInfo : nullptr);
}

DosError PosixPlatform::ConsoleWriteError(const unsigned char* bytes, std::size_t count) {
  if (consoleError != kNoError || consoleIsTerminal) return ConsoleWrite(bytes, count);
  if (g_breakRequested != 0 && !WritableSoon(consoleFd)) return kWriteFault;
  // On a line of its own, so that its priority holds for all of it.
  if (!atLineStart || heldReturn) {
    heldReturn = false;
    static constexpr unsigned char kLineEnd[] = {'\n'};
    if (DosError e = WriteLogLines(kLineEnd, 1, nullptr)) return e;
  }
  return WriteLogLines(bytes, count, consoleIsJournal ? kJournalError : nullptr);
}

DosError PosixPlatform::WriteLogLines(const unsigned char* bytes, std::size_t count,
                                      const char* prefix) {
  unsigned char out[512];
  std::size_t n = 0;
  const auto flush = [&]() -> DosError {
    const std::size_t size = n;
    n = 0;
    if (size == 0 || WriteAll(consoleFd, out, size)) return kNoError;
    return DosErrorFromErrno(errno, nullptr, IoContext::kWrite);
  };
  const auto put = [&](unsigned char c) -> DosError {
    if (n + 8 > sizeof out) {  // room for the byte and a prefix before it
      if (DosError e = flush()) return e;
    }
    if (atLineStart && prefix != nullptr)
      for (const char* p = prefix; *p != '\0'; ++p) out[n++] = static_cast<unsigned char>(*p);
    atLineStart = c == '\n';
    out[n++] = c;
    return kNoError;
  };
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char c = bytes[i];
    if (c == kBellByte) continue;
    // A CR is a line end's only with the LF after it, which may come with the next write.
    if (heldReturn) {
      heldReturn = false;
      if (c != '\n') {
        if (DosError e = put('\r')) return e;
      }
    }
    if (c == '\r') {
      heldReturn = true;
      continue;
    }
    if (DosError e = put(c)) return e;
  }
  return flush();
}

bool PosixPlatform::IsJournalStream(int fd) {
  const char* named = options.journalStream;
  if (named == nullptr) return false;
  const char* end = named + std::strlen(named);
  unsigned long long device = 0, inode = 0;
  const auto [afterDevice, e1] = std::from_chars(named, end, device);
  if (e1 != std::errc() || afterDevice == end || *afterDevice != ':') return false;
  const auto [afterInode, e2] = std::from_chars(afterDevice + 1, end, inode);
  if (e2 != std::errc() || afterInode != end) return false;
  struct stat st;
  return sys::Fstat(fd, &st) == 0 && static_cast<unsigned long long>(st.st_dev) == device &&
         static_cast<unsigned long long>(st.st_ino) == inode;
}

bool PosixPlatform::RunAsServiceUnit() { return options.serviceUnit; }

void PosixPlatform::ConsoleClose() {
  // A CR held back at the very end is written as it came.
  static constexpr unsigned char kReturn[] = {'\r'};
  if (consoleFd >= 0 && heldReturn) (void)WriteAll(consoleFd, kReturn, 1);
  heldReturn = false;
  if (consoleFd >= 0) sys::Close(consoleFd);
  consoleFd = -1;
  consoleError = kInvalidHandle;
}

bool PosixPlatform::BreakRequested() { return g_breakRequested != 0; }

void PosixPlatform::StandardOutputWrite(const char* bytes, std::size_t count) {
  // Nothing more can be reported if the report itself cannot be written.
  const auto* text = reinterpret_cast<const unsigned char*>(bytes);
  unsigned char line[96];
  if (count + 3 > sizeof line || !IsJournalStream(options.standardOutput)) {
    (void)WriteAll(options.standardOutput, text, count);
    return;
  }
  // On the journal's stream the report is an error's line, ended by LF alone.
  std::size_t n = 0;
  for (const char* p = kJournalError; *p != '\0'; ++p) line[n++] = static_cast<unsigned char>(*p);
  for (std::size_t i = 0; i < count; ++i) {
    if (text[i] == '\r' && i + 1 < count && text[i + 1] == '\n') continue;
    line[n++] = text[i];
  }
  (void)WriteAll(options.standardOutput, line, n);
}

bool PosixPlatform::StandardOutputWriteBytes(const char* bytes, std::size_t count) {
  return WriteAll(options.standardOutput, reinterpret_cast<const unsigned char*>(bytes), count);
}

bool PosixPlatform::StandardErrorWriteBytes(const char* bytes, std::size_t count) {
  return WriteAll(options.standardError, reinterpret_cast<const unsigned char*>(bytes), count);
}

DosError PosixPlatform::OpenRead(const char* name, uint8_t /*mode*/, FileHandle& handle) {
  // Both DOS modes become a plain read-only open: POSIX takes no lock, so the board's other
  // programs keep reading and writing the file, as with the shared mode. The open never
  // waits: not for a FIFO's writer, a device or a lease that another program holds. What
  // the name holds by then is only known after the open, since anyone who may write the
  // directory can put a FIFO or a device there after FileExists looked.
  // The name is walked as a replacement's is (chase-posix.h): a link of one unprivileged user
  // never leads a privileged run to another owner's file.
  int fd = -1;
  struct stat st;
  if (const int err = chase::OpenChased(name, sys::Geteuid(),
                                        O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, fd, st)) {
    // A lease held by another program: busy, as a file in a sharing mode that keeps readers
    // out is; the board readers try again a while.
    if (err == EWOULDBLOCK) return kSharingViolation;
    if (err == ENXIO) return kFileNotFound;  // a socket, or a device without its driver
    return DosErrorFromErrno(err, name, IoContext::kOther);
  }
  DosError e = kNoError;
  if (S_ISDIR(st.st_mode))
    e = DosErrorFromErrno(EISDIR, name, IoContext::kOther);
  else if (!S_ISREG(st.st_mode))
    e = kFileNotFound;  // what FileExists calls missing: no file, never read or waited on
  else if (sys::Fcntl(fd, F_SETFL, 0) != 0)  // O_NONBLOCK off: the file is read as usual
    e = DosErrorFromErrno(errno, name, IoContext::kOther);
  if (e != kNoError) {
    sys::Close(fd);
    return e;
  }
  replacer.NeverReplace(st);
  handle = fd;
  return kNoError;
}

void PosixPlatform::NeverReplaceSideFiles(const char* name) {
  replacer.NeverReplaceSideFiles(name);
}

DosError PosixPlatform::CreateReplacement(const char* name, FileHandle& handle) {
  return replacer.Create(name, handle);
}

DosError PosixPlatform::Reserve(FileHandle handle, uint64_t size) {
  return replacer.Reserve(handle, size);
}

DosError PosixPlatform::Commit(FileHandle handle, CommitStep& failed) {
  return replacer.Commit(handle, failed);
}

DosError PosixPlatform::CommitSyncingNameLater(FileHandle handle, CommitStep& failed) {
  return replacer.Commit(handle, failed, true);
}

DosError PosixPlatform::SyncDeferredNames() { return replacer.SyncDeferredNames(); }

void PosixPlatform::Pause() {
  const timespec ms{0, 1000000};
  sys::Nanosleep(&ms, nullptr);
}

DosError PosixPlatform::ReadAt(FileHandle handle, uint64_t offset, unsigned char* bytes,
                               std::size_t count, std::size_t& got) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) {
    got = 0;
    return kNoError;
  }
  for (;;) {
    ssize_t n = sys::Pread(handle, bytes, count, static_cast<off_t>(offset));
    if (n < 0 && errno == ESPIPE) n = sys::Read(handle, bytes, count);  // a FIFO: no positions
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
  if (replacer.Owns(handle)) return replacer.Abandon(handle);
  // Linux releases the descriptor even when close reports EINTR; retrying could close
  // another file, so EINTR counts as done.
  if (sys::Close(handle) == 0 || errno == EINTR) return kNoError;
  return DosErrorFromErrno(errno, nullptr, IoContext::kOther);
}

DosError PosixPlatform::NamesOfFileTrusted(const char* name, FileHandle handle, bool& trusted) {
  trusted = true;
  if (sys::Geteuid() != 0) return kNoError;
  struct stat st;
  if (sys::Fstat(handle, &st) != 0) return DosErrorFromErrno(errno, nullptr, IoContext::kOther);
  // A file of root's is root's choice only where nobody else may put another under its name.
  trusted = chase::ChosenByRootAlone(name, st);
  return kNoError;
}

DosError PosixPlatform::PlaceOfDirectory(const char* dir, const char* path, Place& place) {
  place = Place::kOutside;
  int board = -1, named = -1;
  struct stat boardSt, namedSt;
  bool refused = false;
  if (const int e = chase::OpenChasedDirectory(dir, sys::Geteuid(), board, boardSt, refused)) {
    if (board >= 0) (void)sys::Close(board);
    return refused ? kAccessDenied : DosErrorFromErrno(e, dir, IoContext::kOther);
  }
  DosError error = kNoError;
  const int e = chase::OpenChasedDirectory(path, sys::Geteuid(), named, namedSt, refused);
  bool within = false;
  // Where a walk that stopped short stood tells a way out of the board from a directory
  // missing or a step into another owner's inside it; nothing behind is looked at, so that
  // the answer is the same whatever lies there.
  const bool stoppedInside =
      e != 0 && named >= 0 && chase::WithinDirectory(named, boardSt, within) && within;
  if (e == ENOENT || e == ENOTDIR) {
    if (stoppedInside) place = Place::kMissing;
  } else if (e == EACCES && refused) {
    if (stoppedInside) place = Place::kRefused;
  } else if (e != 0) {
    error = DosErrorFromErrno(e, path, IoContext::kOther);
  } else if (!chase::WithinDirectory(named, boardSt, within)) {
    error = DosErrorFromErrno(errno, path, IoContext::kOther);
  } else if (within) {
    place = Place::kInside;
  }
  if (named >= 0) (void)sys::Close(named);
  (void)sys::Close(board);
  return error;
}

namespace {

uint16_t AttributesOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return kAttrDirectory;
  if (!S_ISREG(st.st_mode)) return kAttrDevice;  // devices, FIFOs and sockets are no files
  const bool readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  return static_cast<uint16_t>(kAttrArchive | (readOnly ? kAttrReadOnly : 0));
}

}  // namespace

DosError PosixPlatform::QueryAttributes(const char* name, uint16_t& attributes) {
  // Walked as the open walks it; a step the walk refuses is access denied, whatever lies
  // behind it.
  struct stat st;
  bool refused = false;
  if (const int err = chase::StatChased(name, sys::Geteuid(), st, refused))
    return refused ? kAccessDenied : DosErrorFromErrno(err, name, IoContext::kOther);
  attributes = AttributesOf(st);
  return kNoError;
}

bool PosixPlatform::QueryFileAttributes(const char* name, uint16_t& attributes) {
  // Walked as the open walks it: a link that the open would refuse is not followed here
  // either, so that nothing tells whether a file lies behind it. Such a name counts as a
  // file, which the open then refuses the same way whatever that link leads to.
  // A failure of the system on the way (no descriptor left, an I/O error) is the open's to
  // report too; only a name that leads nowhere the run may look is missing, as stat says.
  struct stat st;
  bool refused = false;
  if (const int err = chase::StatChased(name, sys::Geteuid(), st, refused)) {
    const bool nowhere =
        err == ENOENT || err == ENOTDIR || err == ELOOP || err == ENAMETOOLONG || err == EACCES;
    if (nowhere && !refused) return false;
    attributes = kAttrArchive;
    return true;
  }
  attributes = AttributesOf(st);
  return true;
}

uint16_t PosixPlatform::GetDosVersion() { return kReportedDosVersion; }

SystemDate PosixPlatform::GetSystemDate() {
  const std::time_t now = options.pinnedNow != -1 ? options.pinnedNow : sys::Time();
  if (now == static_cast<std::time_t>(-1)) return {};  // no valid date: BadDate downstream
  std::tm local{};
  if (sys::Localtime(&now, &local) == nullptr) return {};
  return {static_cast<int16_t>(local.tm_year + 1900), static_cast<int16_t>(local.tm_mon + 1),
          static_cast<int16_t>(local.tm_mday)};
}

bool PosixPlatform::LocalDateOfInstant(int64_t secondsSince1970, SystemDate& date) {
  return HostLocalDate(secondsSince1970, date);
}

bool PosixPlatform::StandardOutputIsTerminal() { return sys::Isatty(options.standardOutput) == 1; }

Terminal PosixPlatform::StandardOutputTerminal() {
  if (!StandardOutputIsTerminal()) return Terminal::kNone;
  return HostLocaleCharset() == LocaleCharset::kEightBit ? Terminal::kEightBit : Terminal::kUtf8;
}

Terminal PosixPlatform::ConsoleTerminal() {
  if (consoleError != kNoError || !consoleIsTerminal) return Terminal::kNone;
  return HostLocaleCharset() == LocaleCharset::kEightBit ? Terminal::kEightBit : Terminal::kUtf8;
}

bool PosixPlatform::StandardOutputWriteText(const unsigned char* cp437, std::size_t count) {
  // UTF-8 where the locale says so, and on a terminal whose locale names no character set
  // (a login without LANG, a locale not installed): today's terminals take UTF-8, and raw
  // code page 437 would draw no box. Redirected there, or in an 8-bit locale, the bytes stay.
  const LocaleCharset charset = HostLocaleCharset();
  const bool utf8 = charset == LocaleCharset::kUtf8 ||
                    (charset == LocaleCharset::kUnnamed && StandardOutputIsTerminal());
  if (!utf8) return WriteAll(options.standardOutput, cp437, count);
  // Converted a block at a time, with no allocation: zorbelin --dry-run writes through here.
  unsigned char converted[3 * 1024];
  for (std::size_t i = 0; i < count;) {
    std::size_t n = 0;
    for (; i < count && n + 3 <= sizeof converted; ++i) {
      unsigned char encoded[3];
      const std::size_t length = EncodeUtf8(CodePointOfCp437(cp437[i]), encoded);
      for (std::size_t k = 0; k < length; ++k) converted[n++] = encoded[k];
    }
    if (!WriteAll(options.standardOutput, converted, n)) return false;
  }
  return true;
}

void PosixPlatform::PrepareStandardOutputText() { (void)HostLocaleCharset(); }

DosError PosixPlatform::StandardOutputShow(const unsigned char* cp437, std::size_t count) {
  errno = 0;
  if (StandardOutputWriteText(cp437, count)) return kNoError;
  return DosErrorFromErrno(errno != 0 ? errno : EIO, nullptr, IoContext::kWrite);
}

DosError PosixPlatform::CheckReplacement(const char* name) { return replacer.Check(name); }

DosError PosixPlatform::OpenReadStream(const char* name, FileHandle& handle) {
  // Opened without waiting for a FIFO's writer; the reads then wait for bytes as a pipe's do,
  // and a FIFO that no program writes reads as its end. The name is walked as OpenRead's is.
  int fd = -1;
  struct stat st;
  if (const int err = chase::OpenChased(name, sys::Geteuid(),
                                        O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, fd, st))
    return DosErrorFromErrno(err, name, IoContext::kOther);
  DosError e = kNoError;
  if (S_ISDIR(st.st_mode))
    e = DosErrorFromErrno(EISDIR, name, IoContext::kOther);
  else if (sys::Fcntl(fd, F_SETFL, 0) != 0)
    e = DosErrorFromErrno(errno, name, IoContext::kOther);
  if (e != kNoError) {
    sys::Close(fd);
    return e;
  }
  if (S_ISREG(st.st_mode)) replacer.NeverReplace(st);
  handle = fd;
  return kNoError;
}

DosError PosixPlatform::OpenStandardInput(FileHandle& handle) {
  const int fd = sys::Fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) return DosErrorFromErrno(errno, nullptr, IoContext::kOther);
  struct stat st;
  const int err = sys::Fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (err != 0) {
    sys::Close(fd);
    return DosErrorFromErrno(err, nullptr, IoContext::kOther);
  }
  handle = fd;
  return kNoError;
}

void PosixPlatform::OpenConsole() {
  // Standard error first: redirected (a file, a pipe, the journal's socket) it is the log the
  // sysop asked for, also with a terminal attached; a terminal is that terminal. Only where
  // there is none the controlling terminal is the console.
  consoleFd = sys::Fcntl(options.standardError, F_DUPFD_CLOEXEC, 3);
  if (consoleFd < 0 && errno == EBADF) {
    if (options.terminal != nullptr)
      consoleFd = sys::Open(options.terminal, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (consoleFd < 0) errno = EBADF;  // no console at all: invalid handle
  }
  if (consoleFd < 0) {
    consoleError = DosErrorFromErrno(errno, nullptr, IoContext::kWrite);
    return;
  }
  consoleIsTerminal = sys::Isatty(consoleFd) == 1;
  consoleIsJournal = !consoleIsTerminal && IsJournalStream(consoleFd);
}

Platform& HostPlatform() {
  static PosixPlatform platform;
  return platform;
}

Platform& HostFilePlatform() {
  static PosixPlatform platform(PosixHostOptions{.console = false});
  return platform;
}

OutputRole& HostStandardStreams() {
  static PosixPlatform streams(PosixHostOptions{.console = false, .fileSizeLimitIsError = false});
  return streams;
}

}  // namespace zorbelin
