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
  if (state.Source.path[0] != '\0') return state.Source.path;
  std::strcpy(fallback, ZeroTerminatedName(state.UserFileName).CStr());
  return fallback;
}

const char* FormatName(uint16_t segment) {
  switch (segment) {
    case 0x0003:
      return "USERFILE.DAT";
    case 0x0006:
      return "Synchronet user.tab";
    case 0x0007:
      return "Synchronet user.dat";
    case 0x0008:
      return "ENiGMA 1/2 user database";
    case 0x0009:
      return "WWIV user.lst";
    default:
      return "Mystic users.dat";
  }
}

const char* BulletinVerb(uint16_t offset) {
  switch (offset) {
    case 0x0010:
      return "create";
    case 0x0018:
      return "make room for";
    case 0x007C:
      return "save";
    case 0x0080:
      return "close";
    case 0x0090:
      return "put in place";
    default:
      return "write";  // the lines, the flush and the cut to length
  }
}

// A file that is opened, read and closed: which of the three an offset is.
const char* ReadVerb(uint16_t offset, uint16_t open, uint16_t close) {
  return offset == open ? "open" : offset == close ? "close" : "read";
}

Failed Describe(const RunState& state, OpSite site) {
  Failed f;
  char path[kMaxPathLength];
  const uint16_t offset = site.offset;
  switch (site.segment) {
    case 0x0002:
      SetName(f, state.SettingsFileName);
      f.verb = ReadVerb(offset, 0x0010, 0x0050);
      break;
    case 0x0003:  // USERFILE.DAT
    case 0x0008:  // ENiGMA½'s database
      SetName(f, DatabasePath(state, path));
      f.verb = ReadVerb(offset, 0x0010, 0x0060);
      break;
    case 0x0004:
    case 0x0005:
      SetName(f, site.segment == 0x0004 ? state.MonthFileName : state.WeekFileName);
      f.verb = BulletinVerb(offset);
      break;
    case 0x0006:
    case 0x0007:
    case 0x0009:
    case 0x000A: {
      const char* database = DatabasePath(state, path);
      if (offset >= 0x0070) {  // the board's settings beside the database
        const bool wwiv = site.segment == 0x0009;
        char settings[kMaxPathLength];
        if (!PathBeside(database, wwiv ? 1 : 2, wwiv ? "config.json" : "ctrl/main.ini", settings))
          SetName(f, database);
        else
          SetName(f, settings);
        f.verb = ReadVerb(offset, 0x0070, 0x0090);
      } else {
        SetName(f, database);
        f.verb = offset == 0x0010   ? "open"
                 : offset == 0x0020 ? "lock"
                 : offset == 0x0040 ? "unlock"
                 : offset == 0x0050 ? "close"
                                    : "read";
      }
      break;
    }
    default:  // the console, or an address of no file
      break;
  }
  f.format = FormatName(site.segment);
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
      line.Append(f.format);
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
