// The run against the in-memory host where it meets the board's own files, a break request
// during a blocked call, odd names and lists that overflow by more than 32 bits can count.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "bulletin/birthday_windows.h"
#include "bulletin/program_run.h"
#include "calendar/today.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

int RunBoard(MemoryPlatform& p) {
  auto state = std::make_unique<RunState>();
  return FinishRun(p, state->settings, state->source, RunProgram(p, *state));
}

Bytes Board() { return UserFile({{"Ann", Day(8, 3, 1970)}}); }

struct OwnFileCase {
  const char* what;
  std::string settings;
  std::string report;
};

void PrintTo(const OwnFileCase& c, std::ostream* os) { *os << c.what; }

class OwnFiles : public ::testing::TestWithParam<OwnFileCase> {};

// A bulletin aimed at a file the run reads is refused before anything is created.
TEST_P(OwnFiles, AreNeverReplaced) {
  const OwnFileCase& c = GetParam();
  MemoryPlatform p;
  p.files["USERFILE.DAT"] = Board();
  p.files["ZORBELIN.DAT"] = ToBytes(c.settings);
  const auto before = p.files;
  EXPECT_EQ(RunBoard(p), 5);
  EXPECT_EQ(p.standardOutput, c.report);
  EXPECT_EQ(p.files.at("USERFILE.DAT"), before.at("USERFILE.DAT"));
  EXPECT_EQ(p.files.at("ZORBELIN.DAT"), before.at("ZORBELIN.DAT"));
  for (const auto& [name, bytes] : p.files) EXPECT_FALSE(name.ends_with(".new")) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Run, OwnFiles,
    ::testing::Values(OwnFileCase{"WeekIsTheUserDatabase", "\r\nUSERFILE.DAT\r\nM\r\n",
                                  "Runtime error 005 at 0005:0010.\r\n"},
                      OwnFileCase{"MonthIsTheUserDatabase", "\r\nW\r\nUSERFILE.DAT\r\n",
                                  "Runtime error 005 at 0004:0010.\r\n"},
                      OwnFileCase{"MonthIsTheSettingsFile", "\r\nW\r\nZORBELIN.DAT\r\n",
                                  "Runtime error 005 at 0004:0010.\r\n"}),
    [](const ::testing::TestParamInfo<OwnFileCase>& p) { return std::string(p.param.what); });

// A break request that arrives while a console call or a bulletin's file call is blocked
// (the call then fails) ends the run as a break: status 255, "^C" shown, no report. Only the
// reading of the settings file and the user database still stops with a report.
TEST(BreakDuringABlockedCall, EndsAsABreak) {
  int breaks = 0;
  for (int n = 1;; ++n) {
    MemoryPlatform p;
    p.files["USERFILE.DAT"] = Board();
    p.failAt = n;
    p.breakOnFailure = true;
    const int status = RunBoard(p);
    if (p.operations < n) break;
    if (status == 255) {
      EXPECT_EQ(p.standardOutput, "") << n;
      EXPECT_TRUE(p.console.ends_with("^C\r\n")) << n;
      ++breaks;
    } else {
      ASSERT_EQ(p.standardOutput.size(), 33u) << n;
      const std::string segment = p.standardOutput.substr(21, 4);
      EXPECT_TRUE(segment == "0002" || segment == "0003") << n << ": " << p.standardOutput;
    }
  }
  EXPECT_GT(breaks, 0);
}

// The console names the file the host wrote: the name up to a NUL byte.
TEST(Names, ANulByteEndsTheNameTheConsoleShows) {
  MemoryPlatform p;
  p.files["USERFILE.DAT"] = Board();
  p.files["ZORBELIN.DAT"] = ToBytes(std::string("\r\nW\0xyz\r\nM\0abc\r\n", 16));
  EXPECT_EQ(RunBoard(p), 0);
  EXPECT_NE(p.console.find("This month's birthdays written to M\r\n"), std::string::npos);
  EXPECT_NE(p.console.find("This week's birthdays written to W\r\n"), std::string::npos);
  EXPECT_EQ(p.File("W").size(), 79u * 5 + box::kCredit.size());
}

// A bulletin the host writes in place gets exactly its final length reserved first, and is cut
// there at the end.
TEST(InPlace, ReservesTheBulletinsLengthAndCutsItThere) {
  MemoryPlatform p;
  std::vector<TestUser> users(7, {"Ann", Day(8, 3, 1970)});
  p.files["USERFILE.DAT"] = UserFile(users);
  p.files["ZORBELIN.MON"] = ToBytes(std::string(5000, 'y'));
  p.inPlace = {"ZORBELIN.MON", "ZORBELIN.WEK"};
  EXPECT_EQ(RunBoard(p), 0);
  for (const std::string name : {"ZORBELIN.MON", "ZORBELIN.WEK"}) {
    const auto create = std::find(p.log.begin(), p.log.end(), "create " + name);
    ASSERT_NE(create, p.log.end()) << name;
    EXPECT_EQ(*(create + 1), "reserve " + std::to_string(p.File(name).size())) << name;
    EXPECT_NE(std::find(create, p.log.end(), "cut " + name), p.log.end()) << name;
  }
  EXPECT_EQ(p.File("ZORBELIN.WEK").size(), 79u * 6 + box::kCredit.size());
}

// Reserving and cutting have addresses of their own in both bulletins.
TEST(InPlace, ReserveAndCutHaveTheirOwnAddresses) {
  std::set<std::string> reports;
  for (int n = 1;; ++n) {
    MemoryPlatform p;
    p.files["USERFILE.DAT"] = Board();
    p.inPlace = {"ZORBELIN.MON", "ZORBELIN.WEK"};
    p.failAt = n;
    p.failCode = kDiskFull;
    RunBoard(p);
    if (p.operations < n) break;
    reports.insert(p.standardOutput);
  }
  for (const char* site : {"0004:0018", "0004:007A", "0005:0018", "0005:007A"})
    EXPECT_TRUE(reports.count(std::string("Runtime error 101 at ") + site + ".\r\n")) << site;
}

// A full list counts the matches it cannot hold past 2^32.
TEST(ListFull, TheMissedCountDoesNotWrapAt32Bits) {
  auto windows = std::make_unique<RunWindows>();
  auto lists = std::make_unique<RunLists>();
  DefaultYear = 1990;
  DefaultMonth = 3;
  ComputeWindows(*windows, Day(7, 3, 1990));
  lists->WeekCount = kWeekSlots;
  lists->MonthCount = kMonthSlots;
  lists->weekMissed = lists->monthMissed = 0xFFFFFFFFu;
  UserRecord r;
  SetUserFields(r, reinterpret_cast<const unsigned char*>("Ann"), 3, Day(8, 3, 1970));
  BirthdayTest(*windows, *lists, r);
  EXPECT_EQ(lists->weekMissed, 0x100000000u);
  EXPECT_EQ(lists->monthMissed, 0x100000000u);
}

}  // namespace
}  // namespace zorbelin::testing
