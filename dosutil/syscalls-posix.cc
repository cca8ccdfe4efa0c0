#include "dosutil/syscalls-posix.h"

#include <iterator>

namespace zorbelin::sys {

namespace detail {
FaultHook g_faultHook = nullptr;
}  // namespace detail

void SetFaultHook(FaultHook hook) { detail::g_faultHook = hook; }

namespace {

// Each kind's two names, in the order of the kinds.
struct CallNames {
  Call call;
  const char* strace;
  const char* function;
};
constexpr CallNames kNames[] = {
    {Call::kOpen, "openat", "open"},
    {Call::kClose, "close", "close"},
    {Call::kRead, "read", "read"},
    {Call::kWrite, "write", "write"},
    {Call::kFstat, "newfstatat", "fstat"},
    {Call::kStat, "newfstatat", "stat"},
    {Call::kFchmod, "fchmod", "fchmod"},
    {Call::kGeteuid, "geteuid", "geteuid"},
    {Call::kFchown, "fchown", "fchown"},
    {Call::kFsync, "fsync", "fsync"},
    {Call::kNanosleep, "clock_nanosleep", "nanosleep"},
    {Call::kFcntl, "fcntl", "fcntl"},
    {Call::kDup2, "dup2", "dup2"},
    {Call::kIsatty, "ioctl", "isatty"},
    {Call::kSigaction, "rt_sigaction", "sigaction"},
    {Call::kSigprocmask, "rt_sigprocmask", "sigprocmask"},
    {Call::kSignal, "rt_sigaction", "signal"},
    {Call::kTime, "time", "time"},
    {Call::kLocaltime, "localtime_r", "localtime_r"},
    {Call::kPread, "pread64", "pread"},
    {Call::kFlock, "flock", "flock"},
    {Call::kOpenat, "openat", "openat"},
    {Call::kFstatat, "newfstatat", "fstatat"},
    {Call::kFstatfs, "fstatfs", "fstatfs"},
    {Call::kReadlinkat, "readlinkat", "readlinkat"},
    {Call::kLinkat, "linkat", "linkat"},
    {Call::kRenameat, "renameat", "renameat"},
    {Call::kUnlinkat, "unlinkat", "unlinkat"},
    {Call::kFtruncate, "ftruncate", "ftruncate"},
    {Call::kFallocate, "fallocate", "fallocate"},
    {Call::kLseek, "lseek", "lseek"},
    {Call::kFlistxattr, "flistxattr", "flistxattr"},
    {Call::kFgetxattr, "fgetxattr", "fgetxattr"},
    {Call::kFsetxattr, "fsetxattr", "fsetxattr"},
    {Call::kFremovexattr, "fremovexattr", "fremovexattr"},
    {Call::kGetpid, "getpid", "getpid"},
    {Call::kKill, "kill", "kill"},
    {Call::kPoll, "poll", "poll"},
    {Call::kFsyncDirectory, "fsync", "fsync_dir"},
};
constexpr bool EveryKindInItsPlace() {
  for (std::size_t k = 0; k < std::size(kNames); ++k)
    if (kNames[k].call != static_cast<Call>(k)) return false;
  return std::size(kNames) == static_cast<std::size_t>(Call::kCount);
}
static_assert(EveryKindInItsPlace(), "each kind's names stand in the kind's place");

const CallNames* NamesOf(Call call) {
  const auto k = static_cast<std::size_t>(call);
  return k < std::size(kNames) ? &kNames[k] : nullptr;
}

}  // namespace

const char* CallName(Call call) {
  const CallNames* n = NamesOf(call);
  return n != nullptr ? n->strace : "?";
}

const char* CallFunction(Call call) {
  const CallNames* n = NamesOf(call);
  return n != nullptr ? n->function : "?";
}

}  // namespace zorbelin::sys
