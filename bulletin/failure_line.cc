#include "bulletin/failure_line.h"

#include <cstdio>
#include <cstring>

#include "boards/board_files.h"
#include "dosutil/file_name.h"
#include "dosutil/platform.h"

namespace zorbelin {

namespace {

using Line = Text<kMaxTextLength>;

// What the operation at an address did, and to which file.
struct Failed {
  const char* verb = nullptr;    // nullptr: no line
  const char* format = nullptr;  // the format a code 11 names
  char name[kMaxPathLength] = {};
};

void SetName(Failed& f, const char* name) {
  std::size_t n = 0;
  for (; name[n] != '\0' && n + 1 < sizeof f.name; ++n) f.name[n] = name[n];
  f.name[n] = '\0';
}

void SetName(Failed& f, const SettingText& name) {
  // As the host saw it: up to a NUL byte.
  SetName(f, ZeroTerminatedName(name).CStr());
}

const char* DatabasePath(const RunState& state, char (&fallback)[kMaxPathLength]) {
  if (state.Source.Named()) return state.Source.path;
  std::strcpy(fallback, ZeroTerminatedName(state.UserFileName).CStr());
  return fallback;
}

// The board formats whose reading has BoardSites, with the names a code 11 gives them.
struct BoardFormatSites {
  const BoardSites* sites;
  const char* format;
};
constexpr BoardFormatSites kBoardFormatSites[] = {
    {&kSynchronetTabSites, "Synchronet user.tab"},
    {&kSynchronetDatSites, "Synchronet user.dat"},
    {&kWwivSites, "WWIV user.lst"},
    {&kMysticSites, "Mystic users.dat"},
};

const BoardFormatSites* BoardFormatOf(uint16_t segment) {
  for (const BoardFormatSites& b : kBoardFormatSites)
    if (b.sites->open.segment == segment) return &b;
  return nullptr;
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

Failed Describe(const RunState& state, OpSite s) {
  Failed f;
  char path[kMaxPathLength];
  const uint16_t segment = s.segment;
  if (segment == site::kSettingsOpen.segment) {
    SetName(f, state.SettingsFileName);
    f.verb = ReadVerb(s, site::kSettingsOpen, site::kSettingsClose);
  } else if (segment == site::kUserFileOpen.segment) {
    SetName(f, DatabasePath(state, path));
    f.verb = ReadVerb(s, site::kUserFileOpen, site::kUserFileClose);
    f.format = "USERFILE.DAT";
  } else if (segment == site::kEnigmaOpen.segment) {
    SetName(f, DatabasePath(state, path));
    f.verb = ReadVerb(s, site::kEnigmaOpen, site::kEnigmaClose);
    f.format = "ENiGMA 1/2 user database";
  } else if (segment == kMonthBulletinSites.create.segment ||
             segment == kWeekBulletinSites.create.segment) {
    const bool month = segment == kMonthBulletinSites.create.segment;
    SetName(f, month ? state.MonthFileName : state.WeekFileName);
    f.verb = BulletinVerb(s, month ? kMonthBulletinSites : kWeekBulletinSites);
  } else if (const BoardFormatSites* board = BoardFormatOf(segment)) {
    const BoardSites& b = *board->sites;
    const char* database = DatabasePath(state, path);
    f.format = board->format;
    if (s == b.configOpen || s == b.configRead || s == b.configClose) {
      // The board's configuration beside the database.
      const bool wwiv = board->sites == &kWwivSites;
      char config[kMaxPathLength];
      if (!PathBeside(database, wwiv ? 1 : 2, wwiv ? "config.json" : "ctrl/main.ini", config))
        SetName(f, database);
      else
        SetName(f, config);
      f.verb = ReadVerb(s, b.configOpen, b.configClose);
    } else {
      SetName(f, database);
      f.verb = s == b.open     ? "open"
               : s == b.lock   ? "lock"
               : s == b.unlock ? "unlock"
               : s == b.close  ? "close"
                               : "read";
    }
  }
  // Otherwise the console, or an address of no file: no line.
  return f;
}

// The reason in plain words, the DOS name of the code in brackets where it adds to them.
void AppendReason(Line& line, DosError code, const Failed& f, uint16_t attributes, bool known) {
  const bool directory = known && (attributes & kAttrDirectory) != 0;
  const bool device = known && (attributes & kAttrDevice) != 0;
  switch (code) {
    case kFileNotFound:
      line.Append(directory ? "a directory stands there, no file (file not found)"
                  : device  ? "a device stands there, no file (file not found)"
                            : "file not found");
      return;
    case kPathNotFound:
      line.Append("a directory on its path is missing (path not found)");
      return;
    case kTooManyOpenFiles:
      line.Append("too many open files");
      return;
    case kAccessDenied:
      line.Append(directory ? "a directory stands there (access denied)" : "access denied");
      return;
    case kInvalidHandle:
      line.Append("invalid handle");
      return;
    case kInvalidFormat:
      line.Append("it is no ");
      line.Append(f.format != nullptr ? f.format : "file of the format named");
      line.Append(" (not of the format named)");
      return;
    case kInvalidData:
      line.Append("the database is damaged (invalid data)");
      return;
    case kSharingViolation:
      line.Append("another program kept it busy (sharing violation)");
      return;
    case kLockViolation:
      line.Append("a lock could not be had (lock violation)");
      return;
    case kShortRead:
      line.Append("it ends inside a record (short read)");
      return;
    case kDiskFull:
      line.Append("the disk is full");
      return;
    case kWriteProtected:
      line.Append("the disk is write-protected");
      return;
    case kDriveNotReady:
      line.Append("the drive is not ready");
      return;
    case kWriteFault:
      line.Append("write fault");
      return;
    case kReadFault:
      line.Append("read fault");
      return;
    case kGeneralFailure:
      line.Append("general failure");
      return;
    default: {
      char text[24];
      std::snprintf(text, sizeof text, "DOS error %u", static_cast<unsigned>(code));
      line.Append(text);
      return;
    }
  }
}

}  // namespace

Line FailureLine(Platform& platform, const RunState& state, const Stop& stop) {
  if (stop.kind != Stop::Kind::kIoFailure) return {};
  const Failed f = Describe(state, stop.site);
  if (f.verb == nullptr) return {};
  uint16_t attributes = 0;
  const bool known = (stop.code == kFileNotFound || stop.code == kAccessDenied) &&
                     platform.QueryFileAttributes(f.name, attributes);
  Line reason;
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
  const int room = kMaxTextLength - line.Length() - reason.Length() - 5;
  const int nameLength = static_cast<int>(std::strlen(f.name));
  line.Append(Text<kMaxTextLength>::FromBytes(
      reinterpret_cast<const unsigned char*>(f.name),
      static_cast<std::size_t>(nameLength < room ? nameLength : room)));
  line.Append(':');
  line.Append(' ');
  line.Append(reason);
  line.Append('.');
  line.Append('\r');
  line.Append('\n');
  return line;
}

}  // namespace zorbelin
