// zorbelin-users list --users: what zorbelin reads from a board's own database, user by user.
#include <gtest/gtest.h>

#include <filesystem>

#include "board_file_builder.h"
#include "terminal_run.h"

namespace zorbelin::testing {
namespace {

class BoardList : public ::testing::Test {
 protected:
  RunResult Tool(std::vector<std::string> args) {
    RunOptions o;
    o.program = ZORBELIN_USERS_BINARY;
    o.terminal = false;
    o.now = "2026-06-01 12:00:00";
    o.args = std::move(args);
    return RunZorbelin(dir_.Path(), o);
  }
  ScratchDirectory dir_;
};

TEST_F(BoardList, EachUserWithTheDateReadAndWhyItIsSkipped) {
  MysticUser bad{"Bad", "", 0, JulianDay(8, 3, 1970)};
  bad.handleLengthByte = 40;
  dir_.Write("users.dat", ToString(MysticFile({{"Ann", "Ann Real", 0, JulianDay(8, 3, 1970)},
                                               {"Gone", "", 0x04, JulianDay(9, 3, 1970)},
                                               {"Newbie", "", 0, JulianDay(15, 6, 2020)},
                                               {"\x8E\x99", "", 0, JulianDay(29, 2, 1996)},
                                               bad})));
  const RunResult r = Tool({"list", "--users", "mystic:users.dat"});
  ASSERT_EQ(r.status, 0) << r.standardError;
  const std::string& o = r.standardOutput;
  EXPECT_NE(o.find("     1  Ann                       1970-03-08"), std::string::npos) << o;
  EXPECT_NE(o.find("julian day " + std::to_string(JulianDay(8, 3, 1970))), std::string::npos);
  EXPECT_NE(o.find("     2  Gone                      1970-03-09"), std::string::npos) << o;
  EXPECT_NE(o.find("skipped: deleted"), std::string::npos);
  EXPECT_NE(o.find("2020-06-15"), std::string::npos);
  EXPECT_NE(o.find("skipped: birth date is the signup day"), std::string::npos);
  EXPECT_NE(o.find("     4  \xC3\x84\xC3\x96 "), std::string::npos) << o;  // UTF-8 for the terminal
  EXPECT_NE(o.find("1996-02-29"), std::string::npos);
  EXPECT_NE(o.find("skipped: damaged record"), std::string::npos);
  EXPECT_NE(o.find("5 users: 2 tested for birthdays, 3 skipped (1 damaged)"), std::string::npos)
      << o;

  const RunResult real = Tool({"list", "--csv", "--real-names", "--users=mystic:users.dat"});
  ASSERT_EQ(real.status, 0);
  EXPECT_EQ(real.standardOutput.substr(0, real.standardOutput.find('\n', 40) + 1),
            "user,name,birthdate,stored,note\n1,Ann Real,1970-03-08,julian day " +
                std::to_string(JulianDay(8, 3, 1970)) + ",\n");
}

TEST_F(BoardList, SynchronetSaysWhichDateOrderWasUsed) {
  std::filesystem::create_directories(dir_.Path() / "sbbs/data/user");
  std::filesystem::create_directories(dir_.Path() / "sbbs/ctrl");
  dir_.Write("sbbs/data/user/user.tab", ToString(SbbsTab({{"Ann", "", "03/04/90", 0, ""}})));
  dir_.Write("sbbs/ctrl/main.ini", "date_fmt=1\n");
  RunResult r = Tool({"list", "--users", "synchronet:sbbs/data/user/user.tab"});
  ASSERT_EQ(r.status, 0) << r.standardError;
  EXPECT_EQ(r.standardOutput.rfind("two-digit dates read day first (DD/MM/YY): the board's "
                                   "date_fmt in ctrl/main.ini\n",
                                   0),
            0u)
      << r.standardOutput;
  EXPECT_NE(r.standardOutput.find("1990-04-03  03/04/90"), std::string::npos);
  r = Tool({"list", "--users", "synchronet:sbbs/data/user/user.tab", "--date-order", "mdy"});
  EXPECT_NE(r.standardOutput.find("month first (MM/DD/YY): given by --date-order"),
            std::string::npos);
  EXPECT_NE(r.standardOutput.find("1990-03-04  03/04/90"), std::string::npos);
}

TEST_F(BoardList, AFileZorbelinCannotReadIsReportedWithItsCode) {
  dir_.Write("users.dat", std::string(1536, '\xFF'));
  const RunResult r = Tool({"list", "--users", "mystic:users.dat"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.standardError.find("error 11 at 000A:0060"), std::string::npos) << r.standardError;
  const RunResult bad = Tool({"list", "--users", "mystic"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.standardError.find("usage: zorbelin-users list"), std::string::npos);
}

}  // namespace
}  // namespace zorbelin::testing
