// The plain-words line of the failure stop, for each kind of file and operation.
#include "bulletin/failure_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "boards/board_formats.h"
#include "boards/enigma/enigma_users.h"
#include "boards/mystic/mystic_users.h"
#include "boards/synchronet/synchronet_users.h"
#include "boards/wwiv/wwiv_users.h"
#include "memory_platform.h"
#include "site_stops.h"

namespace zorbelin::testing {
namespace {

// What the line is made from: the run's settings and its source.
struct LineInputs {
  RunSettings settings;
  RunSource source;
};

// The line of the stop the run makes at site.
std::string LineFor(MemoryPlatform& p, const LineInputs& state, DosError code, OpSite site) {
  // The same settings and source go in twice: StopAtSite builds the stop from them and FailureLine
  // words it. A case therefore has to fill both in before the call.
  const Text<kMaxTextLength> line = FailureLine(
      p, state.settings, state.source, StopAtSite(state.settings, state.source, code, site));
  // Copied into a string of its own, since line ends with this function.
  return std::string(line.View());
}

// A fresh set of names that a test may change freely. The month's name is CLUB.MON, unlike the
// ZORBELIN names beside it, so an expected line with CLUB.MON shows that the name was taken from
// the settings.
std::unique_ptr<LineInputs> DefaultNames() {
  auto state = std::make_unique<LineInputs>();
  state->settings.SettingsFileName = SettingFileName("ZORBELIN.DAT");
  state->settings.UserFileName = SettingFileName("USERFILE.DAT");
  state->settings.WeekFileName = SettingFileName("ZORBELIN.WEK");
  state->settings.MonthFileName = SettingFileName("CLUB.MON");
  return state;
}

// The site gives the verb and picks the file, the code gives the reason. The month's nameRow with
// 101 becomes "Cannot write", CLUB.MON from the settings, then "the disk is full". A config site
// names a file relative to the database's directory and leaves the ".." steps in:
// /wwiv/data/user.lst gives /wwiv/data/../config.json.
TEST(FailureLine, NamesTheFileTheStepAndTheReason) {
  auto state = DefaultNames();
  const struct {
    const char* database;  // --users path, or "" for USERFILE.DAT
    DosError code;
    OpSite site;
    // The whole text, line end included; empty where no line may be made.
    std::string line;
  } cases[] = {
      {"", 5, site::kSettingsOpen, "Cannot open ZORBELIN.DAT: access denied.\r\n"},
      {"", 161, site::kSettingsReadWeekName, "Cannot read ZORBELIN.DAT: read fault.\r\n"},
      {"", 2, site::kUserFileOpen, "Cannot open USERFILE.DAT: file not found.\r\n"},
      {"", 100, site::kUserFileReadRecord,
       "Cannot read USERFILE.DAT: it ends inside a record (short read).\r\n"},
      {"/bbs/USERS.DAT", 11, site::kUserFileFormat,
       "Cannot read /bbs/USERS.DAT: it is no USERFILE.DAT (not of the format named).\r\n"},
      {"", 101, kMonthBulletinSites.nameRow, "Cannot write CLUB.MON: the disk is full.\r\n"},
      {"", 150, kWeekBulletinSites.create,
       "Cannot create ZORBELIN.WEK: the disk is write-protected.\r\n"},
      {"", 5, kWeekBulletinSites.replace, "Cannot put in place ZORBELIN.WEK: access denied.\r\n"},
      {"", 152, kMonthBulletinSites.sync, "Cannot save CLUB.MON: the drive is not ready.\r\n"},
      {"", 160, kWeekBulletinSites.syncDirectory, "Cannot save ZORBELIN.WEK: write fault.\r\n"},
      {"/sbbs/data/user/user.tab", 3, kSynchronetTabSites.open,
       "Cannot open /sbbs/data/user/user.tab: a directory on its path is missing (path not "
       "found).\r\n"},
      {"/sbbs/data/user/user.tab", 5, kSynchronetTabSites.configRead,
       "Cannot read /sbbs/data/user/../../ctrl/main.ini: access denied.\r\n"},
      {"/wwiv/data/user.lst", 11, kWwivSites.format,
       "Cannot read /wwiv/data/user.lst: it is no WWIV user.lst (not of the format named).\r\n"},
      {"/wwiv/data/user.lst", 5, kWwivSites.configOpen,
       "Cannot open /wwiv/data/../config.json: access denied.\r\n"},
      {"/wwiv/data/user.lst", 33, kWwivSites.lock,
       "Cannot lock /wwiv/data/user.lst: a lock could not be had (lock violation).\r\n"},
      {"db/user.sqlite3", 32, site::kEnigmaBegin,
       "Cannot read db/user.sqlite3: another program kept it busy (sharing violation).\r\n"},
      {"db/user.sqlite3", 13, site::kEnigmaReadUser,
       "Cannot read db/user.sqlite3: the database is damaged (invalid data).\r\n"},
      {"db/user.sqlite3", 126, site::kEnigmaLoad,
       "Cannot open db/user.sqlite3: the SQLite library is missing or unusable (module not "
       "found).\r\n"},
      {"users.dat", 87, kMysticSites.read, "Cannot read users.dat: DOS error 87.\r\n"},
      {"", 5, site::kBanner, ""},  // the console itself failed
  };
  for (const auto& c : cases) {
    MemoryPlatform p;
    // The state is shared by the cases, so path and format are both set anew on each pass. strcpy
    // checks no bound: a path added to the table must fit the field with its terminator.
    std::strcpy(state->source.database.path, c.database);
    // The run reads the format whose addresses these are.
    const BoardFormatRow* row = RowOfSegment(c.site.segment);
    // A site whose segment has no row in the format table is taken as kUserFile.
    state->source.database.format = row != nullptr ? row->format : BoardFormat::kUserFile;
    EXPECT_EQ(LineFor(p, *state, c.code, c.site), c.line) << c.line;
  }
}

// The code alone would read "access denied" or "file not found". What the platform holds under the
// name changes the wording, and the code's own words move into brackets.
TEST(FailureLine, TellsADirectoryOrADeviceStandingWhereAFileWasWanted) {
  auto state = DefaultNames();
  MemoryPlatform p;
  // Must equal the month's name from DefaultNames, or the entry would not be found.
  p.directories.insert("CLUB.MON");
  EXPECT_EQ(LineFor(p, *state, kAccessDenied, kMonthBulletinSites.create),
            "Cannot create CLUB.MON: a directory stands there (access denied).\r\n");
  std::strcpy(state->source.database.path, "/dev/null");
  p.devices.insert("/dev/null");
  EXPECT_EQ(LineFor(p, *state, kFileNotFound, kMysticSites.open),
            "Cannot open /dev/null: a device stands there, no file (file not found).\r\n");
}

TEST(FailureLine, NoLineForABreakOrAnOrderlyEnd) {
  auto state = DefaultNames();
  MemoryPlatform p;
  // These stops go straight to FailureLine because they come from no site. The names are filled
  // in, so the empty result is due to the stop itself.
  EXPECT_TRUE(FailureLine(p, state->settings, state->source, kBreakStop).Empty());
  EXPECT_TRUE(FailureLine(p, state->settings, state->source, Stop{}).Empty());
}

TEST(FailureLine, ALongNameIsCutSoThatTheReasonAndTheLineEndFit) {
  auto state = DefaultNames();
  // 611 characters, so the field needs 612 bytes with the terminator.
  const std::string path = "/" + std::string(600, 'd') + "/users.dat";
  std::strcpy(state->source.database.path, path.c_str());
  MemoryPlatform p;
  const std::string line = LineFor(p, *state, kPathNotFound, kMysticSites.open);
  // Uncut, the line would be 12 + 611 + 56 = 679 characters. The opening words and the reason with
  // its line end take 68 of the 255, which leaves at most 187 for the name.
  EXPECT_LE(line.size(), 255u);
  // The name keeps its beginning and loses its end.
  EXPECT_EQ(line.rfind("Cannot open /ddd", 0), 0u);
  EXPECT_TRUE(line.ends_with(": a directory on its path is missing (path not found).\r\n"));
}

// A settings line that does not fit: which line, and how long it is. The names the line shows
// are the ones the host took.
TEST(FailureLine, SaysWhichSettingsLineDoesNotFit) {
  auto state = DefaultNames();
  const struct {
    uint8_t line;
    // 0 means that no line end was found, and selects the second wording; 34 is reported as a
    // length over the limit of 32.
    uint32_t length;
    std::string text;
  } cases[] = {
      {3, 34,
       "Cannot use ZORBELIN.DAT: line 3 is a file name of 34 characters, longer than the 32 "
       "kept (invalid data).\r\n"},
      {1, 0,
       "Cannot use ZORBELIN.DAT: line 1 does not end within the file's first 4096 bytes "
       "(invalid data).\r\n"},
  };
  for (const auto& c : cases) {
    MemoryPlatform p;
    // Line number and length travel in the settings, as the code and the site have no room for
    // them.
    state->settings.settingsLineTooLong = {c.line, c.length};
    EXPECT_EQ(LineFor(p, *state, kInvalidData, site::kSettingsLineTooLong), c.text);
  }
  MemoryPlatform p;
  // The length 8 is given because the bytes hold a NUL, where a C string would stop. The line
  // shows M.MON: the NUL and the X after it are gone, and so is the space before them.
  state->settings.MonthFileName = SettingFileName(
      SettingText::FromBytes(reinterpret_cast<const unsigned char*>("M.MON \0X"), 8));
  // settingsLineTooLong still holds the last case's values here, and must not affect a stop at
  // another site.
  EXPECT_EQ(LineFor(p, *state, 5, kMonthBulletinSites.create),
            "Cannot create M.MON: access denied.\r\n");
}

}  // namespace
}  // namespace zorbelin::testing
