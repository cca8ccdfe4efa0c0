/*
 * Decides whether a name is an ordinary file from the host's attributes and a pending I/O code,
 * taken from the hook if one is set, else from a variable here.
 */
#include "dosutil/file_exists.h"

#include "dosutil/file_name.h"
#include "dosutil/platform.h"

namespace zorbelin {

IOResultHookFn IOResultHook = nullptr;

namespace {
int16_t g_pendingIOResult = 0;
}  // namespace

void InitDosUtil() { IOResultHook = nullptr; }

// Reading clears the code, so one stored code fails at most one FileExists call.
int16_t TakePendingIOResult() {
  const int16_t code = g_pendingIOResult;
  g_pendingIOResult = 0;
  return code;
}

void SetPendingIOResult(int16_t code) { g_pendingIOResult = code; }

bool FileExists(Platform& platform, const FileName& name) {
  if (name.Empty()) return false;
  uint16_t attributes = 0;
  if (!platform.QueryFileAttributes(ZeroTerminatedName(name).CStr(), attributes)) return false;
  // Asked only after the query succeeds, so a failed query leaves a stored code pending.
  const int16_t pending = IOResultHook != nullptr ? IOResultHook() : TakePendingIOResult();
  if (pending != 0) return false;
  return (attributes & (kAttrDirectory | kAttrVolumeLabel | kAttrDevice)) == 0;
}

uint16_t DosVersion(Platform& platform) { return platform.GetDosVersion(); }

}  // namespace zorbelin
