// What the tools (zorbelin-users) need of the host beyond the C++ library.
#pragma once

#include <cstddef>

namespace zorbelin {

// Called first in a tool's main: a file size limit then makes a write fail with an error that
// the tool reports, instead of ending the program with a signal.
void PrepareToolHost();

// Writes code page 437 text, with '\n' for each line end, on standard output in the character
// set the host shows text in, and flushes it. POSIX: UTF-8 when the locale's codeset is UTF-8
// (LC_CTYPE from the environment), the bytes unchanged otherwise; '\n' stays. Windows: on a
// console as its characters (WriteConsoleW), elsewhere in the console's output code page
// (the OEM code page without a console), a character it lacks as Windows's nearest or '?';
// '\n' becomes CR LF.
// False, with errno set where the C library sets it, when it cannot all be written.
[[nodiscard]] bool WriteCp437ToStandardOutput(const unsigned char* bytes, std::size_t count);

// True when standard output is a terminal (a console window on Windows), where text from the
// outside is shown with its control characters replaced.
[[nodiscard]] bool StandardOutputIsTerminal();

}  // namespace zorbelin
