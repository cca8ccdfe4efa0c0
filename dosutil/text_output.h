// The hosts' own rules for text on a terminal and on standard output, behind
// OutputRole::StandardOutputWriteText and the Terminal answers: included only by the platform
// files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorbelin {

// POSIX: the character set the locale names (LC_ALL, LC_CTYPE or LANG, as the C library reads
// them), asked once without changing the program's own locale: kUnnamed for C and POSIX and
// for a locale that is not installed (the C library cannot load it).
enum class LocaleCharset : uint8_t { kUtf8, kEightBit, kUnnamed };
[[nodiscard]] LocaleCharset HostLocaleCharset();

// Windows: writes code page 437 text, with '\n' for each line end, on standard output: on a
// console as its characters (WriteConsoleW), elsewhere in the console's output code page (the
// OEM code page without a console), a character it lacks as Windows's nearest or '?'; '\n'
// becomes CR LF. False, with errno set where the C library sets it, when it cannot all be
// written.
[[nodiscard]] bool HostWriteCp437ToStandardOutput(const unsigned char* bytes, std::size_t count);

}  // namespace zorbelin
