// zorbelin --date: the run of that day, byte for byte the run under a system clock pinned to
// it, whatever the system date is; a date it cannot take changes nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "terminal_run.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

// A user for every day of a leap year, so that every window shows in the names.
std::vector<TestUser> EveryDayOfTheYear() {
  std::vector<TestUser> users;
  for (DayNumber d = Day(1, 1, 1980); d < Day(1, 1, 1981); ++d) {
    const DMY dmy = DayNumberToDMY(d);
    users.push_back({"Born " + std::to_string(dmy.month) + "/" + std::to_string(dmy.day), d});
  }
  return users;
}

struct Board {
  Board() {
    dir.Write("ZORBELIN.DAT", "OAK HILL\r\n");
    dir.Write("USERFILE.DAT", ToString(UserFile(EveryDayOfTheYear())));
  }
  ScratchDirectory dir;
};

RunResult RunOn(const Board& board, const std::string& systemDate,
                std::vector<std::string> args = {}, bool errorToTerminal = true) {
  RunOptions o;
  o.now = systemDate + " 12:00:00";
  o.args = std::move(args);
  o.standardErrorToTerminal = errorToTerminal;
  return RunZorbelin(board.dir.Path(), o);
}

// 29 February, the last day of a month (of February in a common year too), and the week
// across New Year from either side of it.
class TrialDate : public ::testing::TestWithParam<const char*> {};

TEST_P(TrialDate, IsTheRunOfThatDay) {
  const std::string day = GetParam();
  Board pinned, given;
  const RunResult expected = RunOn(pinned, day);
  ASSERT_EQ(expected.status, 0) << expected.standardOutput;
  // The system clock on another day, in another month and year.
  const RunResult got = RunOn(given, "1990-07-15", {"--date", day});
  EXPECT_EQ(got.status, expected.status);
  EXPECT_EQ(got.console, expected.console);
  EXPECT_EQ(got.standardOutput, expected.standardOutput);
  EXPECT_EQ(got.standardError, expected.standardError);
  for (const char* bulletin : {"ZORBELIN.WEK", "ZORBELIN.MON"})
    EXPECT_EQ(given.dir.Read(bulletin), pinned.dir.Read(bulletin)) << bulletin;
  // And not the run of the system's day.
  Board systemDay;
  ASSERT_EQ(RunOn(systemDay, "1990-07-15").status, 0);
  EXPECT_NE(given.dir.Read("ZORBELIN.MON"), systemDay.dir.Read("ZORBELIN.MON"));
}

INSTANTIATE_TEST_SUITE_P(EdgeDays, TrialDate,
                         ::testing::Values("2024-02-29", "2023-02-28", "2024-01-31", "2024-04-30",
                                           "2024-12-30", "2025-01-02", "2021-12-31"));

// At the calendar's ends the windows are cut there, not emptied: December 3999 holds all its
// birthdays, and the week of Saturday 1 January 1600 is that one day.
TEST(TrialDate, BothFormsOfTheOptionAndTheCalendarsEnds) {
  const struct {
    std::vector<std::string> args;
    const char* bulletin;
    std::vector<std::string> listed, notListed;
  } cases[] = {
      {{"--date=2024-02-29"}, "ZORBELIN.WEK", {"Born 2/25", "Born 3/2"}, {"Born 3/3"}},
      {{"--date", "1600-01-01"}, "ZORBELIN.WEK", {"Born 1/1 "}, {"Born 12/31", "Born 1/2 "}},
      {{"--date", "1600-01-01"}, "ZORBELIN.MON", {"Born 1/1 ", "Born 1/31"}, {"Born 2/1 "}},
      {{"--date", "3999-12-15"}, "ZORBELIN.MON", {"Born 12/1 ", "Born 12/31"}, {"Born 11/30"}},
      {{"--date", "3999-12-31"}, "ZORBELIN.WEK", {"Born 12/26", "Born 12/31"}, {"Born 1/1 "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back() + " " + c.bulletin);
    Board board;
    const RunResult r = RunOn(board, "1990-07-15", c.args);
    EXPECT_EQ(r.status, 0) << r.standardError;
    const std::string bulletin = board.dir.Read(c.bulletin);
    for (const std::string& name : c.listed)
      EXPECT_NE(bulletin.find(name), std::string::npos) << name;
    for (const std::string& name : c.notListed)
      EXPECT_EQ(bulletin.find(name), std::string::npos) << name;
  }
}

TEST(TrialDate, ADateItCannotTakeIsAUsageErrorThatTouchesNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"--date"},
      {"--date="},
      {"--date", "2023-02-29"},
      {"--date", "1599-12-31"},
      {"--date", "4000-01-01"},
      {"--date", "2024-2-29"},
      {"--date", "24-02-29"},
      {"--date", "0024-02-29"},
      {"--date", "2024/02/29"},
      {"--date", "2024-02-29 12:00:00"},
      {"--date", " 2024-02-29"},
      {"--date", "+024-02-29"},
      {"--date", "2024-13-01"},
      {"--date", "2024-02-29", "--date", "2024-02-29"},
  };
  for (const auto& args : cases) {
    Board board;
    board.dir.Write("ZORBELIN.WEK", "yesterday's");
    // Standard error apart from the terminal, to tell the usage from the console.
    const RunResult r = RunOn(board, "2024-02-29", args, false);
    const std::string where = args.back();
    EXPECT_EQ(r.status, 64) << where;
    EXPECT_EQ(r.console, "") << where;
    EXPECT_EQ(r.standardOutput, "") << where;
    EXPECT_EQ(r.standardError.rfind("zorbelin: ", 0), 0u) << where << ": " << r.standardError;
    EXPECT_TRUE(r.standardError.ends_with("\nTry 'zorbelin --help'.\n")) << where;
    EXPECT_EQ(std::count(r.standardError.begin(), r.standardError.end(), '\n'), 2) << where;
    EXPECT_EQ(board.dir.Read("ZORBELIN.WEK"), "yesterday's") << where;
    EXPECT_FALSE(board.dir.Exists("ZORBELIN.MON")) << where;
  }
}

}  // namespace
}  // namespace zorbelin::testing
