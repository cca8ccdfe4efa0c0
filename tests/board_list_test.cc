// zorbelin-users list --users: what zorbelin reads from a board's own database, user by user.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "board_file_builder.h"
#include "users_tool.h"

namespace zorbelin::testing {
namespace {

// Writes small board databases into a scratch directory, runs the zorbelin-users list command on
// them and checks its table, CSV rows, error text and exit status. A test writes its files through
// dir before it calls Tool, whose arguments name them relative to that directory. The fixture sets
// now to 1 June 2026, so birthdays are listed in 2026 unless --date asks for another year. Two
// tests go past Tool: one runs zorbelin beside it to compare their error lines, the other runs the
// tool under strace to see its signal calls.
class BoardList : public UsersToolTest {
 protected:
  BoardList() { now = "2026-06-01 12:00:00"; }
};

TEST_F(BoardList, EachUserWithTheDateReadAndWhyItIsSkipped) {
  MysticUser bad{"Bad", "", 0, JulianDay(8, 3, 1970)};
  // The length byte claims 40 characters, more than the 30 a Mystic handle holds, so the record
  // must count as damaged although its birth date is good.
  bad.handleLengthByte = 40;
  // Users are numbered by their place in the file. 0x04 marks Gone as deleted; Newbie is given no
  // signup date, so its skip rests on the builder's default signup day being 15 June 2020.
  dir.Write("users.dat", ToString(MysticFile({{"Ann", "Ann Real", 0, JulianDay(8, 3, 1970)},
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
  // In code page 437 the bytes 8E and 99 are A and O with umlaut; each takes two bytes in UTF-8.
  EXPECT_NE(o.find("     4  \xC3\x84\xC3\x96 "), std::string::npos) << o;  // UTF-8 for the terminal
  EXPECT_NE(o.find("1996-02-29"), std::string::npos);
  EXPECT_NE(o.find("skipped: damaged record"), std::string::npos);
  // Ann and the fourth user are tested; Gone, Newbie and Bad are skipped. The damaged record is
  // counted among the 3 skipped, not beside them.
  EXPECT_NE(o.find("5 users: 2 tested for birthdays, 3 skipped (1 damaged)"), std::string::npos)
      << o;

  const RunResult real = Tool({"list", "--csv", "--real-names", "--users=mystic:users.dat"});
  ASSERT_EQ(real.status, 0);
  // The header's newline stands at offset 38, so a search from 40 finds the end of the first row,
  // and the piece compared is the header with Ann's row.
  EXPECT_EQ(real.standardOutput.substr(0, real.standardOutput.find('\n', 40) + 1),
            "user,name,birthdate,stored,note,listed\n1,Ann Real,1970-03-08,julian day " +
                std::to_string(JulianDay(8, 3, 1970)) + ",,2026-03-08\n");
}

// A name that held the board's display codes is listed as the bulletin carries it, with a
// note; the other names are listed as stored.
TEST_F(BoardList, NotesANameWhoseDisplayCodesWereMadePlain) {
  dir.Write("users.dat", ToString(MysticFile({{"|DFsecret", "", 0, JulianDay(8, 3, 1970)},
                                              {"Ann", "", 0, JulianDay(9, 3, 1970)}})));
  const RunResult r = Tool({"list", "--csv", "--users", "mystic:users.dat"});
  ASSERT_EQ(r.status, 0) << r.standardError;
  // The code's opening bar becomes U+2502, three bytes in UTF-8. The literal is split after \x82
  // because the hex escape would otherwise take the D and F as more digits.
  EXPECT_NE(r.standardOutput.find("\n1,\xE2\x94\x82"
                                  "DFsecret,1970-03-08,julian day " +
                                  std::to_string(JulianDay(8, 3, 1970)) +
                                  ",name held the board's display codes: shown as its "
                                  "letters,2026-03-08\n"),
            std::string::npos)
      << r.standardOutput;
  EXPECT_NE(r.standardOutput.find("\n2,Ann,1970-03-09,julian day " +
                                  std::to_string(JulianDay(9, 3, 1970)) + ",,2026-03-09\n"),
            std::string::npos)
      << r.standardOutput;
}

// The day each tested user is listed on, in the year of the system date or of --date: none
// for 29 February in a common year, and none for a skipped user, whose birthday is never
// tested.
TEST_F(BoardList, TheDayEachUserIsListedOnInTheYearAsked) {
  dir.Write("users.dat", ToString(MysticFile({{"Ann", "", 0, JulianDay(8, 3, 1970)},
                                              {"Gone", "", 0x04, JulianDay(9, 3, 1970)},
                                              {"Leap", "", 0, JulianDay(29, 2, 1996)}})));
  // Each entry of lines is looked for by itself, so their order is not checked. The day numbers
  // are written out: 1 January 1970 is 2440588, and 8 March, 66 days on, is 2440654.
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> lines;
  } cases[] = {
      {{},
       {"1,Ann,1970-03-08,julian day 2440654,,2026-03-08\n", "2,Gone,1970-03-09,",
        ",skipped: deleted,\n",
        "3,Leap,1996-02-29,julian day 2450143,not listed in 2026: no 29 February that year,\n"}},
      {{"--date", "2024-12-30"},
       {"1,Ann,1970-03-08,julian day 2440654,,2024-03-08\n", ",skipped: deleted,\n",
        "3,Leap,1996-02-29,julian day 2450143,,2024-02-29\n"}},
      {{"--date=1999-01-01"}, {",,1999-03-08\n", "no 29 February that year,\n"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"list", "--csv", "--users", "mystic:users.dat"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult r = Tool(args);
    ASSERT_EQ(r.status, 0) << r.standardError;
    for (const std::string& line : c.lines)
      EXPECT_NE(r.standardOutput.find(line), std::string::npos) << line << r.standardOutput;
  }
  const RunResult text = Tool({"list", "--users", "mystic:users.dat"});
  EXPECT_NE(text.standardOutput.find("birth date  stored            listed on   note\n"),
            std::string::npos)
      << text.standardOutput;
  // The row ends in two spaces because the gap between columns is written even before an empty
  // note.
  EXPECT_NE(text.standardOutput.find("1970-03-08  julian day 2440654  2026-03-08  \n"),
            std::string::npos)
      << text.standardOutput;
  // 2026 has no 29 February, so the date is refused, and that must happen before any of the table
  // is written.
  const RunResult bad = Tool({"list", "--users", "mystic:users.dat", "--date", "2026-02-29"});
  EXPECT_NE(bad.status, 0);
  EXPECT_EQ(bad.standardOutput, "");
}

TEST_F(BoardList, SynchronetSaysWhichDateOrderWasUsed) {
  std::filesystem::create_directories(dir.Path() / "sbbs/data/user");
  std::filesystem::create_directories(dir.Path() / "sbbs/ctrl");
  // 03/04/90 is a date in either order, 3 April or 4 March, so the row shows which was used. The
  // order comes from ctrl/main.ini, found from user.tab's place under data/user; date_fmt=1 puts
  // the day first.
  dir.Write("sbbs/data/user/user.tab", ToString(SbbsTab({{"Ann", "", "03/04/90", 0, ""}})));
  dir.Write("sbbs/ctrl/main.ini", "date_fmt=1\n");
  RunResult r = Tool({"list", "--users", "synchronet:sbbs/data/user/user.tab"});
  ASSERT_EQ(r.status, 0) << r.standardError;
  EXPECT_EQ(r.standardOutput.rfind("two-digit dates read day first (DD/MM/YY): the board's "
                                   "date_fmt in ctrl/main.ini\n",
                                   0),
            0u)
      << r.standardOutput;
  EXPECT_NE(r.standardOutput.find("1990-04-03  03/04/90"), std::string::npos);
  // main.ini still says day first; the option must win over it, and the output must name the
  // option as the source.
  r = Tool({"list", "--users", "synchronet:sbbs/data/user/user.tab", "--date-order", "mdy"});
  EXPECT_NE(r.standardOutput.find("month first (MM/DD/YY): given by --date-order"),
            std::string::npos);
  EXPECT_NE(r.standardOutput.find("1990-03-04  03/04/90"), std::string::npos);
}

TEST_F(BoardList, AFileZorbelinCannotReadIsReportedWithItsCode) {
  // This is the length of one record. Its length byte reads 255, over the limit of 30, so no
  // usable user is left.
  dir.Write("users.dat", std::string(1536, '\xFF'));
  const RunResult r = Tool({"list", "--users", "mystic:users.dat"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.standardError,
            "zorbelin-users: Cannot read users.dat: it is no Mystic users.dat (not of the format "
            "named).\n");
  // With no colon there is no path: a mistake in the command line, hence 64 and not the 3 of a
  // database that cannot be opened or read.
  const RunResult bad = Tool({"list", "--users", "mystic"});
  EXPECT_EQ(bad.status, 64);
  EXPECT_EQ(bad.standardError,
            "zorbelin-users: not a user database FORMAT:PATH: mystic\n"
            "Try 'zorbelin-users --help'.\n");
  // zorbelin's --dry-run is no option of a listing, which writes nothing anyway.
  const RunResult dry = Tool({"list", "--dry-run", "--users", "mystic:users.dat"});
  EXPECT_EQ(dry.status, 64);
  EXPECT_EQ(dry.standardOutput, "");
}

// A database that cannot be read is told in zorbelin's words: its plain-words line, after the
// tool's name.
TEST_F(BoardList, AFailureIsToldAsZorbelinTellsIt) {
  const struct {
    const char* what;
    const char* source;
    const char* line;
  } cases[] = {
      {"no file", "mystic:users.dat", "Cannot open users.dat: file not found."},
      {"a directory", "wwiv:DIR",
       "Cannot open DIR: a directory stands there, no file (file not found)."},
      {"a directory on the path missing", "enigma:db/user.sqlite3",
       "Cannot open db/user.sqlite3: a directory on its path is missing (path not found)."},
      {"another format", "mystic:bad.dat",
       "Cannot read bad.dat: it is no Mystic users.dat (not of the format named)."},
  };
  dir.Write("bad.dat", std::string(1536, '\xFF'));
  std::filesystem::create_directories(dir.Path() / "DIR");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions o;
    o.now = now;
    o.args = {"--users", c.source};
    const RunResult zorbelin = RunZorbelin(dir.Path(), o);
    // The same words go to two places: zorbelin's console ends them with CR LF, the tool puts its
    // name before them on standard error and ends them with LF.
    EXPECT_NE(zorbelin.console.find(std::string(c.line) + "\r\n"), std::string::npos)
        << zorbelin.console;
    const RunResult users = Tool({"list", "--users", c.source});
    EXPECT_EQ(users.status, 3);
    EXPECT_EQ(users.standardError, "zorbelin-users: " + std::string(c.line) + "\n");
  }
}

// The listing is a tool's run: Ctrl-C and a hang-up end it as they end any tool, and only a file
// over its size limit is made a write error. Seen in the signal calls it makes, under strace.
TEST_F(BoardList, LeavesBreakAndHangUpAsTheyAre) {
  dir.Write("users.dat", ToString(MysticFile({{"Ann", "", 0, JulianDay(8, 3, 1970)}})));
  const std::string trace = (dir.Path() / "trace.txt").string();
  RunOptions o;
  o.program = ZORBELIN_USERS_BINARY;
  o.terminal = false;
  o.pinDate = false;  // no libfaketime, whose own calls are no part of the tool
  o.args = {"list", "--users", "mystic:users.dat"};
  // strace starts the tool and records just these two kinds of call; the -- keeps it from taking
  // the tool's arguments as its own.
  o.wrapper = {"strace", "-e", "trace=rt_sigaction,rt_sigprocmask", "-o", trace, "--"};
  o.environment = {"ASAN_OPTIONS=detect_leaks=0"};  // LeakSanitizer cannot run under ptrace
  const RunResult r = RunZorbelin(dir.Path(), o);
  ASSERT_EQ(r.status, 0) << r.standardError;
  std::ifstream in(trace);
  std::stringstream calls;
  calls << in.rdbuf();
  // With SIGXFSZ ignored, a write past the size limit returns an error to the tool; by default the
  // signal would end the process.
  EXPECT_NE(calls.str().find("rt_sigaction(SIGXFSZ, {sa_handler=SIG_IGN"), std::string::npos)
      << calls.str();
  EXPECT_EQ(calls.str().find("SIGINT"), std::string::npos) << calls.str();
  EXPECT_EQ(calls.str().find("SIGHUP"), std::string::npos) << calls.str();
}

}  // namespace
}  // namespace zorbelin::testing
