/*
 * Ignoring SIGXFSZ lets an oversized write return EFBIG; isatty checks standard output.
 */
#include <signal.h>
#include <unistd.h>

#include "dosutil/tool_host.h"

namespace zorbelin {

void PrepareToolHost() { signal(SIGXFSZ, SIG_IGN); }

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace zorbelin
