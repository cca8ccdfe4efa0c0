// Every system call of the POSIX host goes through this one table of wrappers, so that a test
// can fail the Nth call of one kind with a chosen errno, as SQLite's os_unix.c lets its tests
// do. Only the POSIX host includes it; a wrapper makes its call unchanged unless a fault hook
// says otherwise. Some entries are library functions that make their system calls inside the C
// library (isatty, tzset, newlocale, dlopen) or make none (getenv, nl_langinfo_l, dlsym); the
// date's two, time and localtime_r, make none on Linux once the time zone has been read, which
// the host does before main.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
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

// The table, one row per kind of call, from which the kinds (Call::kOpen), the wrappers
// (sys::Open) and the names come. A row gives the kind; the system call's name as strace shows
// it on Linux (glibc makes open an openat, fstat a newfstatat; kinds that share a system call
// share its name, and the date's two, which make none, give their function's); the library
// function's name; the wrapper's result type and parameters; what the call works on; what a
// failed call returns; and the call itself. A new call is a new row. A function that returns
// nothing and cannot fail (tzset, freelocale) is a row all the same, so that a test sees it
// made; a fault leaves it unmade.
// clang-format off
#define ZORBELIN_SYSTEM_CALLS(X) \
  X(Open, "openat", "open", int, (const char* path, int flags, mode_t mode = 0), \
    OnName(AT_FDCWD, path), -1, ::open(path, flags, mode)) \
  /* Linux releases the descriptor even when close fails, so a failure made here does too. */ \
  X(Close, "close", "close", int, (int fd), \
    OnFile(fd), detail::CloseAnyway(fd), ::close(fd)) \
  X(Read, "read", "read", ssize_t, (int fd, void* buffer, std::size_t count), \
    OnFile(fd), -1, ::read(fd, buffer, count)) \
  X(Write, "write", "write", ssize_t, (int fd, const void* bytes, std::size_t count), \
    OnFile(fd), -1, ::write(fd, bytes, count)) \
  X(Fstat, "newfstatat", "fstat", int, (int fd, struct stat* st), \
    OnFile(fd), -1, ::fstat(fd, st)) \
  X(Stat, "newfstatat", "stat", int, (const char* path, struct stat* st), \
    OnName(AT_FDCWD, path), -1, ::stat(path, st)) \
  X(Fchmod, "fchmod", "fchmod", int, (int fd, mode_t mode), \
    OnFile(fd), -1, ::fchmod(fd, mode)) \
  X(Geteuid, "geteuid", "geteuid", uid_t, (), \
    kNoSubject, static_cast<uid_t>(-1), ::geteuid()) \
  X(Fchown, "fchown", "fchown", int, (int fd, uid_t owner, gid_t group), \
    OnFile(fd), -1, ::fchown(fd, owner, group)) \
  X(Fsync, "fsync", "fsync", int, (int fd), \
    OnFile(fd), -1, ::fsync(fd)) \
  X(Nanosleep, "clock_nanosleep", "nanosleep", int, (const timespec* wait, timespec* left), \
    kNoSubject, -1, ::nanosleep(wait, left)) \
  X(Fcntl, "fcntl", "fcntl", int, (int fd, int command, int argument = 0), \
    OnFile(fd), -1, ::fcntl(fd, command, argument)) \
  X(Dup2, "dup2", "dup2", int, (int fd, int to), \
    OnFile(fd), -1, ::dup2(fd, to)) \
  X(Isatty, "ioctl", "isatty", int, (int fd), \
    OnFile(fd), 0, ::isatty(fd)) \
  X(Sigaction, "rt_sigaction", "sigaction", int, \
    (int signal, const struct sigaction* action, struct sigaction* old), \
    kNoSubject, -1, ::sigaction(signal, action, old)) \
  X(Sigprocmask, "rt_sigprocmask", "sigprocmask", int, \
    (int how, const sigset_t* set, sigset_t* old), \
    kNoSubject, -1, ::sigprocmask(how, set, old)) \
  X(Signal, "rt_sigaction", "signal", sighandler_t, (int signal, sighandler_t handler), \
    kNoSubject, SIG_ERR, ::signal(signal, handler)) \
  X(Time, "time", "time", std::time_t, (), \
    kNoSubject, static_cast<std::time_t>(-1), ::time(nullptr)) \
  X(Localtime, "localtime_r", "localtime_r", std::tm*, (const std::time_t* time, std::tm* local), \
    kNoSubject, nullptr, ::localtime_r(time, local)) \
  X(Pread, "pread64", "pread", ssize_t, (int fd, void* buffer, std::size_t count, off_t offset), \
    OnFile(fd), -1, ::pread(fd, buffer, count, offset)) \
  X(Flock, "flock", "flock", int, (int fd, int operation), \
    OnFile(fd), -1, ::flock(fd, operation)) \
  X(Openat, "openat", "openat", int, (int dir, const char* path, int flags, mode_t mode = 0), \
    OnName(dir, path), -1, ::openat(dir, path, flags, mode)) \
  X(Fstatat, "newfstatat", "fstatat", int, \
    (int dir, const char* path, struct stat* st, int flags), \
    OnName(dir, path), -1, ::fstatat(dir, path, st, flags)) \
  X(Fstatfs, "fstatfs", "fstatfs", int, (int fd, struct statfs* st), \
    OnFile(fd), -1, ::fstatfs(fd, st)) \
  X(Readlinkat, "readlinkat", "readlinkat", ssize_t, \
    (int dir, const char* path, char* buffer, std::size_t size), \
    OnName(dir, path), -1, ::readlinkat(dir, path, buffer, size)) \
  X(Linkat, "linkat", "linkat", int, \
    (int fromDir, const char* from, int toDir, const char* to, int flags), \
    OnName(toDir, to), -1, ::linkat(fromDir, from, toDir, to, flags)) \
  X(Renameat, "renameat", "renameat", int, \
    (int fromDir, const char* from, int toDir, const char* to), \
    OnName(toDir, to), -1, ::renameat(fromDir, from, toDir, to)) \
  X(Unlinkat, "unlinkat", "unlinkat", int, (int dir, const char* path, int flags), \
    OnName(dir, path), -1, ::unlinkat(dir, path, flags)) \
  X(Ftruncate, "ftruncate", "ftruncate", int, (int fd, off_t length), \
    OnFile(fd), -1, ::ftruncate(fd, length)) \
  X(Fallocate, "fallocate", "fallocate", int, (int fd, int mode, off_t offset, off_t length), \
    OnFile(fd), -1, ::fallocate(fd, mode, offset, length)) \
  X(Lseek, "lseek", "lseek", off_t, (int fd, off_t offset, int whence), \
    OnFile(fd), -1, ::lseek(fd, offset, whence)) \
  X(Flistxattr, "flistxattr", "flistxattr", ssize_t, (int fd, char* names, std::size_t size), \
    OnFile(fd), -1, ::flistxattr(fd, names, size)) \
  X(Fgetxattr, "fgetxattr", "fgetxattr", ssize_t, \
    (int fd, const char* name, void* value, std::size_t size), \
    OnFile(fd), -1, ::fgetxattr(fd, name, value, size)) \
  X(Fsetxattr, "fsetxattr", "fsetxattr", int, \
    (int fd, const char* name, const void* value, std::size_t size, int flags), \
    OnFile(fd), -1, ::fsetxattr(fd, name, value, size, flags)) \
  X(Fremovexattr, "fremovexattr", "fremovexattr", int, (int fd, const char* name), \
    OnFile(fd), -1, ::fremovexattr(fd, name)) \
  /* getpid cannot fail; a fault stands for an unknown id (-1). */ \
  X(Getpid, "getpid", "getpid", pid_t, (), \
    kNoSubject, -1, ::getpid()) \
  X(Kill, "kill", "kill", int, (pid_t pid, int signal), \
    kNoSubject, -1, ::kill(pid, signal)) \
  X(Poll, "poll", "poll", int, (pollfd* fds, nfds_t count, int timeoutMs), \
    OnFile(count > 0 ? fds[0].fd : -1), -1, ::poll(fds, count, timeoutMs)) \
  /* fsync of a directory, after a name in it changed: a kind of its own, since its failure */ \
  /* means something else than a file's (the name, not the content, may not survive). */ \
  X(FsyncDirectory, "fsync", "fsync_dir", int, (int fd), \
    OnFile(fd), -1, ::fsync(fd)) \
  /* The time zone's rules, read once before main (its file is opened inside the C library). */ \
  X(Tzset, "tzset", "tzset", void, (), \
    kNoSubject, void(), ::tzset()) \
  /* A variable that a fault hides reads as unset. */ \
  X(Getenv, "getenv", "getenv", const char*, (const char* name), \
    kNoSubject, nullptr, ::getenv(name)) \
  /* The locale the environment names, as an object of its own (its files are opened inside */ \
  /* the C library), its character set's name, and its release. */ \
  X(Newlocale, "openat", "newlocale", locale_t, (int mask, const char* name, locale_t base), \
    kNoSubject, static_cast<locale_t>(nullptr), ::newlocale(mask, name, base)) \
  X(NlLanginfoL, "nl_langinfo_l", "nl_langinfo_l", const char*, (nl_item item, locale_t locale), \
    kNoSubject, nullptr, ::nl_langinfo_l(item, locale)) \
  X(Freelocale, "freelocale", "freelocale", void, (locale_t locale), \
    kNoSubject, void(), ::freelocale(locale)) \
  /* An optional library, loaded where one input needs it, and its functions. */ \
  X(Dlopen, "openat", "dlopen", void*, (const char* file, int flags), \
    OnName(AT_FDCWD, file), nullptr, ::dlopen(file, flags)) \
  X(Dlsym, "dlsym", "dlsym", void*, (void* library, const char* symbol), \
    kNoSubject, nullptr, ::dlsym(library, symbol)) \
  X(Dlclose, "munmap", "dlclose", int, (void* library), \
    kNoSubject, -1, ::dlclose(library))
// clang-format on

// One kind per row of the table.
enum class Call : uint8_t {
#define ZORBELIN_CALL_KIND(kind, ...) k##kind,
  ZORBELIN_SYSTEM_CALLS(ZORBELIN_CALL_KIND)
#undef ZORBELIN_CALL_KIND
  // How many kinds there are.
  kCount
};

// The system call's name as strace shows it, from the kind's row; "?" for no kind.
const char* CallName(Call call);

// The library function's name, one per kind, for test messages; "?" for no kind.
const char* CallFunction(Call call);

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
// A close the hook failed is made all the same, and keeps the hook's errno.
inline int CloseAnyway(int fd) {
  const int err = errno;
  ::close(fd);
  errno = err;
  return -1;
}
}  // namespace detail

// The wrappers: each makes its call unless the fault hook fails it.
#define ZORBELIN_CALL_WRAPPER(kind, strace, function, type, params, subject, failed, call) \
  inline type kind params { return detail::Injected(Call::k##kind, subject) ? failed : call; }
ZORBELIN_SYSTEM_CALLS(ZORBELIN_CALL_WRAPPER)
#undef ZORBELIN_CALL_WRAPPER

}  // namespace zorbelin::sys
