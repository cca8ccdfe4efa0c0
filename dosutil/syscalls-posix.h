// Every system call of the POSIX host goes through this one table of wrappers, so that a test
// can fail the Nth call of one kind with a chosen errno, as SQLite's os_unix.c lets its tests
// do. Only the POSIX host includes it; a wrapper makes its call unchanged unless a fault hook
// says otherwise. A few entries are library functions that make their system calls inside the
// C library (mkostemp, isatty); the date's two, time and localtime_r, make none on Linux once
// the time zone has been read, which the host does before main.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace zorbelin::sys {

// One entry per kind of call. Add a kind here, with its names in CallName and CallFunction,
// for every new call.
enum class Call : uint8_t {
  kOpen,
  kClose,
  kRead,
  kWrite,
  kFstat,
  kStat,
  kLstat,
  kReadlink,
  kAccess,
  kMkostemp,
  kUmask,
  kFchmod,
  kGeteuid,
  kGetegid,
  kFchown,
  kRename,
  kUnlink,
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
  kCount
};

// The system call's name as strace shows it on Linux (glibc makes open an openat, fstat a
// newfstatat); kinds that share a system call share its name. The date's two make no system
// call and give their function's name.
const char* CallName(Call call);

// The library function the wrapper calls: one name per kind, for test messages and tables.
const char* CallFunction(Call call);

// Consulted before every call: 0 lets it go ahead; an errno value fails it without making it.
using FaultHook = int (*)(Call call);
void SetFaultHook(FaultHook hook);

namespace detail {
extern FaultHook g_faultHook;
inline bool Injected(Call call) {
  if (g_faultHook == nullptr) return false;
  const int err = g_faultHook(call);
  if (err == 0) return false;
  errno = err;
  return true;
}
}  // namespace detail

inline int Open(const char* path, int flags, mode_t mode = 0) {
  return detail::Injected(Call::kOpen) ? -1 : ::open(path, flags, mode);
}
inline int Close(int fd) { return detail::Injected(Call::kClose) ? -1 : ::close(fd); }
inline ssize_t Read(int fd, void* buffer, std::size_t count) {
  return detail::Injected(Call::kRead) ? -1 : ::read(fd, buffer, count);
}
inline ssize_t Write(int fd, const void* bytes, std::size_t count) {
  return detail::Injected(Call::kWrite) ? -1 : ::write(fd, bytes, count);
}
inline int Fstat(int fd, struct stat* st) {
  return detail::Injected(Call::kFstat) ? -1 : ::fstat(fd, st);
}
inline int Stat(const char* path, struct stat* st) {
  return detail::Injected(Call::kStat) ? -1 : ::stat(path, st);
}
inline int Lstat(const char* path, struct stat* st) {
  return detail::Injected(Call::kLstat) ? -1 : ::lstat(path, st);
}
inline ssize_t Readlink(const char* path, char* buffer, std::size_t size) {
  return detail::Injected(Call::kReadlink) ? -1 : ::readlink(path, buffer, size);
}
inline int Access(const char* path, int how) {
  return detail::Injected(Call::kAccess) ? -1 : ::access(path, how);
}
inline int Mkostemp(char* pattern, int flags) {
  return detail::Injected(Call::kMkostemp) ? -1 : ::mkostemp(pattern, flags);
}
// umask cannot fail; an injected fault gives (mode_t)-1, and the mask stays as it was.
inline mode_t Umask(mode_t mask) {
  return detail::Injected(Call::kUmask) ? static_cast<mode_t>(-1) : ::umask(mask);
}
inline int Fchmod(int fd, mode_t mode) {
  return detail::Injected(Call::kFchmod) ? -1 : ::fchmod(fd, mode);
}
inline uid_t Geteuid() {
  return detail::Injected(Call::kGeteuid) ? static_cast<uid_t>(-1) : ::geteuid();
}
inline gid_t Getegid() {
  return detail::Injected(Call::kGetegid) ? static_cast<gid_t>(-1) : ::getegid();
}
inline int Fchown(int fd, uid_t owner, gid_t group) {
  return detail::Injected(Call::kFchown) ? -1 : ::fchown(fd, owner, group);
}
inline int Rename(const char* from, const char* to) {
  return detail::Injected(Call::kRename) ? -1 : ::rename(from, to);
}
inline int Unlink(const char* path) {
  return detail::Injected(Call::kUnlink) ? -1 : ::unlink(path);
}
inline int Fsync(int fd) { return detail::Injected(Call::kFsync) ? -1 : ::fsync(fd); }
inline int Nanosleep(const timespec* wait, timespec* left) {
  return detail::Injected(Call::kNanosleep) ? -1 : ::nanosleep(wait, left);
}
inline int Fcntl(int fd, int command, int argument = 0) {
  return detail::Injected(Call::kFcntl) ? -1 : ::fcntl(fd, command, argument);
}
inline int Dup2(int fd, int to) { return detail::Injected(Call::kDup2) ? -1 : ::dup2(fd, to); }
inline int Isatty(int fd) { return detail::Injected(Call::kIsatty) ? 0 : ::isatty(fd); }
inline int Sigaction(int signal, const struct sigaction* action, struct sigaction* old) {
  return detail::Injected(Call::kSigaction) ? -1 : ::sigaction(signal, action, old);
}
inline int Sigprocmask(int how, const sigset_t* set, sigset_t* old) {
  return detail::Injected(Call::kSigprocmask) ? -1 : ::sigprocmask(how, set, old);
}
inline sighandler_t Signal(int signal, sighandler_t handler) {
  return detail::Injected(Call::kSignal) ? SIG_ERR : ::signal(signal, handler);
}
inline std::time_t Time() {
  return detail::Injected(Call::kTime) ? static_cast<std::time_t>(-1) : ::time(nullptr);
}
inline std::tm* Localtime(const std::time_t* time, std::tm* local) {
  return detail::Injected(Call::kLocaltime) ? nullptr : ::localtime_r(time, local);
}
inline ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset) {
  return detail::Injected(Call::kPread) ? -1 : ::pread(fd, buffer, count, offset);
}
inline int Flock(int fd, int operation) {
  return detail::Injected(Call::kFlock) ? -1 : ::flock(fd, operation);
}

}  // namespace zorbelin::sys
