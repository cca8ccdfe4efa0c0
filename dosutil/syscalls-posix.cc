#include "dosutil/syscalls-posix.h"

namespace zorbelin::sys {

namespace detail {
FaultHook g_faultHook = nullptr;
}  // namespace detail

void SetFaultHook(FaultHook hook) { detail::g_faultHook = hook; }

const char* CallName(Call call) {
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
    case Call::kFsync:
      return "fsync";
    case Call::kFtruncate:
      return "ftruncate";
    case Call::kFallocate:
      return "fallocate";
    case Call::kLseek:
      return "lseek";
    case Call::kFcntl:
      return "fcntl";
    case Call::kFchown:
      return "fchown";
    case Call::kFchmod:
      return "fchmod";
    case Call::kFlistxattr:
      return "flistxattr";
    case Call::kFgetxattr:
      return "fgetxattr";
    case Call::kFsetxattr:
      return "fsetxattr";
    case Call::kFremovexattr:
      return "fremovexattr";
    case Call::kGeteuid:
      return "geteuid";
    case Call::kGetpid:
      return "getpid";
    case Call::kSigaction:
      return "rt_sigaction";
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
