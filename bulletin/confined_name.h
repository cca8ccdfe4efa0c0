// Whether a bulletin name from a settings file that the host does not trust with the run's
// reach stays where its writer could go: inside the directory the run started in.
#pragma once

namespace zorbelin {

// True when name is relative (no leading slash or backslash, no drive letter) and no ".."
// climbs above the directory it starts from; both slashes count as separators, as DOS has it.
[[nodiscard]] bool StaysInRunDirectory(const char* name);

}  // namespace zorbelin
