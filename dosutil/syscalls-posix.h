// Every system call of the POSIX host goes through this one table of wrappers, so that a test
// can fail the Nth call of one kind with a chosen errno, as SQLite's os_unix.c lets its tests
// do. Only the POSIX host includes it; a wrapper makes its call unchanged unless a fault hook
// says otherwise. One entry is a library function that makes its system call inside the C
// library (isatty); the date's two, time and localtime_r, make none on Linux once the time zone
// has been read, which the host does before main.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace zorbelin::sys {

// One entry per kind of call. Add a kind here, with its two names in the table of names in
// syscalls-posix.cc (in the same place), for every new call.
enum class Call : uint8_t {
  kOpen,
  kClose,
  kRead,
  kWrite,
  kFstat,
  kStat,
  kFchmod,
  kGeteuid,
  kFchown,
  kFsync,
  kNanosleep,
  kFcntl,
  kDup2,
  kIsatty,
  kSigaction,
  kSigprocmask,
  kSignal,
  kTime,
  kLocaltime,
  kPread,
  kFlock,
  kOpenat,
  kFstatat,
  kFstatfs,
  kReadlinkat,
  kLinkat,
  kRenameat,
  kUnlinkat,
  kFtruncate,
  kFallocate,
  kLseek,
  kFlistxattr,
  kFgetxattr,
  kFsetxattr,
  kFremovexattr,
  kGetpid,
  kKill,
  kPoll,
  kFsyncDirectory,
  kCount
};

// The system call's name as strace shows it on Linux (glibc makes open an openat, fstat a
// newfstatat); kinds that share a system call share its name. The date's two make no system
// call and give their function's name.
const char* CallName(Call call);

// The library function the wrapper calls: one name per kind, for test messages and tables.
const char* CallFunction(Call call);

// What a call works on, for a fault hook that judges where a failure went: a descriptor, or a
// name relative to a directory (AT_FDCWD for the working directory); a call on neither (the
// clock, signals) has none.
struct Subject {
  int fd = -1;
  int dir = AT_FDCWD;
  const char* name = nullptr;
  bool known = true;  // false: a wrapper that does not say
};
inline constexpr Subject kNoSubject{};
inline constexpr Subject kUnknownSubject{.known = false};
constexpr Subject OnFile(int fd) { return {.fd = fd}; }
constexpr Subject OnName(int dir, const char* name) { return {.dir = dir, .name = name}; }

// Consulted before every call with what it works on: 0 lets it go ahead; an errno value fails
// it without making it (but a close, which Linux makes even when it fails).
using FaultHook = int (*)(Call call, const Subject& subject);
void SetFaultHook(FaultHook hook);

namespace detail {
extern FaultHook g_faultHook;
inline bool Injected(Call call, const Subject& subject = kUnknownSubject) {
  if (g_faultHook == nullptr) return false;
  const int err = g_faultHook(call, subject);
  if (err == 0) return false;
  errno = err;
  return true;
}
}  // namespace detail

inline int Open(const char* path, int flags, mode_t mode = 0) {
  return detail::Injected(Call::kOpen, OnName(AT_FDCWD, path)) ? -1 : ::open(path, flags, mode);
}
// Linux releases the descriptor even when close fails, so a failure made here releases it too.
inline int Close(int fd) {
  if (!detail::Injected(Call::kClose, OnFile(fd))) return ::close(fd);
  const int err = errno;
  ::close(fd);
  errno = err;
  return -1;
}
inline ssize_t Read(int fd, void* buffer, std::size_t count) {
  return detail::Injected(Call::kRead, OnFile(fd)) ? -1 : ::read(fd, buffer, count);
}
inline ssize_t Write(int fd, const void* bytes, std::size_t count) {
  return detail::Injected(Call::kWrite, OnFile(fd)) ? -1 : ::write(fd, bytes, count);
}
inline int Fstat(int fd, struct stat* st) {
  return detail::Injected(Call::kFstat, OnFile(fd)) ? -1 : ::fstat(fd, st);
}
inline int Stat(const char* path, struct stat* st) {
  return detail::Injected(Call::kStat, OnName(AT_FDCWD, path)) ? -1 : ::stat(path, st);
}
inline int Fchmod(int fd, mode_t mode) {
  return detail::Injected(Call::kFchmod, OnFile(fd)) ? -1 : ::fchmod(fd, mode);
}
inline uid_t Geteuid() {
  return detail::Injected(Call::kGeteuid, kNoSubject) ? static_cast<uid_t>(-1) : ::geteuid();
}
inline int Fchown(int fd, uid_t owner, gid_t group) {
  return detail::Injected(Call::kFchown, OnFile(fd)) ? -1 : ::fchown(fd, owner, group);
}
inline int Fsync(int fd) { return detail::Injected(Call::kFsync, OnFile(fd)) ? -1 : ::fsync(fd); }
inline int Nanosleep(const timespec* wait, timespec* left) {
  return detail::Injected(Call::kNanosleep, kNoSubject) ? -1 : ::nanosleep(wait, left);
}
inline int Fcntl(int fd, int command, int argument = 0) {
  return detail::Injected(Call::kFcntl, OnFile(fd)) ? -1 : ::fcntl(fd, command, argument);
}
inline int Dup2(int fd, int to) {
  return detail::Injected(Call::kDup2, OnFile(fd)) ? -1 : ::dup2(fd, to);
}
inline int Isatty(int fd) { return detail::Injected(Call::kIsatty, OnFile(fd)) ? 0 : ::isatty(fd); }
inline int Sigaction(int signal, const struct sigaction* action, struct sigaction* old) {
  return detail::Injected(Call::kSigaction, kNoSubject) ? -1 : ::sigaction(signal, action, old);
}
inline int Sigprocmask(int how, const sigset_t* set, sigset_t* old) {
  return detail::Injected(Call::kSigprocmask, kNoSubject) ? -1 : ::sigprocmask(how, set, old);
}
inline sighandler_t Signal(int signal, sighandler_t handler) {
  return detail::Injected(Call::kSignal, kNoSubject) ? SIG_ERR : ::signal(signal, handler);
}
inline std::time_t Time() {
  return detail::Injected(Call::kTime, kNoSubject) ? static_cast<std::time_t>(-1) : ::time(nullptr);
}
inline std::tm* Localtime(const std::time_t* time, std::tm* local) {
  return detail::Injected(Call::kLocaltime, kNoSubject) ? nullptr : ::localtime_r(time, local);
}
inline ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset) {
  return detail::Injected(Call::kPread, OnFile(fd)) ? -1 : ::pread(fd, buffer, count, offset);
}
inline int Flock(int fd, int operation) {
  return detail::Injected(Call::kFlock, OnFile(fd)) ? -1 : ::flock(fd, operation);
}

inline int Openat(int dir, const char* path, int flags, mode_t mode = 0) {
  return detail::Injected(Call::kOpenat, OnName(dir, path)) ? -1 : ::openat(dir, path, flags, mode);
}
inline int Fstatat(int dir, const char* path, struct stat* st, int flags) {
  return detail::Injected(Call::kFstatat, OnName(dir, path)) ? -1 : ::fstatat(dir, path, st, flags);
}
inline int Fstatfs(int fd, struct statfs* st) {
  return detail::Injected(Call::kFstatfs, OnFile(fd)) ? -1 : ::fstatfs(fd, st);
}
inline ssize_t Readlinkat(int dir, const char* path, char* buffer, std::size_t size) {
  return detail::Injected(Call::kReadlinkat, OnName(dir, path))
             ? -1
             : ::readlinkat(dir, path, buffer, size);
}
inline int Linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  return detail::Injected(Call::kLinkat, OnName(toDir, to))
             ? -1
             : ::linkat(fromDir, from, toDir, to, flags);
}
inline int Renameat(int fromDir, const char* from, int toDir, const char* to) {
  return detail::Injected(Call::kRenameat, OnName(toDir, to))
             ? -1
             : ::renameat(fromDir, from, toDir, to);
}
inline int Unlinkat(int dir, const char* path, int flags) {
  return detail::Injected(Call::kUnlinkat, OnName(dir, path)) ? -1 : ::unlinkat(dir, path, flags);
}
inline int Ftruncate(int fd, off_t length) {
  return detail::Injected(Call::kFtruncate, OnFile(fd)) ? -1 : ::ftruncate(fd, length);
}
inline int Fallocate(int fd, int mode, off_t offset, off_t length) {
  return detail::Injected(Call::kFallocate, OnFile(fd)) ? -1
                                                        : ::fallocate(fd, mode, offset, length);
}
inline off_t Lseek(int fd, off_t offset, int whence) {
  return detail::Injected(Call::kLseek, OnFile(fd)) ? -1 : ::lseek(fd, offset, whence);
}
inline ssize_t Flistxattr(int fd, char* names, std::size_t size) {
  return detail::Injected(Call::kFlistxattr, OnFile(fd)) ? -1 : ::flistxattr(fd, names, size);
}
inline ssize_t Fgetxattr(int fd, const char* name, void* value, std::size_t size) {
  return detail::Injected(Call::kFgetxattr, OnFile(fd)) ? -1 : ::fgetxattr(fd, name, value, size);
}
inline int Fsetxattr(int fd, const char* name, const void* value, std::size_t size, int flags) {
  return detail::Injected(Call::kFsetxattr, OnFile(fd)) ? -1
                                                        : ::fsetxattr(fd, name, value, size, flags);
}
inline int Fremovexattr(int fd, const char* name) {
  return detail::Injected(Call::kFremovexattr, OnFile(fd)) ? -1 : ::fremovexattr(fd, name);
}
// getpid cannot fail; a fault stands for an unknown id (-1).
inline pid_t Getpid() { return detail::Injected(Call::kGetpid, kNoSubject) ? -1 : ::getpid(); }
inline int Kill(pid_t pid, int signal) {
  return detail::Injected(Call::kKill, kNoSubject) ? -1 : ::kill(pid, signal);
}
inline int Poll(pollfd* fds, nfds_t count, int timeoutMs) {
  return detail::Injected(Call::kPoll, OnFile(count > 0 ? fds[0].fd : -1))
             ? -1
             : ::poll(fds, count, timeoutMs);
}
// fsync of a directory, after a name in it changed: a kind of its own, since its failure
// means something else than a file's (the name, not the content, may not survive).
inline int FsyncDirectory(int fd) {
  return detail::Injected(Call::kFsyncDirectory, OnFile(fd)) ? -1 : ::fsync(fd);
}

}  // namespace zorbelin::sys
