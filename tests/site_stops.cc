#include "site_stops.h"

#include <cstring>

#include "boards/board_files.h"
#include "boards/board_formats.h"
#include "stop/op_sites.h"

namespace zorbelin::testing {

namespace {

FileStep BulletinStep(OpSite s, const BulletinSites& b) {
  if (s == b.create) return FileStep::kCreate;
  if (s == b.reserve) return FileStep::kMakeRoom;
  // The bulletin made durable, or the name it took (its directory synced).
  if (s == b.sync || s == b.syncDirectory) return FileStep::kSave;
  if (s == b.close) return FileStep::kClose;
  if (s == b.replace) return FileStep::kPutInPlace;
  return FileStep::kWrite;  // the lines, the flush and the cut to length
}

// A file that is opened, read and closed: which of the three the site is.
FileStep ReadStep(OpSite s, OpSite open, OpSite close) {
  return s == open ? FileStep::kOpen : s == close ? FileStep::kClose : FileStep::kRead;
}

}  // namespace

Stop StopAtSite(const RunSettings& settings, const RunSource& source, DosError code, OpSite s) {
  static char config[kMaxPathLength];
  const auto at = [&](FileStep step, const char* file) {
    return Stop{Stop::Kind::kIoFailure, code, s, step, file};
  };
  const uint16_t segment = s.segment;
  if (s == site::kBoardConfigRead) return at(FileStep::kRead, source.finding.failedFile);
  if (s == site::kBoardOutsideDirectory) return at(FileStep::kUse, source.finding.failedFile);
  if (segment == site::kSettingsOpen.segment)
    return at(s == site::kSettingsLineTooLong
                  ? FileStep::kUse
                  : ReadStep(s, site::kSettingsOpen, site::kSettingsClose),
              settings.SettingsFileName.CStr());
  if (segment == kMonthBulletinSites.create.segment ||
      segment == kWeekBulletinSites.create.segment) {
    const bool month = segment == kMonthBulletinSites.create.segment;
    const BulletinSites& b = month ? kMonthBulletinSites : kWeekBulletinSites;
    // --dry-run: the bulletin shown instead of written.
    if (s == b.shown) return at(FileStep::kWrite, kStandardOutputName);
    return at(BulletinStep(s, b),
              month ? settings.MonthFileName.CStr() : settings.WeekFileName.CStr());
  }
  if (const BoardFormatRow* row = RowOfSegment(segment)) {
    const char* database =
        source.database.Named() ? source.database.path : settings.UserFileName.CStr();
    const BoardSites* b = row->sites;
    if (b != nullptr && (s == b->configOpen || s == b->configRead || s == b->configClose)) {
      // The board's configuration: where --board found it, else beside the database.
      return at(
          ReadStep(s, b->configOpen, b->configClose),
          ConfigPathOf(database, source.database.config, row->config, config) ? config : database);
    }
    if (b != nullptr)
      return at(s == b->lock     ? FileStep::kLock
                : s == b->unlock ? FileStep::kUnlock
                                 : ReadStep(s, b->open, b->close),
                database);
    // Loading the library the reader needs is part of opening the database.
    return at(s == row->load ? FileStep::kOpen : ReadStep(s, row->open, row->close), database);
  }
  return at(FileStep::kWrite, kConsoleName);  // the console's messages
}

}  // namespace zorbelin::testing
