// The settings file ZORBELIN.DAT: up to three lines (line 1 title prefix, line 2 week bulletin
// name, line 3 month bulletin name), each at most 32 characters. A missing line reads as empty;
// lines after the third are never read, and neither is anything past the file's first
// kSettingsReadLimit bytes.
//
// The prefix is taken as it stands, blanks and all, and a longer one is cut to 32 with a note
// on the console. A file that starts with a UTF-8 byte order mark is UTF-8: the mark is no
// part of the prefix, which is converted to code page 437 ('?' for a character the code page
// lacks, with a note). The file names are bytes in either kind of file, as the host takes
// them, without the blanks (on Windows also the periods) at their end, which DOS and Windows
// drop; a name longer than 32 characters even so, or a line that does not end within the
// bytes read, stops the run before anything is written (code 13): a cut name would be a
// bulletin written to the wrong file.
#pragma once

#include "bulletin/run_settings.h"
#include "stop/stop.h"

namespace zorbelin {

class Platform;

inline constexpr int kSettingsBufferSize = 1024;
inline constexpr int kSettingMaxLength = 32;
// Three lines of 32 characters need far less; a line of any length costs no more.
inline constexpr int kSettingsReadLimit = 4 * kSettingsBufferSize;

// Reads the three lines of SettingsFileName into TitlePrefix, WeekFileName and MonthFileName
// (the names as the host takes them; an empty line leaves the name as it was), says on the
// console what became of a prefix that did not fit as it stood, and sets namesConfined when the
// host does not trust the file's writer with the run's reach. A line that does not fit is the
// stop at site::kSettingsLineTooLong, with settingsLineTooLong set.
[[nodiscard]] Stop ReadSettings(Platform& platform, RunSettings& settings);

}  // namespace zorbelin
