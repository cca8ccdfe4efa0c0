// Every system call of the POSIX host goes through this one table of wrappers, so that a test
// can fail the Nth call of one kind with a chosen errno, as SQLite's os_unix.c lets its tests
// do. Only the POSIX host includes it; a wrapper makes its call unchanged unless a fault hook
// says otherwise.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace zorbelin::sys {

// One entry per kind of call. Add a kind here, with its name in CallName, for every new call.
enum class Call : uint8_t { kOpen, kClose, kRead, kWrite, kFstat, kPread, kFlock, kCount };

// The call's name as strace shows it, for test messages.
const char* CallName(Call call);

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

inline ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset) {
  return detail::Injected(Call::kPread) ? -1 : ::pread(fd, buffer, count, offset);
}
inline int Flock(int fd, int operation) {
  return detail::Injected(Call::kFlock) ? -1 : ::flock(fd, operation);
}

}  // namespace zorbelin::sys
