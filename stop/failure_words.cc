/*
 * Turns a failed file operation into the words of a message: one function gives the verb for the
 * step, the other the reason for the code. The reason comes from a constant table, searched by
 * code, whose rows may hold other words for a directory or a device found at the path.
 * FailureReason asks the host for the attributes first, lets the table choose the words, and then
 * formats them into a bounded text. No state is kept between calls.
 */
#include "stop/failure_words.h"

#include <cstdio>

#include "dosutil/file_role.h"

namespace zorbelin {

namespace {

// Each code's reason, and where a directory or a device standing in the file's place explains
// the code better, the words for that. "%s" stands for the format a file should have had.
struct Reason {
  DosError code;
  const char* words;
  const char* onDirectory;  // nullptr: as words
  const char* onDevice;     // nullptr: as words
};
constexpr Reason kReasons[] = {
    {kFileNotFound, "file not found", "a directory stands there, no file (file not found)",
     "a device stands there, no file (file not found)"},
    {kPathNotFound, "a directory on its path is missing (path not found)", nullptr, nullptr},
    {kTooManyOpenFiles, "too many open files", nullptr, nullptr},
    {kAccessDenied, "access denied", "a directory stands there (access denied)", nullptr},
    {kInvalidHandle, "invalid handle", nullptr, nullptr},
    {kInvalidFormat, "it is no %s (not of the format named)", nullptr, nullptr},
    {kInvalidData, "the database is damaged (invalid data)", nullptr, nullptr},
    {kSharingViolation, "another program kept it busy (sharing violation)", nullptr, nullptr},
    {kLockViolation, "a lock could not be had (lock violation)", nullptr, nullptr},
    {kModuleNotFound, "the SQLite library is missing or unusable (module not found)", nullptr,
     nullptr},
    {kShortRead, "it ends inside a record (short read)", nullptr, nullptr},
    {kDiskFull, "the disk is full", nullptr, nullptr},
    {kWriteProtected, "the disk is write-protected", nullptr, nullptr},
    {kDriveNotReady, "the drive is not ready", nullptr, nullptr},
    {kWriteFault, "write fault", nullptr, nullptr},
    {kReadFault, "read fault", nullptr, nullptr},
    {kGeneralFailure, "general failure", nullptr, nullptr},
};

// A directory is tested before a device, and a null alternative falls through to the general
// words: kAccessDenied on a device gives "access denied".
const char* ReasonWords(DosError code, bool directory, bool device) {
  for (const Reason& r : kReasons) {
    if (r.code != code) continue;
    if (directory && r.onDirectory != nullptr) return r.onDirectory;
    if (device && r.onDevice != nullptr) return r.onDevice;
    return r.words;
  }
  // Null tells FailureReason to print the code's number instead.
  return nullptr;
}

}  // namespace

const char* StepVerb(FileStep step) {
  // There is no default label, so a compiler that checks enum switches can report a step added
  // without a verb.
  switch (step) {
    case FileStep::kNone:
      break;
    case FileStep::kOpen:
      return "open";
    case FileStep::kRead:
      return "read";
    case FileStep::kCreate:
      return "create";
    case FileStep::kMakeRoom:
      return "make room for";
    case FileStep::kWrite:
      return "write";
    case FileStep::kSave:
      return "save";
    case FileStep::kClose:
      return "close";
    case FileStep::kPutInPlace:
      return "put in place";
    case FileStep::kUse:
      return "use";
    case FileStep::kLock:
      return "lock";
    case FileStep::kUnlock:
      return "unlock";
  }
  return nullptr;
}

Text<kMaxTextLength> FailureReason(FileRole& host, DosError code, const char* file,
                                   const char* format) {
  uint16_t attributes = 0;
  // The host is queried for these two codes only. Alternative words in another row take effect
  // only once its code is added here.
  const bool known = (code == kFileNotFound || code == kAccessDenied) &&
                     host.QueryFileAttributes(file, attributes);
  const char* words = ReasonWords(code, known && (attributes & kAttrDirectory) != 0,
                                  known && (attributes & kAttrDevice) != 0);
  char text[kMaxTextLength + 1];
  // The table's words serve as the format string. Rows without "%s" ignore the extra argument, and
  // a literal percent sign in a row must be doubled.
  if (words != nullptr)
    std::snprintf(text, sizeof text, words,
                  format != nullptr ? format : "file of the format named");
  else
    std::snprintf(text, sizeof text, "DOS error %u", static_cast<unsigned>(code));
  return Text<kMaxTextLength>(text);
}

}  // namespace zorbelin
