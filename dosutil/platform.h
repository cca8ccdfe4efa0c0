// The one host, in the roles its callers take: the console (console_role.h), the files a
// reader opens (file_role.h), the replacements a writer makes (replacement_role.h), the clock
// (clock_role.h), the two together that a board's reader takes (reading_role.h) and the
// standard streams (output_role.h). A caller takes the narrowest role
// it uses, and a test host may stand in for one role alone; Platform is all of them, for the
// real hosts and for what needs them all (a whole run). main() uses the real implementation
// (HostPlatform()), the tools theirs (HostFilePlatform()); tests run the whole program against
// an in-memory one, or against a POSIX host made for the run (platform-posix.h). Every
// operation that can fail returns a DosError (kNoError on success), already mapped from the
// host's own error numbers.
#pragma once

#include "dosutil/console_role.h"
#include "dosutil/output_role.h"
#include "dosutil/reading_role.h"
#include "dosutil/replacement_role.h"

namespace zorbelin {

// The files come first: a record walk's reads, the calls a run makes most, then need no
// adjustment of the object on their way to the host.
class Platform : public ReadingRole, public ConsoleRole, public ReplacementRole, public OutputRole {
 public:
  // One Close for the files read and the replacements written: the host's handles are one.
  DosError Close(FileHandle handle) override = 0;
};

// The real host's implementation (POSIX or Windows, chosen by the build), for zorbelin's run.
Platform& HostPlatform();
// The same host for the tools (zorbelin-users) and for tests of the host's files: no console
// is taken over and no break or hang-up is handled; on POSIX a file over its size limit is a
// write error, not the end of the process.
Platform& HostFilePlatform();
// Standard output and standard error alone, for what zorbelin answers before a run starts
// (help, version, a wrong command line): nothing of the process is set up or touched.
OutputRole& HostStandardStreams();

}  // namespace zorbelin
