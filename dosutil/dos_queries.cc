#include "dosutil/dos_queries.h"

#include "dosutil/file_name.h"
#include "dosutil/platform.h"

namespace zorbelin {

IOResultHookFn IOResultHook = nullptr;

void InitDosUtil() { IOResultHook = nullptr; }

bool FileExists(Platform& platform, const FileName& name) {
  if (name.Empty()) return false;
  return FileExists(platform, ZeroTerminatedName(name).CStr());
}

bool FileExists(Platform& platform, const char* name) {
  if (name == nullptr) return false;
  uint16_t attributes = 0;
  if (!platform.QueryFileAttributes(name, attributes)) return false;
  // No I/O error code is ever left pending: every file operation is tested at once and the
  // first failure ends the run. Only a hook can report one.
  const int16_t pending = IOResultHook != nullptr ? IOResultHook() : 0;
  if (pending != 0) return false;
  return (attributes & (kAttrDirectory | kAttrVolumeLabel | kAttrDevice)) == 0;
}

uint16_t DosVersion(Platform& platform) { return platform.GetDosVersion(); }

}  // namespace zorbelin
