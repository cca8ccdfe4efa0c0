/*
 * Keeps the single fault hook that the inline wrappers consult, and finds a call's names in a
 * table expanded from the same rows as the kinds.
 */
#include "dosutil/syscalls-posix.h"

#include <iterator>

namespace zorbelin::sys {

namespace detail {
FaultHook g_faultHook = nullptr;
}  // namespace detail

// Null removes the hook; the pointer is process-wide and unsynchronised.
void SetFaultHook(FaultHook hook) { detail::g_faultHook = hook; }

namespace {

// Each kind's two names, in the order of the kinds.
struct CallNames {
  const char* strace;
  const char* function;
};
#define ZORBELIN_CALL_NAMES(kind, strace, function, ...) {strace, function},
constexpr CallNames kNames[] = {ZORBELIN_SYSTEM_CALLS(ZORBELIN_CALL_NAMES)};
#undef ZORBELIN_CALL_NAMES

const CallNames* NamesOf(Call call) {
  const auto k = static_cast<std::size_t>(call);
  // Call::kCount equals the table's size, so it gives null and both callers answer "?".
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
