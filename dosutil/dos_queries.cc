#include "dosutil/dos_queries.h"

#include <cstring>

#include "dosutil/clock_role.h"
#include "dosutil/file_name.h"
#include "dosutil/file_role.h"

namespace zorbelin {

IOResultHookFn IOResultHook = nullptr;

void InitDosUtil() { IOResultHook = nullptr; }

bool FileExists(FileRole& platform, const FileName& name) {
  if (name.Empty()) return false;
  return FileExists(platform, ZeroTerminatedName(name).CStr());
}

bool FileExists(FileRole& platform, const char* name) {
  if (name == nullptr) return false;
  uint16_t attributes = 0;
  if (!platform.QueryFileAttributes(name, attributes)) return false;
  // No I/O error code is ever left pending: every file operation is tested at once and the
  // first failure ends the run. Only a hook can report one.
  const int16_t pending = IOResultHook != nullptr ? IOResultHook() : 0;
  if (pending != 0) return false;
  return (attributes & (kAttrDirectory | kAttrVolumeLabel | kAttrDevice)) == 0;
}

DosError MissingFileError(FileRole& platform, const char* name) {
  // The directory part runs to the last separator; a drive's colon ends one too.
  std::size_t end = 0;
  for (std::size_t i = 0; name[i] != '\0'; ++i) {
    if (name[i] == '/' || name[i] == '\\' || name[i] == ':') end = i + 1;
  }
  if (end == 0 || end >= kMaxPathLength) return kFileNotFound;  // the current directory
  // Separators after a directory's name are dropped, those of a root or a drive's are kept.
  std::size_t keep = end;
  while (keep > 1 && (name[keep - 1] == '/' || name[keep - 1] == '\\') && name[keep - 2] != ':' &&
         name[keep - 2] != '/' && name[keep - 2] != '\\')
    --keep;
  char directory[kMaxPathLength];
  std::memcpy(directory, name, keep);
  directory[keep] = '\0';
  uint16_t attributes = 0;
  if (!platform.QueryFileAttributes(directory, attributes) || (attributes & kAttrDirectory) == 0)
    return kPathNotFound;
  return kFileNotFound;
}

uint16_t DosVersion(ClockRole& platform) { return platform.GetDosVersion(); }

}  // namespace zorbelin
