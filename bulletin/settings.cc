#include "bulletin/settings.h"

#include "dosutil/file_name.h"
#include "dosutil/text_file.h"

namespace zorbelin {

Stop ReadSettings(Platform& platform, RunState& state) {
  unsigned char buffer[kSettingsBufferSize];
  TextFileReader file(platform, buffer, sizeof buffer);
  if (Stop s = Checked(file.Open(ZeroTerminatedName(state.SettingsFileName).CStr()),
                       site::kSettingsOpen))
    return s;
  bool trusted = true;
  if (Stop s = Checked(platform.NamesOfFileTrusted(file.Handle(), trusted), site::kSettingsOpen))
    return s;
  state.NamesConfined = !trusted;
  struct Line {
    SettingText& value;
    OpSite site;
  };
  const Line lines[] = {{state.TitlePrefix, site::kSettingsReadPrefix},
                        {state.WeekFileName, site::kSettingsReadWeekName},
                        {state.MonthFileName, site::kSettingsReadMonthName}};
  for (const Line& line : lines) {
    Text<kMaxTextLength> text;
    if (Stop s = Checked(file.ReadLine(text, kSettingMaxLength), line.site)) return s;
    line.value = text;
  }
  return Checked(file.Close(), site::kSettingsClose);
}

}  // namespace zorbelin
