// The run's settings: the title prefix and the names of the files it reads and writes, as
// ZORBELIN.DAT and the defaults give them. Every member starts as zeros, so that the program's
// one instance needs neither bytes in the file nor code to set it up.
#pragma once

#include <cstdint>

#include "dosutil/file_name.h"
#include "textutil/counted_text.h"

namespace zorbelin {

using SettingText = Text<32>;
// A file name of the settings as the host takes it: no longer than the line it was read from.
using SettingFileName = HostFileNameOf<SettingText::kMax>;

struct RunSettings {
  SettingText TitlePrefix;
  // The names as the host takes them, converted once when they are set, so that every step
  // opens, creates and names the same file.
  SettingFileName SettingsFileName;
  SettingFileName UserFileName;
  SettingFileName WeekFileName;
  SettingFileName MonthFileName;

  // The settings line that stopped the run, for its message: the line's number (0 while none
  // did) and its length without what a file name drops at its end, 0 when it ran past what
  // is read.
  struct {
    uint8_t line = 0;
    uint32_t length = 0;
  } settingsLineTooLong;

  // The bulletins' names come from a settings file whose writer the host does not trust with
  // the run's reach: they must stay inside the run's directory (see StaysInRunDirectory).
  bool namesConfined = false;
};

}  // namespace zorbelin
