// The host's own way of asking a program for its usage, beside --help, and what the usage says
// of the host.
#pragma once

namespace zorbelin {

// True for "/?" on Windows, the switch its programs answer with their usage. Elsewhere false
// for every argument: "/?" is a path there (a file named "?" in the root directory).
[[nodiscard]] bool IsHostHelpSwitch(const char* argument);

// The usage text's lines on where the messages go on this host (a log on Linux may be the
// journal; Windows has none), each line ending in '\n'.
[[nodiscard]] const char* HostConsoleHelp();

}  // namespace zorbelin
