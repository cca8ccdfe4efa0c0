// A sysop's ordinary mistakes, run on the real binary in a pseudo-terminal: each ends in a
// plain-words line on the console, the failure report on standard output and a failing
// status, and yesterday's bulletins stay as they were. Without --users a missing
// USERFILE.DAT is still the orderly end with status 0.
#include <gtest/gtest.h>

#include <filesystem>

#include "terminal_run.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

namespace fs = std::filesystem;

constexpr char kYesterday[] = "yesterday's bulletin";

struct Mistake {
  const char* what;
  std::vector<std::string> args;
  // Makes the board's files in the directory.
  void (*prepare)(const ScratchDirectory& dir);
  int status;
  std::string report;  // standard output
  std::string line;    // the console's last line
};

std::string Users() { return ToString(UserFile({{"Ann", Day(8, 3, 1970)}})); }

TEST(OrdinaryMistakes, EndInAClearMessageAndAFailingStatus) {
  const Mistake cases[] = {
      {"a typo in the directory of a board's database",
       {"--users", "synchronet:sbbs/data/usr/user.tab"},
       [](const ScratchDirectory& d) { fs::create_directories(d.Path() / "sbbs/data/user"); },
       3,
       "Runtime error 003 at 0006:0010.\r\n",
       "Cannot open sbbs/data/usr/user.tab: a directory on its path is missing (path not "
       "found).\r\n"},
      {"a typo in the file's name",
       {"--users=userfile:USERFILE.DTA"},
       [](const ScratchDirectory& d) { d.Write("USERFILE.DAT", Users()); },
       2,
       "Runtime error 002 at 0003:0010.\r\n",
       "Cannot open USERFILE.DTA: file not found.\r\n"},
      {"a directory named as the database",
       {"--users", "enigma:db"},
       [](const ScratchDirectory& d) { fs::create_directories(d.Path() / "db"); },
       2,
       "Runtime error 002 at 0008:0010.\r\n",
       "Cannot open db: a directory stands there, no file (file not found).\r\n"},
      {"a device named as the database",
       {"--users", "mystic:/dev/null"},
       [](const ScratchDirectory&) {},
       2,
       "Runtime error 002 at 000A:0010.\r\n",
       "Cannot open /dev/null: a device stands there, no file (file not found).\r\n"},
      {"8 junk bytes named as WWIV",
       {"--users", "wwiv:user.lst"},
       [](const ScratchDirectory& d) { d.Write("user.lst", "junk!!\r\n"); },
       11,
       "Runtime error 011 at 0009:0060.\r\n",
       "Cannot read user.lst: it is no WWIV user.lst (not of the format named).\r\n"},
      {"a USERFILE.DAT named as Mystic",
       {"--users", "mystic:USERFILE.DAT"},
       [](const ScratchDirectory& d) { d.Write("USERFILE.DAT", Users()); },
       11,
       "Runtime error 011 at 000A:0060.\r\n",
       "Cannot read USERFILE.DAT: it is no Mystic users.dat (not of the format named).\r\n"},
      {"a USERFILE.DAT named as Synchronet",
       {"--users", "synchronet:USERFILE.DAT"},
       [](const ScratchDirectory& d) { d.Write("USERFILE.DAT", Users()); },
       11,
       "Runtime error 011 at 0006:0060.\r\n",
       "Cannot read USERFILE.DAT: it is no Synchronet user.tab (not of the format named).\r\n"},
      {"an empty file named as USERFILE.DAT",
       {"--users", "userfile:USERS.DAT"},
       [](const ScratchDirectory& d) { d.Write("USERS.DAT", ""); },
       11,
       "Runtime error 011 at 0003:0070.\r\n",
       "Cannot read USERS.DAT: it is no USERFILE.DAT (not of the format named).\r\n"},
      {"a file shorter than one record named as USERFILE.DAT",
       {"--users", "userfile:USERS.DAT"},
       [](const ScratchDirectory& d) { d.Write("USERS.DAT", "junk!!\r\n"); },
       11,
       "Runtime error 011 at 0003:0070.\r\n",
       "Cannot read USERS.DAT: it is no USERFILE.DAT (not of the format named).\r\n"},
      // Cut to 32, the name would be yesterday's ZORBELIN.MON: the wrong bulletin replaced.
      {"a month bulletin's name of 34 characters",
       {},
       [](const ScratchDirectory& d) {
         d.Write("USERFILE.DAT", Users());
         d.Write("ZORBELIN.DAT", "OAK HILL\r\n\r\n././././././././././ZORBELIN.MONTH\r\n");
       },
       13,
       "Runtime error 013 at 0002:0060.\r\n",
       "Cannot use ZORBELIN.DAT: line 3 is a file name of 34 characters, longer than the 32 kept "
       "(invalid data).\r\n"},
      // Made sparse: reading it through would take seconds.
      {"a settings file of 4 GiB with no line end",
       {},
       [](const ScratchDirectory& d) {
         d.Write("USERFILE.DAT", Users());
         d.Write("ZORBELIN.DAT", "");
         fs::resize_file(d.Path() / "ZORBELIN.DAT", std::uintmax_t{4} << 30);
       },
       13,
       "Runtime error 013 at 0002:0060.\r\n",
       "Cannot use ZORBELIN.DAT: line 1 does not end within the file's first 4096 bytes (invalid "
       "data).\r\n"},
      {"an option mistyped: the mistake and where the usage is, nothing touched",
       {"--user", "synchronet:sbbs/data/user/user.tab"},
       [](const ScratchDirectory& d) { d.Write("USERFILE.DAT", Users()); },
       64,
       "",
       "zorbelin: unknown option --user\nTry 'zorbelin --help'.\n"},
      {"a directory where the month bulletin goes",
       {},
       [](const ScratchDirectory& d) {
         d.Write("USERFILE.DAT", Users());
         d.Write("ZORBELIN.DAT", "\r\n\r\nMONTH\r\n");
         fs::create_directories(d.Path() / "MONTH");
       },
       5,
       "Runtime error 005 at 0004:0010.\r\n",
       "Cannot create MONTH: a directory stands there (access denied).\r\n"},
  };
  for (const Mistake& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    c.prepare(dir);
    dir.Write("ZORBELIN.WEK", kYesterday);
    if (!fs::exists(dir.Path() / "MONTH")) dir.Write("ZORBELIN.MON", kYesterday);
    RunOptions o;
    o.args = c.args;
    const RunResult r = RunZorbelin(dir.Path(), o);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.standardOutput, c.report);
    EXPECT_TRUE(r.console.ends_with(c.line)) << r.console;
    EXPECT_EQ(r.console.find(c.line), r.console.size() - c.line.size()) << "written once";
    EXPECT_EQ(dir.Read("ZORBELIN.WEK"), kYesterday);
    if (dir.Exists("ZORBELIN.MON")) {
      EXPECT_EQ(dir.Read("ZORBELIN.MON"), kYesterday);
    }
    if (c.status == 3 || c.status == 2) {
      EXPECT_NE(r.console.find("\aUser data file missing! "), std::string::npos);
    }
  }
}

// What an editor or a DOS habit leaves in ZORBELIN.DAT is no mistake: a byte order mark and
// UTF-8 (the prefix in code page 437, with a note for what it lacks), blanks after a name.
TEST(OrdinaryMistakes, SettingsAsAnEditorOrDosLeftThem) {
  ScratchDirectory dir;
  dir.Write("USERFILE.DAT", Users());
  dir.Write("ZORBELIN.DAT",
            "\xEF\xBB\xBF"
            "CAF\xC3\x89 \xE2\x82\xAC BBS\r\nBULLETIN.WEK \r\nCLUB.MON  \r\n");
  const RunResult r = RunZorbelin(dir.Path());
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(r.standardOutput, "");
  EXPECT_NE(r.console.find("Note: ZORBELIN.DAT is UTF-8, and its title prefix shows 1 character "
                           "that code page 437 lacks (or bytes that are no UTF-8) as '?'.\r\n"),
            std::string::npos)
      << r.console;
  EXPECT_TRUE(
      r.console.ends_with("This month's birthdays written to CLUB.MON\r\n"
                          "This week's birthdays written to BULLETIN.WEK\r\n"))
      << r.console;
  EXPECT_FALSE(dir.Exists("BULLETIN.WEK "));
  EXPECT_FALSE(dir.Exists("CLUB.MON  "));
  const std::string week = dir.Read("BULLETIN.WEK");
  EXPECT_NE(week.find("CAF\x90 ? BBS USER BIRTHDAYS THIS WEEK"), std::string::npos) << week;
  EXPECT_EQ(week.find("\xEF\xBB\xBF"), std::string::npos);
  EXPECT_NE(dir.Read("CLUB.MON").find("CAF\x90 ? BBS USER BIRTHDAYS THIS MONTH"),
            std::string::npos);
}

// The default database may be missing: the orderly end, no failure line, no report.
TEST(OrdinaryMistakes, AMissingDefaultDatabaseIsStillAnOrderlyEnd) {
  ScratchDirectory dir;
  dir.Write("ZORBELIN.WEK", kYesterday);
  const RunResult r = RunZorbelin(dir.Path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.standardOutput, "");
  EXPECT_TRUE(r.console.ends_with("\r\n\aUser data file missing! USERFILE.DAT\r\n\r\n"));
  EXPECT_EQ(r.console.find("Cannot "), std::string::npos);
  EXPECT_EQ(dir.Read("ZORBELIN.WEK"), kYesterday);
}

// With standard error sent to a log, the log holds the messages and the failure line, as a
// log's lines (LF, no bell), and the terminal shows nothing.
TEST(OrdinaryMistakes, ARunLoggedToAFileKeepsItsMessagesThere) {
  ScratchDirectory dir;
  fs::create_directories(dir.Path() / "sbbs/data/user");
  RunOptions o;
  o.args = {"--users", "synchronet:sbbs/data/user/user.tb"};
  o.standardErrorFile = (dir.Path() / "zorbelin.log").string();
  const RunResult r = RunZorbelin(dir.Path(), o);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.console, "");
  EXPECT_EQ(r.standardOutput, "Runtime error 002 at 0006:0010.\r\n");  // as always, also here
  const std::string log = dir.Read("zorbelin.log");
  EXPECT_NE(log.find("\n\nUser data file missing! sbbs/data/user/user.tb\n\n"), std::string::npos);
  EXPECT_TRUE(log.ends_with("\nCannot open sbbs/data/user/user.tb: file not found.\n")) << log;
  EXPECT_EQ(log.find('\a'), std::string::npos);
  EXPECT_EQ(log.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace zorbelin::testing
