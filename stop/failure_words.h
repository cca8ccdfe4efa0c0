// The plain words of a failed file operation, one table for both programs: zorbelin's failure
// line and zorbelin-users' messages say "Cannot VERB FILE: REASON." alike.
#pragma once

#include "dosutil/dos_error.h"
#include "stop/stop.h"
#include "textutil/counted_text.h"

namespace zorbelin {

class FileRole;

// The verb of a step ("open", "put in place"); nullptr for kNone.
[[nodiscard]] const char* StepVerb(FileStep step);

// Why an operation on file failed: the code's reason in plain words, with the DOS name of the
// code in brackets where it adds to them, or "DOS error N" for a code of no words. For a file
// not found or access denied the host is asked whether a directory or a device stands at file,
// which explains the code better. A code 11 names format, the format the file should have had
// (nullptr: "file of the format named").
[[nodiscard]] Text<kMaxTextLength> FailureReason(FileRole& host, DosError code, const char* file,
                                                 const char* format);

}  // namespace zorbelin
