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
    case Call::kPread:
      return "pread64";
    case Call::kFlock:
      return "flock";
    case Call::kCount:
      break;
  }
  return "?";
}

}  // namespace zorbelin::sys
