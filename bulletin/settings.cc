#include "bulletin/settings.h"

#include <cstdio>

#include "bulletin/console_out.h"
#include "dosutil/file_name.h"
#include "dosutil/text_file.h"
#include "textutil/cp437.h"

namespace zorbelin {

namespace {

using Line = Text<kMaxTextLength>;

// What an editor that saves UTF-8 may put at the start of the file.
constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

bool StartsWithByteOrderMark(const Line& line) {
  if (line.Length() < 3) return false;
  for (int i = 0; i < 3; ++i)
    if (line[i] != kByteOrderMark[i]) return false;
  return true;
}

// The title prefix of line 1, and what did not fit in it as it stood.
struct Prefix {
  SettingText text;
  bool cut = false;
  int unmapped = 0;  // characters of a UTF-8 file that became '?'
};

Prefix TakePrefix(const Line& line, const LineRead& read) {
  Prefix p;
  if (!StartsWithByteOrderMark(line)) {
    p.text = line;
    p.cut = read.length > kSettingMaxLength;
    return p;
  }
  const TextView bytes = TextView(line).From(3);
  const auto count = static_cast<std::size_t>(bytes.Length());
  std::size_t at = 0;
  while (at < count && !p.text.Full()) {
    char32_t codePoint = 0;
    const int byte =
        DecodeUtf8(bytes.Data(), count, at, codePoint) ? Cp437OfCodePoint(codePoint) : -1;
    if (byte < 0) ++p.unmapped;
    p.text.Append(byte < 0 ? static_cast<unsigned char>('?') : static_cast<unsigned char>(byte));
  }
  // Bytes past the 255 the line keeps are a cut too; those 255 hold 63 characters or more, so
  // the 32 taken are whole.
  p.cut = at < count || read.length > static_cast<uint32_t>(kMaxTextLength);
  return p;
}

Stop SayPrefixNotes(Platform& platform, const Prefix& prefix) {
  if (prefix.cut) {
    if (Stop s = Say(platform,
                     Line("Note: line 1 of ZORBELIN.DAT is longer than a title prefix; the "
                          "titles keep its first 32 characters.\r\n"),
                     site::kSettingsPrefixCut))
      return s;
  }
  if (prefix.unmapped == 0) return {};
  char note[160];
  std::snprintf(note, sizeof note,
                "Note: ZORBELIN.DAT is UTF-8, and its title prefix shows %d character%s that "
                "code page 437 lacks (or bytes that are no UTF-8) as '?'.\r\n",
                prefix.unmapped, prefix.unmapped == 1 ? "" : "s");
  return Say(platform, Line(note), site::kSettingsPrefixUnmapped);
}

}  // namespace

Stop ReadSettings(Platform& platform, RunSettings& settings) {
  settings.settingsLineTooLong = {};
  unsigned char buffer[kSettingsBufferSize];
  TextFileReader file(platform, buffer, sizeof buffer, kSettingsReadLimit);
  const char* name = settings.SettingsFileName.CStr();
  if (Stop s = Checked(file.Open(name), site::kSettingsOpen, FileStep::kOpen, name)) return s;
  // The names of a file whose writer the host does not trust with the run's reach must stay
  // inside the run's directory.
  bool trusted = true;
  if (Stop s = Checked(platform.NamesOfFileTrusted(name, file.Handle(), trusted),
                       site::kSettingsOpen, FileStep::kOpen, name))
    return s;
  settings.namesConfined = !trusted;

  Line text;
  LineRead read;
  if (Stop s = Checked(file.ReadLine(text, kMaxTextLength, read), site::kSettingsReadPrefix,
                       FileStep::kRead, name))
    return s;
  const Prefix prefix = TakePrefix(text, read);
  settings.TitlePrefix = prefix.text;
  if (read.cut) settings.settingsLineTooLong = {1, 0};

  struct NameLine {
    SettingFileName& value;
    OpSite site;
  };
  const NameLine names[] = {{settings.WeekFileName, site::kSettingsReadWeekName},
                            {settings.MonthFileName, site::kSettingsReadMonthName}};
  for (int i = 0; i < 2 && settings.settingsLineTooLong.line == 0; ++i) {
    if (Stop s = Checked(file.ReadLine(text, kMaxTextLength, read), names[i].site, FileStep::kRead,
                         name))
      return s;
    // Counted without the end that DOS never saw, so that a blank after a name of 32 is no
    // mistake.
    if (read.cut || read.nameLength > kSettingMaxLength) {
      settings.settingsLineTooLong = {static_cast<uint8_t>(i + 2), read.cut ? 0 : read.nameLength};
      break;
    }
    // A line that names no file leaves the default; any other is taken as the host takes it,
    // even where that is no name at all (a NUL byte first).
    if (read.nameLength != 0)
      names[i].value = SettingFileName(text.First(static_cast<int>(read.nameLength)));
  }
  if (Stop s = Checked(file.Close(), site::kSettingsClose, FileStep::kClose, name)) return s;

  if (settings.settingsLineTooLong.line != 1) {
    if (Stop s = SayPrefixNotes(platform, prefix)) return s;
  }
  if (settings.settingsLineTooLong.line != 0)
    return Checked(kInvalidData, site::kSettingsLineTooLong, FileStep::kUse, name);
  return {};
}

}  // namespace zorbelin
