// The plain-words line of the I/O failure stop, shown on the console just before the report
// goes to standard output: "Cannot create ZORBELIN.MON: a directory stands there (access
// denied)." It is made from the stop alone: the file and the step it carries say which file
// and what was being done, the code why; the run's state tells the rest of a reason of the
// run's own (a settings line too long, a name kept inside the run's directory).
#pragma once

#include "bulletin/run_settings.h"
#include "bulletin/run_source.h"
#include "stop/stop.h"
#include "textutil/counted_text.h"

namespace zorbelin {

class Platform;

// The line, with its line end, for an I/O failure stop; the empty text for any other end and
// for a failed console write (the console is what failed). The host is asked only about the
// failed file's kind (a directory standing where a file was wanted).
[[nodiscard]] Text<kMaxTextLength> FailureLine(Platform& platform, const RunSettings& settings,
                                               const RunSource& source, const Stop& stop);

}  // namespace zorbelin
