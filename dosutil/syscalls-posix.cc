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
    case Call::kLstat:
      return "newfstatat";
    case Call::kReadlink:
      return "readlink";
    case Call::kAccess:
      return "access";
    case Call::kMkostemp:
      return "openat";
    case Call::kUmask:
      return "umask";
    case Call::kFchmod:
      return "fchmod";
    case Call::kGeteuid:
      return "geteuid";
    case Call::kGetegid:
      return "getegid";
    case Call::kFchown:
      return "fchown";
    case Call::kRename:
      return "rename";
    case Call::kUnlink:
      return "unlink";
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
    case Call::kLstat:
      return "lstat";
    case Call::kReadlink:
      return "readlink";
    case Call::kAccess:
      return "access";
    case Call::kMkostemp:
      return "mkostemp";
    case Call::kUmask:
      return "umask";
    case Call::kFchmod:
      return "fchmod";
    case Call::kGeteuid:
      return "geteuid";
    case Call::kGetegid:
      return "getegid";
    case Call::kFchown:
      return "fchown";
    case Call::kRename:
      return "rename";
    case Call::kUnlink:
      return "unlink";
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
    case Call::kCount:
      break;
  }
  return "?";
}

}  // namespace zorbelin::sys
