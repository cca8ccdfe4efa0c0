// Every checked operation of the run has its own address SSSS:OOOO, shown in the report of the
// I/O failure stop so that the operator can tell which one failed. The segment names the file
// (or the console), the offset the operation. This is the one table of them.
#pragma once

#include <cstdint>

namespace zorbelin {

struct OpSite {
  uint16_t segment = 0;
  uint16_t offset = 0;
  constexpr bool operator==(const OpSite&) const = default;
};

namespace site {

// Console messages (segment 0001).
inline constexpr OpSite kClearScreen{0x0001, 0x0010};
inline constexpr OpSite kBanner{0x0001, 0x0020};
inline constexpr OpSite kDryRunNote{0x0001, 0x0024};  // --dry-run: nothing is written
inline constexpr OpSite kBoardFound{0x0001, 0x0028};  // --board: the board and its database
inline constexpr OpSite kSettingsMissing{0x0001, 0x0030};
inline constexpr OpSite kSettingsPrefixCut{0x0001, 0x0034};
inline constexpr OpSite kSettingsPrefixUnmapped{0x0001, 0x0038};
// --board: a bulletin name the board would not show as code page 437.
inline constexpr OpSite kBulletinNameNote{0x0001, 0x003C};
inline constexpr OpSite kUserFileMissing{0x0001, 0x0040};
inline constexpr OpSite kReadingUserFile{0x0001, 0x0050};
inline constexpr OpSite kWeekListFull{0x0001, 0x0060};
inline constexpr OpSite kMonthListFull{0x0001, 0x0068};
inline constexpr OpSite kMonthWritten{0x0001, 0x0070};
inline constexpr OpSite kWeekWritten{0x0001, 0x0080};

// The settings file ZORBELIN.DAT (segment 0002).
inline constexpr OpSite kSettingsOpen{0x0002, 0x0010};
inline constexpr OpSite kSettingsReadPrefix{0x0002, 0x0020};
inline constexpr OpSite kSettingsReadWeekName{0x0002, 0x0030};
inline constexpr OpSite kSettingsReadMonthName{0x0002, 0x0040};
inline constexpr OpSite kSettingsClose{0x0002, 0x0050};
// A line that does not fit: a file name longer than a setting holds, or a line that does not
// end within the part of the file that is read (code 13, invalid data).
inline constexpr OpSite kSettingsLineTooLong{0x0002, 0x0060};

// The user database (segment 0003).
inline constexpr OpSite kUserFileOpen{0x0003, 0x0010};
inline constexpr OpSite kUserFileEndTest0{0x0003, 0x0020};
inline constexpr OpSite kUserFileReadRecord0{0x0003, 0x0030};
inline constexpr OpSite kUserFileEndTest{0x0003, 0x0040};
inline constexpr OpSite kUserFileReadRecord{0x0003, 0x0050};
inline constexpr OpSite kUserFileClose{0x0003, 0x0060};
// Named with --users userfile: a file without one whole record is no USERFILE.DAT.
inline constexpr OpSite kUserFileFormat{0x0003, 0x0070};

// --board DIR: finding the board (segment 000B). Code 18 at the first three, the host's error
// at the fourth; code 5 at the fifth: another user's configuration names a place outside DIR
// for a privileged run; code 3 at the sixth: DIR is no directory (or the host's error where it
// cannot be looked at).
inline constexpr OpSite kBoardNotFound{0x000B, 0x0010};
inline constexpr OpSite kBoardSeveral{0x000B, 0x0020};
inline constexpr OpSite kBoardRefused{0x000B, 0x0030};
inline constexpr OpSite kBoardConfigRead{0x000B, 0x0040};
inline constexpr OpSite kBoardOutsideDirectory{0x000B, 0x0050};
inline constexpr OpSite kBoardNoDirectory{0x000B, 0x0060};

}  // namespace site

// The operations of reading a board's own user database, one segment per format, which the
// board's folder declares once (boards/<board>/) and its row of the table of formats carries
// (boards/board_formats.cc, which holds every row's segment apart from the others and from the
// program's own above). The database and the board's configuration beside it that the reader
// needs: a format without such a configuration or without locks leaves those sites unused.
struct BoardSites {
  OpSite open;        // the user database
  OpSite lock;        // a shared lock for one read
  OpSite read;        // one read of whole records
  OpSite unlock;      // the lock released
  OpSite close;       // the user database closed
  OpSite format;      // no record of the file reads as one of the format named
  OpSite configOpen;  // the board's configuration (Synchronet main.ini, WWIV config.json)
  OpSite configRead;
  OpSite configClose;
};

inline constexpr BoardSites BoardSitesIn(uint16_t segment) {
  return {{segment, 0x0010}, {segment, 0x0020}, {segment, 0x0030},
          {segment, 0x0040}, {segment, 0x0050}, {segment, 0x0060},
          {segment, 0x0070}, {segment, 0x0080}, {segment, 0x0090}};
}

// The operations of writing one bulletin; the month bulletin's are in segment 0004, the
// week bulletin's in segment 0005, at the same offsets. reserve and cut happen only for a
// bulletin written in place; syncDirectory (the directory made durable after the bulletin
// took its name) only for one that was not. shown is --dry-run's: the bulletin shown on
// standard output instead.
struct BulletinSites {
  OpSite create, reserve, topBorder, title, divider, nameRow, bottomBorder, credit, flush, cut,
      sync, close, replace, syncDirectory, shown;
};

inline constexpr BulletinSites BulletinSitesIn(uint16_t segment) {
  return {{segment, 0x0010}, {segment, 0x0018}, {segment, 0x0020}, {segment, 0x0030},
          {segment, 0x0040}, {segment, 0x0050}, {segment, 0x0060}, {segment, 0x0070},
          {segment, 0x0078}, {segment, 0x007A}, {segment, 0x007C}, {segment, 0x0080},
          {segment, 0x0090}, {segment, 0x00A0}, {segment, 0x00B0}};
}

inline constexpr BulletinSites kMonthBulletinSites = BulletinSitesIn(0x0004);
inline constexpr BulletinSites kWeekBulletinSites = BulletinSitesIn(0x0005);

}  // namespace zorbelin
