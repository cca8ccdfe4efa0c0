// zorbelin's command line: what each argument list asks for.
#include "bulletin/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorbelin::testing {
namespace {

// Puts the program name at argv[0], so the first entry of args becomes argv[1]. No null pointer
// follows the last argument; the count alone marks the end. The strings and argv are gone once
// this returns, and the tests read paths and messages after that, so they rely on the result not
// pointing into either.
CommandLine Parse(std::vector<std::string> args) {
  std::vector<const char*> argv = {"zorbelin"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

using Action = CommandLine::Action;

// Covers each accepted format, and the defaults an empty list must give: a user file with an empty
// path, no real names, and the date order left to the board.
TEST(CommandLine, SourcesAndOptions) {
  struct Case {
    std::vector<std::string> args;
    BoardFormat format;
    std::string path;
    bool realNames;
    DateOrder order;
  };
  // 8 + 300 + 13 = 321 characters, more than a one-byte length could count, and it must come back
  // whole. The 5000-character path in the Refused test marks the other side of the limit.
  const std::string longPath = "/boards/" + std::string(300, 'p') + "/USERFILE.DAT";
  // The rows mix "--name value" with "--name=value" and change the order of the options, as
  // neither may matter. Only the first colon splits format from path: "userfile:a:b" gives the
  // path "a:b", and a drive letter's colon in a wwiv path survives.
  const Case cases[] = {
      {{}, BoardFormat::kUserFile, "", false, DateOrder::kFromBoard},
      {{"--users", "synchronet:/sbbs/data/user/user.tab"},
       BoardFormat::kSynchronet,
       "/sbbs/data/user/user.tab",
       false,
       DateOrder::kFromBoard},
      {{"--users=synchronet-dat:user.dat"},
       BoardFormat::kSynchronetDat,
       "user.dat",
       false,
       DateOrder::kFromBoard},
      {{"--users", "enigma:db/user.sqlite3"},
       BoardFormat::kEnigma,
       "db/user.sqlite3",
       false,
       DateOrder::kFromBoard},
      {{"--real-names", "--users", "wwiv:C:\\wwiv\\data\\user.lst"},
       BoardFormat::kWwiv,
       "C:\\wwiv\\data\\user.lst",
       true,
       DateOrder::kFromBoard},
      {{"--users", "mystic:users.dat", "--date-order", "dmy"},
       BoardFormat::kMystic,
       "users.dat",
       false,
       DateOrder::kDayFirst},
      {{"--date-order=ymd"}, BoardFormat::kUserFile, "", false, DateOrder::kYearFirst},
      {{"--date-order", "mdy", "--users", "userfile:" + longPath},
       BoardFormat::kUserFile,
       longPath,
       false,
       DateOrder::kMonthFirst},
      {{"--users", "userfile:a:b"}, BoardFormat::kUserFile, "a:b", false, DateOrder::kFromBoard},
  };
  for (const Case& c : cases) {
    const CommandLine got = Parse(c.args);
    const std::string where = c.args.empty() ? "(none)" : c.args.back();
    // A refused line makes the field checks below meaningless, so this ends the test and prints
    // the parser's message.
    ASSERT_EQ(got.action, Action::kRun) << where << ": " << got.error;
    EXPECT_EQ(got.source.format, c.format) << where;
    EXPECT_EQ(std::string(got.source.path), c.path) << where;
    EXPECT_EQ(got.source.realNames, c.realNames) << where;
    EXPECT_EQ(got.source.dateOrder, c.order) << where;
  }
}

// Year 0 in a row means that no date was given; it lies outside the accepted years and so cannot
// clash with a real one. The rows take a leap day and both ends of the range, 1600-01-01 and
// 3999-12-31, whose outer neighbours the Refused test covers.
TEST(CommandLine, DateIsTheDayGiven) {
  const struct {
    std::vector<std::string> args;
    SystemDate date;
  } cases[] = {
      {{}, {0, 0, 0}},
      {{"--date", "2024-02-29"}, {2024, 2, 29}},
      {{"--date=1600-01-01"}, {1600, 1, 1}},
      {{"--users", "wwiv:x", "--date", "3999-12-31"}, {3999, 12, 31}},
  };
  for (const auto& c : cases) {
    const CommandLine got = Parse(c.args);
    const std::string where = c.args.empty() ? "(none)" : c.args.back();
    ASSERT_EQ(got.action, Action::kRun) << where << ": " << got.error;
    EXPECT_EQ(got.DateGiven(), c.date.year != 0) << where;
    EXPECT_EQ(got.date.year, c.date.year) << where;
    EXPECT_EQ(got.date.month, c.date.month) << where;
    EXPECT_EQ(got.date.day, c.date.day) << where;
  }
}

// The first argument that settles the outcome wins. "--version" before "--bogus" still shows the
// version, while "--bogus" before "--help" is already a usage error.
TEST(CommandLine, HelpAndVersionWinOverWhatFollows) {
  EXPECT_EQ(Parse({"--help"}).action, Action::kHelp);
  EXPECT_EQ(Parse({"-h"}).action, Action::kHelp);
  EXPECT_EQ(Parse({"--version"}).action, Action::kVersion);
  EXPECT_EQ(Parse({"--users", "wwiv:x", "--version", "--bogus"}).action, Action::kVersion);
  EXPECT_EQ(Parse({"--bogus", "--help"}).action, Action::kUsageError);
}

TEST(CommandLine, BoardNamesTheDirectoryOnly) {
  const CommandLine c = Parse({"--board", "/srv/bbs dir", "--real-names", "--date-order=dmy"});
  ASSERT_EQ(c.action, Action::kRun);
  EXPECT_TRUE(c.BoardGiven());
  EXPECT_FALSE(c.SourceGiven());  // the database is found when the run starts
  EXPECT_STREQ(c.source.boardDir, "/srv/bbs dir");
  EXPECT_TRUE(c.source.realNames);
  EXPECT_EQ(c.source.dateOrder, DateOrder::kDayFirst);
  EXPECT_STREQ(Parse({"--board=../bbs"}).source.boardDir, "../bbs");
}

TEST(CommandLine, DryRunGoesWithEveryOtherOption) {
  const CommandLine c = Parse({"--board", "/sbbs", "--dry-run", "--date", "2025-03-08"});
  ASSERT_EQ(c.action, Action::kRun);
  EXPECT_TRUE(c.dryRun);
  EXPECT_TRUE(c.DateGiven());
  // The flag must be off unless asked for.
  EXPECT_FALSE(Parse({"--board", "/sbbs"}).dryRun);
  EXPECT_NE(std::string(UsageText()).find("--dry-run"), std::string::npos);
}

TEST(CommandLine, Refused) {
  // Format names are case-sensitive, and neither side of the colon may be empty. Plain switches
  // take no value. An option may not be repeated, even with the same value, and --board and
  // --users exclude each other in either order. Dates need the full yyyy-mm-dd width, a day that
  // exists (2023 has no 29 February) and nothing after it.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"USERFILE.DAT"},
      {"--users"},
      {"--users", "user.tab"},
      {"--users", "synchronet:"},
      {"--users", ":user.tab"},
      {"--users", "Synchronet:user.tab"},
      {"--users", "pcboard:users"},
      {"--users=wwiv:a", "--users=wwiv:b"},
      {"--users", "userfile:" + std::string(5000, 'p')},
      {"--date-order"},
      {"--date-order", "ddmmyy"},
      {"--date-order=MDY"},
      {"--real-names=yes"},
      {"--help=me"},
      {"--real-names", "--real-names"},
      {"--date-order", "dmy", "--date-order", "mdy"},
      {"--date"},
      {"--date", "2023-02-29"},
      {"--date", "1599-12-31"},
      {"--date", "4000-01-01"},
      {"--date", "2024-2-29"},
      {"--date", "99-02-28"},
      {"--date", "2024-02-29T00:00"},
      {"--date", "2024-01-01", "--date", "2024-01-02"},
      {"--board"},
      {"--board="},
      {"--board", "/sbbs", "--board", "/sbbs"},
      {"--board", "/sbbs", "--users", "synchronet:/sbbs/data/user/user.tab"},
      {"--users", "wwiv:/bbs/data/user.lst", "--board=/bbs"},
      {"--board", std::string(5000, 'd')},
      {"--dry-run=yes"},
      {"--dry-run", "--dry-run"},
  };
  for (const auto& args : cases) {
    const CommandLine got = Parse(args);
    // back() needs at least one argument, so an empty list cannot be added here. EXPECT lets the
    // remaining lists run after a failure.
    EXPECT_EQ(got.action, Action::kUsageError) << args.back();
    EXPECT_NE(std::string(got.error), "") << args.back();
  }
}

}  // namespace
}  // namespace zorbelin::testing
