#include <io.h>

#include <cstdio>

#include "dosutil/tool_host.h"

namespace zorbelin {

// Windows has no file size limit signal.
void PrepareToolHost() {}

bool StandardOutputIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

}  // namespace zorbelin
