// An INI text read entry by entry: libinih on Linux, loaded when a text is first parsed. The
// Windows build has no such library (none is packaged for MinGW), so there the text is never
// parsed and --board does not recognise a board by an INI file.
#pragma once

namespace zorbelin {

// Called for each key = value in file order, with its section ("" before the first one);
// return nonzero to go on.
using IniEntry = int (*)(void* user, const char* section, const char* key, const char* value);

// No INI reader in this build.
inline constexpr int kNoIniReader = -1;
// The INI library this build loads (libinih.so.1) is missing or unusable.
inline constexpr int kNoIniLibrary = -2;

// Reads the NUL-ended text: 0 when every line parses, else the number of the first line that
// does not, kNoIniReader or kNoIniLibrary. Reads no file and keeps nothing; its line buffer is on
// the stack.
[[nodiscard]] int ParseIniText(const char* text, IniEntry entry, void* user);

}  // namespace zorbelin
