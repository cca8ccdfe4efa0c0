// The host's own way of asking a program for its usage, beside --help.
#pragma once

namespace zorbelin {

// True for "/?" on Windows, the switch its programs answer with their usage. Elsewhere false
// for every argument: "/?" is a path there (a file named "?" in the root directory).
[[nodiscard]] bool IsHostHelpSwitch(const char* argument);

}  // namespace zorbelin
