// What the tools (zorbelin-users) need of the host beyond the C++ library.
#pragma once

namespace zorbelin {

// Called first in a tool's main: a file size limit then makes a write fail with an error that
// the tool reports, instead of ending the program with a signal.
void PrepareToolHost();

// True when standard output is a terminal (a console window on Windows), where text from the
// outside is shown with its control characters replaced.
[[nodiscard]] bool StandardOutputIsTerminal();

}  // namespace zorbelin
