// The readers of the boards' own user databases together: a file not of the format named, and
// the run on a board's database. Each board's own reader is held in its <board>_users_test.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "board_file_builder.h"
#include "boards/board_reader.h"
#include "boards/board_users_recorder.h"
#include "bulletin/program_run.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

// --- a file of another format -------------------------------------------------------------

// A USERFILE.DAT of n users with real names and birth dates, as zorbelin-users makes one.
Bytes RealisticUserFile(int n) {
  static const char* const kNames[] = {"Ann Archer",      "Bob Baker", "Cy",
                                       "Dora Dunn-Smith", "Ed",        "Frances Fairweather"};
  std::vector<TestUser> users;
  // Days stay within 1 to 28, so they exist in each month. User 39, for example, is born on 12
  // April 1979, with the name at index 39 % 6 = 3.
  for (int i = 0; i < n; ++i)
    users.push_back({kNames[i % 6], Day(1 + i % 28, 1 + i % 12, 1940 + i)});
  return UserFile(users);
}

// Not one user of the format named: empty, shorter than one record, nothing but damage, or a
// USERFILE.DAT named as another format. Each is code 11 at the format's own address, and no
// user reaches the visitor as listed.
TEST(AnotherFormat, IsNotOfTheFormatNamed) {
  const struct {
    const char* what;
    BoardFormat format;
    Bytes file;
    uint16_t segment;
  } cases[] = {
      {"empty user.tab", BoardFormat::kSynchronet, {}, 0x0006},
      {"empty user.dat", BoardFormat::kSynchronetDat, {}, 0x0007},
      {"empty user.lst", BoardFormat::kWwiv, {}, 0x0009},
      {"empty users.dat", BoardFormat::kMystic, {}, 0x000A},
      {"8 junk bytes as WWIV", BoardFormat::kWwiv, ToBytes("junk!!\r\n"), 0x0009},
      {"8 junk bytes as Mystic", BoardFormat::kMystic, ToBytes("junk!!\r\n"), 0x000A},
      {"8 junk bytes as Synchronet", BoardFormat::kSynchronet, ToBytes("junk!!\r\n"), 0x0006},
      {"user.lst's record 0 cut short", BoardFormat::kWwiv, Bytes(1000, 0), 0x0009},
      {"USERFILE.DAT of 3 as Mystic", BoardFormat::kMystic, RealisticUserFile(3), 0x000A},
      {"USERFILE.DAT of 40 as Mystic", BoardFormat::kMystic, RealisticUserFile(40), 0x000A},
      {"USERFILE.DAT of 3 as Synchronet", BoardFormat::kSynchronet, RealisticUserFile(3), 0x0006},
      {"USERFILE.DAT of 40 as Synchronet", BoardFormat::kSynchronet, RealisticUserFile(40), 0x0006},
      {"USERFILE.DAT of 40 as user.dat", BoardFormat::kSynchronetDat, RealisticUserFile(40),
       0x0007},
      {"zeros as Mystic", BoardFormat::kMystic, Bytes(3 * 1536, 0), 0x000A},
  };
  for (const auto& c : cases) {
    MemoryPlatform p;
    p.files["users"] = c.file;
    Recorder seen;
    const Stop s = ReadBoardUsers(p, Source(c.format, "users"), seen);
    EXPECT_EQ(s.code, kInvalidFormat) << c.what;
    EXPECT_EQ(s.site, (OpSite{c.segment, 0x0060})) << c.what;
    // Damaged records may have been reported before the refusal, so the list needn't be empty; it
    // just must hold nobody who would be tested for a birthday.
    for (const Seen& u : seen.users) EXPECT_NE(u.skip, SkipReason::kListed) << c.what;
    EXPECT_EQ(p.OpenHandles(), 0u) << c.what;
  }
}

// --- the run on a board's database ---------------------------------------------------------

TEST(RunOnABoard, AMissingDatabaseIsNamedByItsPathCutToTheLine) {
  MemoryPlatform p;
  auto state = std::make_unique<RunState>();
  state->source.database =
      Source(BoardFormat::kMystic, "/boards/" + Repeat('m', 300) + "/users.dat");
  const Stop s = RunProgram(p, *state);
  EXPECT_EQ(s.code, kPathNotFound);  // named on the command line: its directory is not there
  EXPECT_EQ(s.site, (OpSite{0x000A, 0x0010}));
  const std::string expected = "\r\n\aUser data file missing! " +
                               ("/boards/" + Repeat('m', 300)).substr(0, 224) + "\r\n\r\n";
  EXPECT_EQ(p.console.substr(p.console.size() - expected.size()), expected);
  for (const std::string& entry : p.log) EXPECT_EQ(entry.rfind("open ", 0), std::string::npos);
}

TEST(RunOnABoard, ListedUsersReachTheBulletinsSkippedOnesDoNot) {
  MemoryPlatform p;
  p.date = {1990, 3, 7};
  p.files["users.dat"] = MysticFile({{"Ann", "", 0, JulianDay(8, 3, 1970)},
                                     {"Gone", "", 0x04, JulianDay(8, 3, 1970)},
                                     {"Bob", "", 0, JulianDay(20, 3, 1960)}});
  auto state = std::make_unique<RunState>();
  state->source.database = Source(BoardFormat::kMystic, "users.dat");
  ASSERT_FALSE(RunProgram(p, *state));
  EXPECT_EQ(state->lists.WeekCount, 1);
  EXPECT_EQ(state->lists.WeekList.slot[1], NameText("Ann"));
  EXPECT_EQ(state->lists.MonthCount, 2);
  EXPECT_EQ(state->lists.MonthList.slot[2], NameText("Bob"));
  EXPECT_NE(p.console.find("Reading user database\r\n"), std::string::npos);
}

}  // namespace
}  // namespace zorbelin::testing
