/*
 * Sorts an errno value into a DOS code with one switch. Two cases need more than the number:
 * ENOENT asks the host about the name's directory part, and EIO looks at the context.
 */
#include "dosutil/error_map-posix.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "dosutil/syscalls-posix.h"

namespace zorbelin {

namespace {

// True when the directory that would hold name exists and is a directory.
bool DirectoryPartExists(const char* name) {
  const char* slash = std::strrchr(name, '/');
  if (slash == nullptr) return true;  // the current directory
  char dir[4096];
  // For "logs/day.txt" the length is 4 and dir becomes "logs".
  std::size_t len = static_cast<std::size_t>(slash - name);
  if (len == 0) len = 1;  // "/name": the root
  // A directory part that does not fit with its NUL counts as missing, so ENOENT then becomes
  // kPathNotFound.
  if (len >= sizeof dir) return false;
  std::memcpy(dir, name, len);
  dir[len] = '\0';
  struct stat st;
  return sys::Stat(dir, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

DosError DosErrorFromErrno(int err, const char* name, IoContext context) {
  switch (err) {
    // The stat made here may overwrite errno; err is a copy and stays valid.
    case ENOENT:
      return name == nullptr || DirectoryPartExists(name) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case EROFS:
      return kWriteProtected;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return kDriveNotReady;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EIO:
      return context == IoContext::kWrite  ? kWriteFault
             : context == IoContext::kRead ? kReadFault
                                           : kGeneralFailure;
    default:
      return kGeneralFailure;
  }
}

}  // namespace zorbelin
