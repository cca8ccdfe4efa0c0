#include "dosutil/syscalls-posix.h"

namespace zorbelin::sys {

namespace detail {
FaultHook g_faultHook = nullptr;
}  // namespace detail

void SetFaultHook(FaultHook hook) { detail::g_faultHook = hook; }

const char* CallName(Call call) {
  switch (call) {
    case Call::kOpen:
      return "openat";
    case Call::kClose:
      return "close";
    case Call::kRead:
      return "read";
    case Call::kWrite:
      return "write";
    case Call::kFstat:
      return "newfstatat";
    case Call::kStat:
      return "newfstatat";
    case Call::kFchmod:
      return "fchmod";
    case Call::kGeteuid:
      return "geteuid";
    case Call::kFchown:
      return "fchown";
    case Call::kFsync:
      return "fsync";
    case Call::kNanosleep:
      return "clock_nanosleep";
    case Call::kFcntl:
      return "fcntl";
    case Call::kDup2:
      return "dup2";
    case Call::kIsatty:
      return "ioctl";
    case Call::kSigaction:
      return "rt_sigaction";
    case Call::kSigprocmask:
      return "rt_sigprocmask";
    case Call::kSignal:
      return "rt_sigaction";
    case Call::kTime:
      return "time";
    case Call::kLocaltime:
      return "localtime_r";
    case Call::kPread:
      return "pread64";
    case Call::kFlock:
      return "flock";
    case Call::kOpenat:
      return "openat";
    case Call::kFstatat:
      return "newfstatat";
    case Call::kFstatfs:
      return "fstatfs";
    case Call::kReadlinkat:
      return "readlinkat";
    case Call::kLinkat:
      return "linkat";
    case Call::kRenameat:
      return "renameat";
    case Call::kUnlinkat:
      return "unlinkat";
    case Call::kFtruncate:
      return "ftruncate";
    case Call::kFallocate:
      return "fallocate";
    case Call::kLseek:
      return "lseek";
    case Call::kFlistxattr:
      return "flistxattr";
    case Call::kFgetxattr:
      return "fgetxattr";
    case Call::kFsetxattr:
      return "fsetxattr";
    case Call::kFremovexattr:
      return "fremovexattr";
    case Call::kGetpid:
      return "getpid";
    case Call::kKill:
      return "kill";
    case Call::kPoll:
      return "poll";
    case Call::kCount:
      break;
  }
  return "?";
}

const char* CallFunction(Call call) {
  switch (call) {
    case Call::kOpen:
      return "open";
    case Call::kClose:
      return "close";
    case Call::kRead:
      return "read";
    case Call::kWrite:
      return "write";
    case Call::kFstat:
      return "fstat";
    case Call::kStat:
      return "stat";
    case Call::kFchmod:
      return "fchmod";
    case Call::kGeteuid:
      return "geteuid";
    case Call::kFchown:
      return "fchown";
    case Call::kFsync:
      return "fsync";
    case Call::kNanosleep:
      return "nanosleep";
    case Call::kFcntl:
      return "fcntl";
    case Call::kDup2:
      return "dup2";
    case Call::kIsatty:
      return "isatty";
    case Call::kSigaction:
      return "sigaction";
    case Call::kSigprocmask:
      return "sigprocmask";
    case Call::kSignal:
      return "signal";
    case Call::kTime:
      return "time";
    case Call::kLocaltime:
      return "localtime_r";
    case Call::kPread:
      return "pread";
    case Call::kFlock:
      return "flock";
    case Call::kOpenat:
      return "openat";
    case Call::kFstatat:
      return "fstatat";
    case Call::kFstatfs:
      return "fstatfs";
    case Call::kReadlinkat:
      return "readlinkat";
    case Call::kLinkat:
      return "linkat";
    case Call::kRenameat:
      return "renameat";
    case Call::kUnlinkat:
      return "unlinkat";
    case Call::kFtruncate:
      return "ftruncate";
    case Call::kFallocate:
      return "fallocate";
    case Call::kLseek:
      return "lseek";
    case Call::kFlistxattr:
      return "flistxattr";
    case Call::kFgetxattr:
      return "fgetxattr";
    case Call::kFsetxattr:
      return "fsetxattr";
    case Call::kFremovexattr:
      return "fremovexattr";
    case Call::kGetpid:
      return "getpid";
    case Call::kKill:
      return "kill";
    case Call::kPoll:
      return "poll";
    case Call::kCount:
      break;
  }
  return "?";
}

}  // namespace zorbelin::sys
