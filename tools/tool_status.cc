/*
 * Writes the one-line failure reports, each returning kToolIoError so that a caller can report and
 * leave in one return statement. Cannot words a C library error, while CannotUse and CannotStop
 * take their reason from FailureReason and meet in CannotStep, which writes the line.
 */
#include "tools/tool_status.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "dosutil/dos_queries.h"
#include "dosutil/platform.h"
#include "stop/failure_words.h"
#include "tools/message_text.h"

namespace zorbelin {

int ErrnoOfDosError(DosError code) {
  switch (code) {
    case kFileNotFound:
    case kPathNotFound:
      return ENOENT;
    case kTooManyOpenFiles:
      return EMFILE;
    case kAccessDenied:
      return EACCES;
    case kSharingViolation:
    case kLockViolation:
      return EBUSY;
    case kDiskFull:
      return ENOSPC;
    case kWriteProtected:
      return EROFS;
    // Other codes become EIO, never 0, so that Cannot has the C library's words for them instead
    // of "failed".
    default:
      return EIO;
  }
}

int Cannot(std::ostream& err, const char* what, const std::string& name, int error) {
  err << "zorbelin-users: cannot " << what << ' ' << Escaped(name) << ": "
      << (error != 0 ? std::strerror(error) : "failed") << '\n';
  return kToolIoError;
}

int CannotUse(FileRole& host, std::ostream& err, FileStep step, const std::string& name,
              DosError code) {
  // A directory where a file is to be opened is no file, as zorbelin finds a database there.
  uint16_t attributes = 0;
  // Asked only for a failed open; when the query fails too, code stays as the caller gave it.
  if (step == FileStep::kOpen && host.QueryFileAttributes(name.c_str(), attributes) &&
      (attributes & kAttrDirectory) != 0)
    code = MissingFileError(host, name.c_str());
  return CannotStep(err, step, name, FailureReason(host, code, name.c_str(), nullptr).View());
}

int CannotStep(std::ostream& err, FileStep step, std::string_view file, std::string_view reason) {
  const char* verb = StepVerb(step);
  err << "zorbelin-users: Cannot " << (verb != nullptr ? verb : "use") << ' ' << EscapedPath(file)
      << ": " << reason << ".\n";
  return kToolIoError;
}

int CannotStop(FileRole& host, std::ostream& err, const Stop& stop, const char* format) {
  // An empty name replaces null, because CannotStep takes a string_view, which must not be built
  // from a null pointer.
  const char* file = stop.file != nullptr ? stop.file : "";
  return CannotStep(err, stop.step, file, FailureReason(host, stop.code, file, format).View());
}

}  // namespace zorbelin
