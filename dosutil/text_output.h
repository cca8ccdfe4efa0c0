// The hosts' own writing of code page 437 text on standard output, behind
// Platform::StandardOutputWriteText: included only by the platform files.
#pragma once

#include <cstddef>

namespace zorbelin {

// Writes code page 437 text, with '\n' for each line end, on standard output in the character
// set the host shows text in, and flushes it. POSIX: UTF-8 when the locale's codeset is UTF-8
// (LC_CTYPE from the environment), the bytes unchanged otherwise; '\n' stays. Windows: on a
// console as its characters (WriteConsoleW), elsewhere in the console's output code page
// (the OEM code page without a console), a character it lacks as Windows's nearest or '?';
// '\n' becomes CR LF.
// False, with errno set where the C library sets it, when it cannot all be written.
[[nodiscard]] bool HostWriteCp437ToStandardOutput(const unsigned char* bytes, std::size_t count);

}  // namespace zorbelin
