// The real zorbelin binary on real boards: console, standard output, exit status and the
// bulletins' bytes.
#include <gtest/gtest.h>

#include <algorithm>

#include "bulletin/version.h"
#include "terminal_run.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

// Erases the whole screen, then moves the cursor to the top left corner.
const std::string kClear = "\x1b[2J\x1b[H";
const std::string kBannerStart = std::string("ZORBELIN, version ") + kVersion + "\r\n\r\n";
// The same in a log (a file, a pipe, the journal): line ends are LF alone.
const std::string kLoggedBannerStart = std::string("ZORBELIN, version ") + kVersion + "\n\n";

// The console after the banner (the clear sequence, the title line, the notice block).
std::string AfterBanner(const std::string& console) {
  // The search starts past the clear sequence and the title line with its own blank line, so the
  // blank line found is the one that ends the notice block; adding 4 skips its two CR LF pairs. A
  // console too short to hold the banner gives the "<no banner>" text, which makes a comparison
  // fail readably instead of throwing.
  const std::size_t end = console.find("\r\n\r\n", kClear.size() + kBannerStart.size());
  return end == std::string::npos ? "<no banner>" : console.substr(end + 4);
}

// Takes the day first and gives the year first: DateTime(7, 3, 1990) is "1990-03-07 12:00:00", 19
// characters and a NUL in the buffer of 32. Noon leaves twelve hours to either midnight, so the
// date does not turn during a run.
std::string DateTime(int day, int month, int year) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d 12:00:00", year, month, day);
  return buf;
}

// GoogleTest builds a new fixture for each test, so every test starts in a scratch directory of
// its own. Within one test, repeated calls of Run share that directory and find what earlier runs
// left there; loops whose cases must not see each other make a ScratchDirectory per case.
class Binary : public ::testing::Test {
 protected:
  void Users(const std::vector<TestUser>& users) {
    dir.Write("USERFILE.DAT", ToString(UserFile(users)));
  }
  RunResult Run(const RunOptions& options = {}) { return RunZorbelin(dir.Path(), options); }
  RunResult RunOn(int day, int month, int year) {
    RunOptions o;
    o.now = DateTime(day, month, year);
    return Run(o);
  }
  ScratchDirectory dir;
};

TEST_F(Binary, WorkedBulletinByteForByte) {
  dir.Write("ZORBELIN.DAT", "OAK HILL\r\n");
  // The birthdays are all in March but past the pinned week, so the month bulletin lists all six
  // and the week bulletin none. The names exercise the fitting into cells of 17 characters:
  // leading blanks go, a first name shrinks to its initial when the whole is too long ("A.
  // Montgomery"), and what is still too long is cut ("J. Anne Elizabeth" loses " Carter"). A
  // single long word has no initial to take and is only cut.
  Users({{"John Smith", Day(20, 3, 1950)},
         {"Alexandra Montgomery", Day(21, 3, 1960)},
         {"  Bob Lee", Day(22, 3, 1970)},
         {"Christopher Wellington", Day(23, 3, 1980)},
         {"Maximilianjohannsen", Day(24, 3, 1990)},
         {"Jo Anne Elizabeth Carter", Day(25, 3, 1999)}});
  const RunResult r = Run();
  ASSERT_EQ(r.status, 0) << r.standardOutput;
  // Six names in four columns need two rows, filled down each column in user file order, so the
  // second user stands under the first. The title has 34 characters in a width of 75; of the 41
  // blanks left, 20 go before it and 21 after.
  EXPECT_EQ(dir.Read("ZORBELIN.MON"),
            box::Top() + box::Title(20, "OAK HILL USER BIRTHDAYS THIS MONTH", 21) + box::Divider() +
                box::Row("John Smith", "Bob Lee", "Maximilianjohanns", "") +
                box::Row("A. Montgomery", "C. Wellington", "J. Anne Elizabeth", "") +
                box::Bottom() + box::kCredit);
  EXPECT_EQ(dir.Read("ZORBELIN.WEK"), box::Top() +
                                          box::Title(21, "OAK HILL USER BIRTHDAYS THIS WEEK", 21) +
                                          box::Divider() + box::Bottom() + box::kCredit);
  EXPECT_EQ(r.standardOutput, "");
}

TEST_F(Binary, ConsoleOfARunWithoutSettings) {
  Users({{"Ann", Day(8, 3, 1970)}});
  const RunResult r = Run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console.substr(0, kClear.size() + kBannerStart.size()), kClear + kBannerStart);
  EXPECT_EQ(AfterBanner(r.console),
            "ZORBELIN.DAT missing.\r\n"
            "Reading user database\r\n"
            "This month's birthdays written to ZORBELIN.MON\r\n"
            "This week's birthdays written to ZORBELIN.WEK\r\n");
  EXPECT_EQ(r.standardOutput, "");
  EXPECT_EQ(r.standardError, "");
  EXPECT_EQ(BulletinNames(dir.Read("ZORBELIN.WEK")), std::vector<std::string>{"Ann"});
}

// Without a user file the run still ends with status 0, and it must leave an older bulletin as it
// was and create no new one.
TEST_F(Binary, MissingUserDatabase) {
  dir.Write("ZORBELIN.WEK", "yesterday's");
  const RunResult r = Run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(AfterBanner(r.console),
            "ZORBELIN.DAT missing.\r\n\r\n\aUser data file missing! USERFILE.DAT\r\n\r\n");
  EXPECT_EQ(dir.Read("ZORBELIN.WEK"), "yesterday's");
  EXPECT_FALSE(dir.Exists("ZORBELIN.MON"));
  EXPECT_EQ(r.standardOutput, "");

  // An empty settings file counts as present: only the line about ZORBELIN.DAT goes, while the
  // rest of the message stays.
  dir.Write("ZORBELIN.DAT", "");
  EXPECT_EQ(AfterBanner(Run().console), "\r\n\aUser data file missing! USERFILE.DAT\r\n\r\n");
}

// Where the console goes, by where standard error goes, with a terminal attached each time:
// standard error redirected (a file, a pipe) is the console, a log's lines: not cleared,
// without the bell, LF for each line end; standard error on the terminal, or closed, leaves
// the terminal the console, cleared and with the bell, byte for byte as it always was.
TEST_F(Binary, TheConsoleFollowsARedirectedStandardError) {
  const std::string missing =
      "ZORBELIN.DAT missing.\r\n\r\n\aUser data file missing! USERFILE.DAT\r\n\r\n";
  const std::string logged = "ZORBELIN.DAT missing.\n\nUser data file missing! USERFILE.DAT\n\n";
  const std::string log = (dir.Path() / "zorbelin.log").string();
  enum class Where { kTerminal, kPipe, kFile, kClosed };
  for (const Where where : {Where::kTerminal, Where::kPipe, Where::kFile, Where::kClosed}) {
    SCOPED_TRACE(static_cast<int>(where));
    // The log lies in the directory the passes share, so it is removed first and each pass reads
    // only its own output. Removing a file that does not exist is no error here.
    std::filesystem::remove(log);
    RunOptions o;
    o.pinDate = false;  // libfaketime would open a file of its own on a closed descriptor 2
    // With none of these three options set, standard error is a pipe and its text arrives in
    // r.standardError. The date need not be pinned, since with no user file no bulletin is
    // written.
    o.standardErrorToTerminal = where == Where::kTerminal;
    if (where == Where::kFile) o.standardErrorFile = log;
    o.closeStandardError = where == Where::kClosed;
    const RunResult r = Run(o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.standardOutput, "");
    if (where == Where::kTerminal || where == Where::kClosed) {
      EXPECT_EQ(r.console.substr(0, kClear.size() + kBannerStart.size()), kClear + kBannerStart);
      EXPECT_EQ(AfterBanner(r.console), missing);
      EXPECT_EQ(r.standardError, "");
    } else {
      EXPECT_EQ(r.console, "");  // nothing on the terminal, not even the clear
      const std::string text = where == Where::kFile ? dir.Read("zorbelin.log") : r.standardError;
      EXPECT_EQ(text.substr(0, kLoggedBannerStart.size()), kLoggedBannerStart);
      EXPECT_TRUE(text.ends_with(logged)) << text;
      EXPECT_EQ(text.find('\a'), std::string::npos);
      EXPECT_EQ(text.find('\x1b'), std::string::npos);
      EXPECT_EQ(text.find('\r'), std::string::npos);
    }
  }
}

TEST_F(Binary, WithoutATerminalTheConsoleIsStandardErrorAndNotCleared) {
  Users({});
  const RunResult r = Run({.terminal = false});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console, "");
  EXPECT_EQ(r.standardError.substr(0, kLoggedBannerStart.size()), kLoggedBannerStart);
  EXPECT_TRUE(r.standardError.ends_with("\nThis week's birthdays written to ZORBELIN.WEK\n"));
  EXPECT_EQ(r.standardOutput, "");
}

// The settings are three lines: title prefix, week name, month name. An empty or absent line
// leaves the default. The cases also fix what ends a line (CR LF, LF alone or CR alone) and that
// the byte 0x1A ends the text: in the last case M.TXT comes after it, so the month keeps
// ZORBELIN.MON.
TEST_F(Binary, SettingsFileCases) {
  const std::string thirtyTwo(32, 'W');
  const struct {
    std::string settings;
    std::string prefix, week, month;
  } cases[] = {
      {"", "", "ZORBELIN.WEK", "ZORBELIN.MON"},
      {"OAK HILL", "OAK HILL", "ZORBELIN.WEK", "ZORBELIN.MON"},
      {"OAK HILL\r\n\r\nCLUB.MON\r\n", "OAK HILL", "ZORBELIN.WEK", "CLUB.MON"},
      // Blanks after a name are none of it, as DOS had it; a longer name is a mistake.
      {"\r\nWEEK.TXT   \r\nCLUB.MON \r\n", "", "WEEK.TXT", "CLUB.MON"},
      {"\r\n" + thirtyTwo + "   \r\nCLUB.MON\r\n", "", thirtyTwo, "CLUB.MON"},
      {"PRE\nWEEK.TXT\nMONTH.TXT\n", "PRE", "WEEK.TXT", "MONTH.TXT"},  // written on Linux
      {"PRE\n\nMONTH.TXT", "PRE", "ZORBELIN.WEK", "MONTH.TXT"},
      {"PRE\rWEEK.TXT\nMONTH.TXT\r\n", "PRE", "WEEK.TXT", "MONTH.TXT"},
      {"P\r\nW.TXT\x1aM.TXT\r\n", "P", "W.TXT", "ZORBELIN.MON"},
  };
  for (const auto& c : cases) {
    ScratchDirectory scratch;
    scratch.Write("USERFILE.DAT", ToString(UserFile({{"Ann", Day(8, 3, 1970)}})));
    scratch.Write("ZORBELIN.DAT", c.settings);
    const RunResult r = RunZorbelin(scratch.Path());
    ASSERT_EQ(r.status, 0) << r.standardOutput;
    EXPECT_EQ(AfterBanner(r.console),
              "Reading user database\r\nThis month's birthdays written to " + c.month +
                  "\r\nThis week's birthdays written to " + c.week + "\r\n");
    const std::string week = scratch.Read(c.week);
    // With an empty prefix the title keeps its leading blank and has 25 characters.
    const std::string title = c.prefix + " USER BIRTHDAYS THIS WEEK";
    // Two whole lines of 79 bytes must be there, or the substr below could throw instead of
    // failing the check.
    ASSERT_GE(week.size(), 158u);
    // The title is the second line, at offset 79. An odd number of blanks puts the extra one on
    // the right: "PRE USER BIRTHDAYS THIS WEEK" has 28 characters, leaving 47, so 23 before and 24
    // after.
    EXPECT_EQ(week.substr(79, 79), box::Title(static_cast<int>(75 - title.size()) / 2, title,
                                              static_cast<int>(75 - title.size() + 1) / 2));
    EXPECT_EQ(BulletinNames(scratch.Read(c.month)), std::vector<std::string>{"Ann"});
    EXPECT_EQ(scratch.Read("ZORBELIN.DAT"), c.settings);
  }
}

TEST_F(Binary, ListCountsGiveTheirRows) {
  for (int count : {0, 1, 4, 5, 500, 2000}) {
    ScratchDirectory scratch;
    std::vector<TestUser> users;
    for (int i = 1; i <= count; ++i)
      // In the week only as many as the week list holds; the rest later in March.
      users.push_back({"U" + std::to_string(i), i <= 500 ? Day(8, 3, 1970) : Day(25, 3, 1970)});
    scratch.Write("USERFILE.DAT", ToString(UserFile(users)));
    const RunResult r = RunZorbelin(scratch.Path());
    ASSERT_EQ(r.status, 0);
    // Rounds up to whole rows of four: 5 names give (5 + 3) / 4 = 2 rows, and 0 names give none.
    // The 4 added in the sizes below stands for the top, title, divider and bottom lines.
    const auto weekRows = static_cast<std::size_t>(std::min(count, 500) + 3) / 4;
    const std::size_t monthRows = (static_cast<std::size_t>(count) + 3) / 4;
    const std::string week = scratch.Read("ZORBELIN.WEK"), month = scratch.Read("ZORBELIN.MON");
    EXPECT_EQ(week.size(), 79 * (4 + weekRows) + box::kCredit.size()) << count;
    EXPECT_EQ(month.size(), 79 * (4 + monthRows) + box::kCredit.size()) << count;
    EXPECT_EQ(BulletinNames(month).size(), static_cast<std::size_t>(count));
    if (count == 5) {
      EXPECT_EQ(week.substr(79 * 3, 158),
                box::Row("U1", "U3", "U5", "") + box::Row("U2", "U4", "", ""));
    }
    if (count == 2000) {
      EXPECT_EQ(month.substr(79 * 502, 79), box::Row("U500", "U1000", "U1500", "U2000"));
      EXPECT_EQ(week.substr(79 * 127, 79), box::Row("U125", "U250", "U375", "U500"));
    }
  }
}

TEST_F(Binary, FullListsSayHowManyWereLeftOut) {
  // Equal names are not merged: 2010 users against 500 week places leave 1510 out, and against
  // 2000 month places 10. Full lists are reported, but the run still succeeds and writes both
  // bulletins.
  Users(std::vector<TestUser>(2010, {"U", Day(8, 3, 1970)}));
  const RunResult r = Run();
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(AfterBanner(r.console),
            "ZORBELIN.DAT missing.\r\nReading user database\r\n"
            "Week list full: 1510 more birthdays not listed\r\n"
            "Month list full: 10 more birthdays not listed\r\n"
            "This month's birthdays written to ZORBELIN.MON\r\n"
            "This week's birthdays written to ZORBELIN.WEK\r\n");
}

// The expected names stand in user file order, not by date, because the lists keep the order in
// which the records are read.
struct WindowCase {
  const char* what;
  int day, month, year;  // today
  std::vector<std::string> week, monthNames;
};

TEST_F(Binary, BirthdayWindows) {
  // One user per interesting birthday; each name says its birth date.
  Users({{"Mar 10 1900", Day(10, 3, 1900)},
         {"Mar 31", Day(31, 3, 1961)},
         {"Mar 3", Day(3, 3, 1962)},
         {"Mar 4", Day(4, 3, 1963)},
         {"Mar 11", Day(11, 3, 1964)},
         {"Feb 29", Day(29, 2, 1964)},
         {"No date", BadDate},
         {"Mar 7 2500", Day(7, 3, 2500)},
         {"May 27", Day(27, 5, 1970)},
         {"May 31", Day(31, 5, 1970)},
         {"Jun 1", Day(1, 6, 1970)},
         {"Dec 29", Day(29, 12, 1970)},
         {"Dec 30", Day(30, 12, 1970)},
         {"Dec 31", Day(31, 12, 1970)},
         {"Jan 1", Day(1, 1, 1970)},
         {"Jan 3", Day(3, 1, 1970)},
         {"Jan 5", Day(5, 1, 1970)},
         {"Jan 6", Day(6, 1, 1970)},
         {"Feb 28", Day(28, 2, 1970)},
         {"Mar 1", Day(1, 3, 1970)}});
  // A week runs from Sunday to Saturday around today and may cross a month or year end: for 7
  // March 1990 it is 4 to 10 March, so Mar 3 and Mar 11 stay out. The three todays around New Year
  // share one week but not one month. The birth year plays no part (1900 and 2500 both match), a
  // user without a date is never listed, and one born on 29 February is left out of both lists in
  // 2023.
  const WindowCase cases[] = {
      {"Wednesday 7 March 1990",
       7,
       3,
       1990,
       {"Mar 10 1900", "Mar 4", "Mar 7 2500"},
       {"Mar 10 1900", "Mar 31", "Mar 3", "Mar 4", "Mar 11", "Mar 7 2500", "Mar 1"}},
      {"Thursday 31 May 1990", 31, 5, 1990, {"May 27", "May 31", "Jun 1"}, {"May 27", "May 31"}},
      {"Monday 31 December 1990",
       31,
       12,
       1990,
       {"Dec 30", "Dec 31", "Jan 1", "Jan 3", "Jan 5"},
       {"Dec 29", "Dec 30", "Dec 31"}},
      {"Tuesday 1 January 1991",
       1,
       1,
       1991,
       {"Dec 30", "Dec 31", "Jan 1", "Jan 3", "Jan 5"},
       {"Jan 1", "Jan 3", "Jan 5", "Jan 6"}},
      {"Thursday 3 January 1991",
       3,
       1,
       1991,
       {"Dec 30", "Dec 31", "Jan 1", "Jan 3", "Jan 5"},
       {"Jan 1", "Jan 3", "Jan 5", "Jan 6"}},
      {"Tuesday 27 February 2024 (leap)",
       27,
       2,
       2024,
       {"Feb 29", "Feb 28", "Mar 1"},
       {"Feb 29", "Feb 28"}},
      {"Monday 27 February 2023", 27, 2, 2023, {"Mar 3", "Mar 4", "Feb 28", "Mar 1"}, {"Feb 28"}},
      {"Sunday 4 March 1990",
       4,
       3,
       1990,
       {"Mar 10 1900", "Mar 4", "Mar 7 2500"},
       {"Mar 10 1900", "Mar 31", "Mar 3", "Mar 4", "Mar 11", "Mar 7 2500", "Mar 1"}},
  };
  for (const WindowCase& c : cases) {
    // All cases run in the same directory, so each run must replace the bulletins of the one
    // before; a leftover name would fail the comparison.
    const RunResult r = RunOn(c.day, c.month, c.year);
    ASSERT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(BulletinNames(dir.Read("ZORBELIN.WEK")), c.week) << c.what;
    EXPECT_EQ(BulletinNames(dir.Read("ZORBELIN.MON")), c.monthNames) << c.what;
  }
}

TEST_F(Binary, UserFileSizes) {
  // Three records of 258 bytes. The first, Record 0, has a birthday in the week and still must not
  // be listed: users start at the second record.
  const std::string three = ToString(UserFile({{"One", Day(8, 3, 1970)}, {"Two", Day(9, 3, 1970)}},
                                              {"Record 0", Day(8, 3, 1970)}));
  const struct {
    std::string file;
    int status;
    std::vector<std::string> names;
  } cases[] = {
      {"", 0, {}},
      {std::string(258, '\0'), 0, {}},
      {three, 0, {"One", "Two"}},
      {three + std::string(100, '\0'), 100, {}},
      {std::string(100, '\0'), 100, {}},
  };
  for (const auto& c : cases) {
    ScratchDirectory scratch;
    scratch.Write("USERFILE.DAT", c.file);
    const RunResult r = RunZorbelin(scratch.Path());
    // The status 100 is the short read's code and not the size of the file: 874 bytes give it as
    // well as 100.
    EXPECT_EQ(r.status, c.status) << c.file.size();
    if (c.status == 0) {
      EXPECT_EQ(BulletinNames(scratch.Read("ZORBELIN.WEK")), c.names);
      EXPECT_EQ(BulletinNames(scratch.Read("ZORBELIN.MON")), c.names);
      EXPECT_EQ(r.standardOutput, "");
    } else {
      // The address in the report tells where the file broke off: 0030 inside the very first
      // record, 0050 inside a later one.
      EXPECT_EQ(r.standardOutput, "Runtime error 100 at 0003:00" +
                                      std::string(c.file.size() < 258 ? "30" : "50") + ".\r\n");
      EXPECT_TRUE(AfterBanner(r.console).ends_with(
          "Reading user database\r\nCannot read USERFILE.DAT: it ends "
          "inside a record (short read).\r\n"));
      // Even when whole records came before the damaged end, as One and Two do here, no bulletin
      // is made from them.
      EXPECT_FALSE(scratch.Exists("ZORBELIN.WEK"));
      EXPECT_FALSE(scratch.Exists("ZORBELIN.MON"));
    }
    EXPECT_EQ(scratch.Read("USERFILE.DAT"), c.file);
  }
}

// The first console write blocks on stopped output; Ctrl-C arrives, then output resumes.
RunOptions BreakWhileWriting() {
  RunOptions o;
  o.outputStopped = true;
  // The order matters: the signal is sent only once the program is blocked in its write, and
  // output resumes only afterwards, or the write could finish before the break arrives. The check
  // is an EXPECT so that a failed wait still goes on to resume the output and does not leave the
  // program blocked.
  o.whileRunning = [](pid_t pid, int terminal) {
    EXPECT_TRUE(WaitUntilBlockedInWrite(pid));
    kill(pid, SIGINT);
    ResumeOutput(terminal);
  };
  return o;
}

TEST_F(Binary, BreakRequestWhileWritingToTheConsole) {
  Users({{"Ann", Day(8, 3, 1970)}});
  const RunResult r = Run(BreakWhileWriting());
  // No signal ended the process: the program took the interrupt itself and exited with 255.
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 255);
  EXPECT_TRUE(r.console.ends_with("^C\r\n")) << r.console;
  EXPECT_EQ(r.standardOutput, "");
  EXPECT_FALSE(dir.Exists("ZORBELIN.MON"));
}

TEST_F(Binary, BreakRequestIsNoticedEvenWhenStartedWithSigintIgnored) {
  Users({{"Ann", Day(8, 3, 1970)}});
  RunOptions o = BreakWhileWriting();
  // An ignored signal stays ignored across exec, so the program starts with SIGINT ignored and has
  // to set its own handling to notice the break. The first argument after the script is $0, here
  // the program itself, and exec puts it in the shell's place under the same process id, so the
  // signal reaches it directly.
  o.wrapper = {"/bin/sh", "-c", "trap '' INT; exec \"$0\" \"$@\""};
  const RunResult r = Run(o);
  EXPECT_EQ(r.status, 255);
  EXPECT_TRUE(r.console.ends_with("^C\r\n"));
}

}  // namespace
}  // namespace zorbelin::testing
