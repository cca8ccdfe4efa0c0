// The settings file ZORBELIN.DAT: up to three lines, each at most 32 characters, taken exactly
// as they stand (line 1 title prefix, line 2 week bulletin name, line 3 month bulletin name).
// A missing line reads as empty; lines after the third are never read.
#pragma once

#include "bulletin/run_state.h"
#include "stop/stop.h"

namespace zorbelin {

class Platform;

inline constexpr int kSettingsBufferSize = 1024;
inline constexpr int kSettingMaxLength = 32;

// Reads the three lines of SettingsFileName into TitlePrefix, WeekFileName and MonthFileName,
// and sets NamesConfined when the host does not trust the file's writer with the run's reach.
[[nodiscard]] Stop ReadSettings(Platform& platform, RunState& state);

}  // namespace zorbelin
