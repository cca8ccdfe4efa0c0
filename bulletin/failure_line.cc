#include "bulletin/failure_line.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "boards/board_find.h"
#include "boards/board_formats.h"
#include "bulletin/confined_name.h"
#include "bulletin/console_out.h"
#include "bulletin/settings.h"
#include "dosutil/platform.h"
#include "stop/failure_words.h"

namespace zorbelin {

namespace {

using Line = Text<kMaxTextLength>;

// What the failed operation did, and to which file.
struct Failed {
  FileStep step = FileStep::kNone;  // kNone: no line
  const char* format = nullptr;     // the format a code 11 names
  bool confined = false;            // a bulletin name kept inside the run's directory
  bool outsideBoard = false;        // a board's configuration naming a place outside its directory
  char name[kMaxPathLength] = {};
};

void SetName(Failed& f, const char* name) {
  std::size_t n = 0;
  for (; name[n] != '\0' && n + 1 < sizeof f.name; ++n) f.name[n] = name[n];
  f.name[n] = '\0';
}

// What the stop carries: the file and the step. The format a code 11 names is the reader's,
// of the database the run reads.
Failed FromStop(const RunSettings& settings, const RunSource& source, const Stop& stop) {
  Failed f;
  // The console is what failed (or a stop names no file): no line.
  if (stop.file == nullptr || stop.file == kConsoleName) return f;
  SetName(f, stop.file);
  f.step = stop.step;
  f.format = RowOf(source.database.format).formatName;
  f.confined =
      stop.step == FileStep::kCreate && settings.namesConfined && !StaysInRunDirectory(f.name);
  f.outsideBoard = stop.site == site::kBoardOutsideDirectory;
  return f;
}

// A settings line that does not fit: which line, and how long it is.
void AppendSettingsLineReason(Line& line, const RunSettings& settings) {
  char text[120];
  const auto& tooLong = settings.settingsLineTooLong;
  if (tooLong.length == 0)
    std::snprintf(text, sizeof text,
                  "line %u does not end within the file's first %d bytes (invalid data)",
                  unsigned{tooLong.line}, kSettingsReadLimit);
  else
    std::snprintf(text, sizeof text,
                  "line %u is a file name of %lu characters, longer than the %d kept (invalid "
                  "data)",
                  unsigned{tooLong.line}, static_cast<unsigned long>(tooLong.length),
                  kSettingMaxLength);
  line.Append(text);
}

}  // namespace

Line FailureLine(Platform& platform, const RunSettings& settings, const RunSource& source,
                 const Stop& stop) {
  if (stop.kind != Stop::Kind::kIoFailure) return {};
  if ((stop.code == kNoBoardFound && stop.site.segment == site::kBoardNotFound.segment) ||
      stop.site == site::kBoardNoDirectory) {
    // --board's own line: what was looked for, which boards matched, why one is not read, or
    // that the directory is none.
    // The words may quote the board's configuration: shown as any name from a file.
    Line line = ConsoleName(platform, source.finding.why);
    if (line.Length() > kMaxTextLength - 3) line = line.First(kMaxTextLength - 3);
    line.Append('.');
    line.Append('\r');
    line.Append('\n');
    return line;
  }
  const Failed f = FromStop(settings, source, stop);
  const char* verb = StepVerb(f.step);
  if (verb == nullptr) return {};
  Line reason;
  if (stop.site == site::kSettingsLineTooLong)
    AppendSettingsLineReason(reason, settings);
  else if (f.confined && stop.code == kAccessDenied)
    reason =
        "ZORBELIN.DAT is another user's, and root writes for them only inside this "
        "directory (access denied)";
  else if (f.outsideBoard && stop.code == kAccessDenied) {
    // The why quotes the board's configuration: shown as any name from a file.
    reason = ConsoleName(platform, source.finding.why);
    reason.Append(kRunAsBoardUser);
    reason.Append(" (access denied)");
  } else
    reason = FailureReason(platform, stop.code, f.name, f.format);
  // A hardened unit sees every place but the board's directory as a read-only file system.
  if (stop.code == kWriteProtected && platform.RunAsServiceUnit())
    reason.Append(
        "; the unit may write only in the board's directory: name another in a "
        "ReadWritePaths= drop-in (zorbelin(1), SYSTEMD)");
  Line line = "Cannot ";
  line.Append(verb);
  line.Append(' ');
  // The name is cut, never the reason, so that the line and its end always fit.
  const int room = std::max(0, kMaxTextLength - line.Length() - reason.Length() - 5);
  const int nameLength = static_cast<int>(std::strlen(f.name));
  line.Append(
      ConsoleName(platform, Text<kMaxTextLength>::FromBytes(
                                reinterpret_cast<const unsigned char*>(f.name),
                                static_cast<std::size_t>(nameLength < room ? nameLength : room))));
  line.Append(':');
  line.Append(' ');
  line.Append(reason);
  line.Append('.');
  line.Append('\r');
  line.Append('\n');
  return line;
}

}  // namespace zorbelin
