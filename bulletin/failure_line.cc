#include "bulletin/failure_line.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "boards/board_files.h"
#include "boards/board_find.h"
#include "boards/board_formats.h"
#include "bulletin/confined_name.h"
#include "bulletin/console_out.h"
#include "bulletin/settings.h"
#include "dosutil/file_name.h"
#include "dosutil/platform.h"

namespace zorbelin {

namespace {

using Line = Text<kMaxTextLength>;

// What the operation at an address did, and to which file.
struct Failed {
  const char* verb = nullptr;    // nullptr: no line
  const char* format = nullptr;  // the format a code 11 names
  bool confined = false;         // a bulletin name kept inside the run's directory
  bool outsideBoard = false;     // a board's configuration naming a place outside its directory
  char name[kMaxPathLength] = {};
};

void SetName(Failed& f, const char* name) {
  std::size_t n = 0;
  for (; name[n] != '\0' && n + 1 < sizeof f.name; ++n) f.name[n] = name[n];
  f.name[n] = '\0';
}

void SetName(Failed& f, const SettingFileName& name) { SetName(f, name.CStr()); }

const char* DatabasePath(const RunSettings& settings, const RunSource& source) {
  return source.Source.Named() ? source.Source.path : settings.UserFileName.CStr();
}

const char* BulletinVerb(OpSite s, const BulletinSites& b) {
  if (s == b.create) return "create";
  if (s == b.reserve) return "make room for";
  // The bulletin made durable, or the name it took (its directory synced).
  if (s == b.sync || s == b.syncDirectory) return "save";
  if (s == b.close) return "close";
  if (s == b.replace) return "put in place";
  return "write";  // the lines, the flush and the cut to length
}

// A file that is opened, read and closed: which of the three the site is.
const char* ReadVerb(OpSite s, OpSite open, OpSite close) {
  return s == open ? "open" : s == close ? "close" : "read";
}

Failed Describe(const RunSettings& settings, const RunSource& source, OpSite s) {
  Failed f;
  const uint16_t segment = s.segment;
  if (s == site::kBoardConfigRead) {
    SetName(f, source.Board.failedFile);
    f.verb = "read";
  } else if (s == site::kBoardOutsideDirectory) {
    SetName(f, source.Board.failedFile);
    f.verb = "use";
    f.outsideBoard = true;
  } else if (segment == site::kSettingsOpen.segment) {
    SetName(f, settings.SettingsFileName);
    f.verb = s == site::kSettingsLineTooLong
                 ? "use"
                 : ReadVerb(s, site::kSettingsOpen, site::kSettingsClose);
  } else if (segment == kMonthBulletinSites.create.segment ||
             segment == kWeekBulletinSites.create.segment) {
    const bool month = segment == kMonthBulletinSites.create.segment;
    SetName(f, month ? settings.MonthFileName : settings.WeekFileName);
    f.verb = BulletinVerb(s, month ? kMonthBulletinSites : kWeekBulletinSites);
    // --dry-run: the bulletin shown instead of written.
    if (s == (month ? kMonthBulletinSites : kWeekBulletinSites).shown)
      SetName(f, "standard output");
    f.confined = s == (month ? kMonthBulletinSites : kWeekBulletinSites).create &&
                 settings.NamesConfined && !StaysInRunDirectory(f.name);
  } else if (const BoardFormatRow* row = RowOfSegment(segment)) {
    const char* database = DatabasePath(settings, source);
    f.format = row->formatName;
    const BoardSites* b = row->sites;
    if (b != nullptr && (s == b->configOpen || s == b->configRead || s == b->configClose)) {
      // The board's configuration: where --board found it, else beside the database.
      char config[kMaxPathLength];
      SetName(
          f, ConfigPathOf(database, source.Source.config, row->config, config) ? config : database);
      f.verb = ReadVerb(s, b->configOpen, b->configClose);
    } else if (b != nullptr) {
      SetName(f, database);
      f.verb = s == b->open     ? "open"
               : s == b->lock   ? "lock"
               : s == b->unlock ? "unlock"
               : s == b->close  ? "close"
                                : "read";
    } else {
      SetName(f, database);
      // Loading the library the reader needs is part of opening the database.
      f.verb = s == row->load ? "open" : ReadVerb(s, row->open, row->close);
    }
  }
  // Otherwise the console, or an address of no file: no line.
  return f;
}

// Each code's reason in plain words, the DOS name of the code in brackets where it adds to
// them; where a directory or a device standing in the file's place explains the code better,
// the words for that. "%s" stands for the format a file should have had.
struct Reason {
  DosError code;
  const char* words;
  const char* onDirectory;  // nullptr: as words
  const char* onDevice;     // nullptr: as words
};
constexpr Reason kReasons[] = {
    {kFileNotFound, "file not found", "a directory stands there, no file (file not found)",
     "a device stands there, no file (file not found)"},
    {kPathNotFound, "a directory on its path is missing (path not found)", nullptr, nullptr},
    {kTooManyOpenFiles, "too many open files", nullptr, nullptr},
    {kAccessDenied, "access denied", "a directory stands there (access denied)", nullptr},
    {kInvalidHandle, "invalid handle", nullptr, nullptr},
    {kInvalidFormat, "it is no %s (not of the format named)", nullptr, nullptr},
    {kInvalidData, "the database is damaged (invalid data)", nullptr, nullptr},
    {kSharingViolation, "another program kept it busy (sharing violation)", nullptr, nullptr},
    {kLockViolation, "a lock could not be had (lock violation)", nullptr, nullptr},
    {kModuleNotFound, "the SQLite library is missing or unusable (module not found)", nullptr,
     nullptr},
    {kShortRead, "it ends inside a record (short read)", nullptr, nullptr},
    {kDiskFull, "the disk is full", nullptr, nullptr},
    {kWriteProtected, "the disk is write-protected", nullptr, nullptr},
    {kDriveNotReady, "the drive is not ready", nullptr, nullptr},
    {kWriteFault, "write fault", nullptr, nullptr},
    {kReadFault, "read fault", nullptr, nullptr},
    {kGeneralFailure, "general failure", nullptr, nullptr},
};

const char* ReasonWords(DosError code, bool directory, bool device) {
  for (const Reason& r : kReasons) {
    if (r.code != code) continue;
    if (directory && r.onDirectory != nullptr) return r.onDirectory;
    if (device && r.onDevice != nullptr) return r.onDevice;
    return r.words;
  }
  return nullptr;
}

// The reason for the code; a code of no reason is named by its number.
void AppendReason(Line& line, DosError code, const Failed& f, uint16_t attributes, bool known) {
  const char* words = ReasonWords(code, known && (attributes & kAttrDirectory) != 0,
                                  known && (attributes & kAttrDevice) != 0);
  char text[kMaxTextLength + 1];
  if (words != nullptr)
    std::snprintf(text, sizeof text, words,
                  f.format != nullptr ? f.format : "file of the format named");
  else
    std::snprintf(text, sizeof text, "DOS error %u", static_cast<unsigned>(code));
  line.Append(text);
}

// A settings line that does not fit: which line, and how long it is.
void AppendSettingsLineReason(Line& line, const RunSettings& settings) {
  char text[120];
  const auto& tooLong = settings.SettingsLineTooLong;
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
    Line line = ConsoleName(platform, source.Board.why);
    if (line.Length() > kMaxTextLength - 3) line = line.First(kMaxTextLength - 3);
    line.Append('.');
    line.Append('\r');
    line.Append('\n');
    return line;
  }
  const Failed f = Describe(settings, source, stop.site);
  if (f.verb == nullptr) return {};
  uint16_t attributes = 0;
  const bool known = (stop.code == kFileNotFound || stop.code == kAccessDenied) &&
                     platform.QueryFileAttributes(f.name, attributes);
  Line reason;
  if (stop.site == site::kSettingsLineTooLong)
    AppendSettingsLineReason(reason, settings);
  else if (f.confined && stop.code == kAccessDenied)
    reason =
        "ZORBELIN.DAT is another user's, and root writes for them only inside this "
        "directory (access denied)";
  else if (f.outsideBoard && stop.code == kAccessDenied) {
    // The why quotes the board's configuration: shown as any name from a file.
    reason = ConsoleName(platform, source.Board.why);
    reason.Append(kRunAsBoardUser);
    reason.Append(" (access denied)");
  } else
    AppendReason(reason, stop.code, f, attributes, known);
  // A hardened unit sees every place but the board's directory as a read-only file system.
  if (stop.code == kWriteProtected && platform.RunAsServiceUnit())
    reason.Append(
        "; the unit may write only in the board's directory: name another in a "
        "ReadWritePaths= drop-in (zorbelin(1), SYSTEMD)");
  Line line = "Cannot ";
  line.Append(f.verb);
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
