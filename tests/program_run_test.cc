// The whole run against the in-memory host.
#include "bulletin/program_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "bulletin/version.h"
#include "calendar/today.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

// Runs the whole program in memory and compares what it leaves behind: exit status, console text,
// standard output, files and the log of host operations. A test fills a MemoryPlatform with files,
// directories and perhaps a planned failure; RunProgram works on it, and its Stop goes to
// FinishRun with the settings and source of the same RunState, which yields the status. Several
// tests stop the run early, by a short record, a break request or a failing operation, and check
// what is reported and which files remain. The last ones check the report's format and where the
// date comes from.
const std::string kBannerStart = std::string("ZORBELIN, version ") + kVersion + "\r\n\r\n";

class ProgramRun : public ::testing::Test {
 protected:
  // The state must outlive RunProgram, since FinishRun still takes its settings and source.
  int Run() {
    auto state = std::make_unique<RunState>();
    const Stop s = RunProgram(platform, *state);
    return FinishRun(platform, state->settings, state->source, s);
  }
  // The console after the banner.
  std::string AfterBanner() const {
    // kBannerStart itself ends in a blank line, so the search begins behind it and finds the blank
    // line that closes the rest of the banner. Without one the result is empty, and a comparison
    // with expected text fails.
    const std::size_t end = platform.console.find("\r\n\r\n", kBannerStart.size());
    return end == std::string::npos ? "" : platform.console.substr(end + 4);
  }
  // On the platform's preset date Ann falls in both the week and the month, Bob in the month only,
  // so the two bulletins differ.
  void Board() {
    platform.files["USERFILE.DAT"] =
        UserFile({{"Ann Week", Day(8, 3, 1970)}, {"Bob Month", Day(30, 3, 1970)}});
  }

  MemoryPlatform platform;
};

TEST_F(ProgramRun, NoSettingsFileAndABoard) {
  Board();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(platform.consoleClears, 1);
  EXPECT_EQ(platform.console.substr(0, kBannerStart.size()), kBannerStart);
  EXPECT_EQ(AfterBanner(),
            "ZORBELIN.DAT missing.\r\n"
            "Reading user database\r\n"
            "This month's birthdays written to ZORBELIN.MON\r\n"
            "This week's birthdays written to ZORBELIN.WEK\r\n");
  EXPECT_EQ(platform.standardOutput, "");
  EXPECT_TRUE(platform.consoleClosed);
  const std::string week = platform.File("ZORBELIN.WEK");
  EXPECT_EQ(week, box::Top() + box::kWeekTitle + box::Divider() + box::Row("Ann Week", "", "", "") +
                      box::Bottom() + box::kCredit);
  EXPECT_EQ(platform.File("ZORBELIN.MON"), box::Top() + box::kMonthTitle + box::Divider() +
                                               box::Row("Ann Week", "Bob Month", "", "") +
                                               box::Bottom() + box::kCredit);
  // The month bulletin is written first, each to a new file that then takes its name.
  std::vector<std::string> steps;
  // Only creations and renames are kept, so that other logged operations do not disturb the
  // comparison of their order.
  for (const std::string& e : platform.log)
    if (e.rfind("create", 0) == 0 || e.rfind("rename", 0) == 0) steps.push_back(e);
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "create ZORBELIN.MON.new", "rename ZORBELIN.MON.new ZORBELIN.MON",
                       "create ZORBELIN.WEK.new", "rename ZORBELIN.WEK.new ZORBELIN.WEK"}));
  EXPECT_EQ(platform.OpenHandles(), 0u);
}

// A missing database is no runtime error: the status stays 0, and a bulletin from an earlier run
// keeps its contents.
TEST_F(ProgramRun, NoUserDatabaseRingsTheBellAndTouchesNoBulletin) {
  platform.files["ZORBELIN.WEK"] = ToBytes("yesterday");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(AfterBanner(),
            "ZORBELIN.DAT missing.\r\n"
            "\r\n\aUser data file missing! USERFILE.DAT\r\n\r\n");
  EXPECT_EQ(platform.File("ZORBELIN.WEK"), "yesterday");
  EXPECT_EQ(platform.files.count("ZORBELIN.MON"), 0u);
}

TEST_F(ProgramRun, SettingsGivePrefixAndNames) {
  Board();
  platform.directories = {"out"};
  // The first line is the title's prefix, the second the week bulletin's name, the third the month
  // bulletin's. The third is empty here, so the month bulletin keeps its default name.
  platform.files["ZORBELIN.DAT"] = ToBytes("OAK HILL\r\nout/CLUB.WEK\r\n\r\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(AfterBanner(),
            "Reading user database\r\n"
            "This month's birthdays written to ZORBELIN.MON\r\n"
            "This week's birthdays written to out/CLUB.WEK\r\n");
  // A bulletin line takes 79 bytes, so this skips the top border and takes the title line. The
  // title is centred in 75 columns: 21 + 33 + 21 for the week, 20 + 34 + 21 for the month, the odd
  // blank going to the right.
  EXPECT_EQ(platform.File("out/CLUB.WEK").substr(79, 79),
            box::Title(21, "OAK HILL USER BIRTHDAYS THIS WEEK", 21));
  EXPECT_EQ(platform.File("ZORBELIN.MON").substr(79, 79),
            box::Title(20, "OAK HILL USER BIRTHDAYS THIS MONTH", 21));
}

// Settings of a user the host does not trust with the run's reach (root's run, another
// user's file): a name that would leave the run's directory is refused before it is touched,
// in plain words; the names that stay inside are written as any.
TEST_F(ProgramRun, UntrustedSettingsKeepTheirNamesInside) {
  const struct {
    const char* settings;
    bool trusted;
    int status;
    const char* console;
  } cases[] = {
      {"\r\nW.WEK\r\n/etc/cron.d/x\r\n", false, 5,
       "Cannot create /etc/cron.d/x: ZORBELIN.DAT is another user's, and root writes for them "
       "only inside this directory (access denied).\r\n"},
      // Refused before anything is created: the month bulletin, whose name is fine, too.
      {"\r\n../W.WEK\r\nM.MON\r\n", false, 5,
       "Cannot create ../W.WEK: ZORBELIN.DAT is another user's, and root writes for them only "
       "inside this directory (access denied).\r\n"},
      {"\r\nout/W.WEK\r\nM.MON\r\n", false, 0, "This week's birthdays written to out/W.WEK\r\n"},
      {"\r\nW.WEK\r\n/etc/cron.d/x\r\n", true, 0,
       "This month's birthdays written to /etc/cron.d/x\r\n"},
  };
  for (const auto& c : cases) {
    // A fresh host for each case, or the bulletins of one case would still be there when the next
    // one checks that none was written.
    platform = MemoryPlatform();
    Board();
    // Both directories exist, so a refusal comes from the name and not from a missing directory.
    platform.directories = {"out", "/etc/cron.d"};
    platform.files["ZORBELIN.DAT"] = ToBytes(c.settings);
    platform.namesTrusted = c.trusted;
    EXPECT_EQ(Run(), c.status) << c.settings;
    EXPECT_NE(AfterBanner().find(c.console), std::string::npos) << AfterBanner();
    if (c.status != 0) {
      EXPECT_FALSE(platform.files.count("/etc/cron.d/x"));
      EXPECT_FALSE(platform.files.count("../W.WEK"));
      EXPECT_FALSE(platform.files.count("M.MON"));
      // The refusal comes even before the user database is read.
      EXPECT_EQ(AfterBanner().find("Reading user database"), std::string::npos) << AfterBanner();
    }
  }
}

TEST_F(ProgramRun, SettingsNameThatIsADirectoryCountsAsMissing) {
  Board();
  platform.directories = {"ZORBELIN.DAT"};
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(AfterBanner().find("ZORBELIN.DAT missing.\r\n"), std::string::npos);
}

// The month bulletin is written first, so under a shared name the week bulletin replaces it.
TEST_F(ProgramRun, EqualBulletinNamesEndWithTheWeekBulletin) {
  Board();
  platform.files["ZORBELIN.DAT"] = ToBytes("\r\nSAME.TXT\r\nSAME.TXT\r\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(platform.File("SAME.TXT").substr(79, 79), box::kWeekTitle);
}

TEST_F(ProgramRun, FullListsAreReportedAfterTheDatabaseIsRead) {
  // All 2003 birthdays fall in both windows. The week list holds 500 and the month list 2000,
  // which leaves 1503 and 3 unlisted.
  platform.files["USERFILE.DAT"] = UserFile(std::vector<TestUser>(2003, {"U", Day(8, 3, 1970)}));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(AfterBanner(),
            "ZORBELIN.DAT missing.\r\n"
            "Reading user database\r\n"
            "Week list full: 1503 more birthdays not listed\r\n"
            "Month list full: 3 more birthdays not listed\r\n"
            "This month's birthdays written to ZORBELIN.MON\r\n"
            "This week's birthdays written to ZORBELIN.WEK\r\n");
}

TEST_F(ProgramRun, ShortRecordStopsBeforeAnyBulletin) {
  Board();
  // Makes 874 bytes: three whole records of 258 and 100 bytes of a fourth.
  platform.files["USERFILE.DAT"].resize(3 * 258 + 100);
  EXPECT_EQ(Run(), 100);
  EXPECT_EQ(platform.standardOutput, "Runtime error 100 at 0003:0050.\r\n");
  EXPECT_TRUE(AfterBanner().ends_with(
      "Reading user database\r\nCannot read USERFILE.DAT: it ends inside a record (short "
      "read).\r\n"));
  EXPECT_EQ(platform.files.count("ZORBELIN.MON"), 0u);
}

// A break ends with status 255 and ^C on the console, but with no runtime error report on standard
// output. Stopping after one to four writes tries it at different stages of the run.
TEST_F(ProgramRun, BreakRequestEndsAtTheNextConsoleWrite) {
  Board();
  for (int after = 1; after <= 4; ++after) {
    MemoryPlatform p;
    p.files = platform.files;
    p.breakAfterConsoleWrites = after;
    auto state = std::make_unique<RunState>();
    const int status = FinishRun(p, state->settings, state->source, RunProgram(p, *state));
    EXPECT_EQ(status, 255);
    EXPECT_TRUE(p.console.ends_with("^C\r\n")) << after;
    EXPECT_EQ(p.standardOutput, "");
  }
}

// Fails each checked operation in turn, once alone and once with every later one failing too.
TEST_F(ProgramRun, EveryCheckedOperationFailedInTurn) {
  Board();
  platform.files["ZORBELIN.DAT"] = ToBytes("P\r\nW.TXT\r\nM.TXT\r\n");
  platform.files["W.TXT"] = ToBytes("yesterday");
  platform.files["M.TXT"] = ToBytes("yesterday");
  const auto before = platform.files;
  // Collects the reports of single failures; each must be new, so that a report's address tells
  // which operation failed.
  std::set<std::string> reports;
  for (bool later : {false, true}) {
    // There is no fixed upper limit: n grows until a run finishes with fewer than n checked
    // operations. With 20 operations, n = 21 would meet no failure, so that run must return 0 and
    // ends the loop.
    for (int n = 1;; ++n) {
      MemoryPlatform p;
      p.files = before;
      p.failAt = n;
      p.failCode = kWriteProtected;
      p.failAfterToo = later;
      auto state = std::make_unique<RunState>();
      const int status = FinishRun(p, state->settings, state->source, RunProgram(p, *state));
      if (p.operations < n) {
        EXPECT_EQ(status, 0);
        break;
      }
      EXPECT_EQ(status, 150) << n;
      // "Runtime error 150 at " takes 21 characters, the address 9, the full stop and line end 3:
      // 33 in all.
      ASSERT_EQ(p.standardOutput.size(), 33u) << n;
      EXPECT_EQ(p.standardOutput.substr(0, 21), "Runtime error 150 at ");
      // The second pass fails first at the same places again, so its reports would be duplicates.
      if (!later) {
        EXPECT_TRUE(reports.insert(p.standardOutput).second) << n << p.standardOutput;
      }
      EXPECT_EQ(p.files.at("USERFILE.DAT"), before.at("USERFILE.DAT"));
      EXPECT_EQ(p.files.at("ZORBELIN.DAT"), before.at("ZORBELIN.DAT"));
      // Each bulletin is yesterday's or today's whole one, and no new file is left behind.
      for (const auto& [name, bytes] : p.files) {
        EXPECT_EQ(name.find(".new"), std::string::npos) << n << ": " << name;
        if (name == "W.TXT" || name == "M.TXT") {
          EXPECT_TRUE(ToString(bytes) == "yesterday" || ToString(bytes).ends_with(box::kCredit))
              << n << ": " << name;
        }
      }
      EXPECT_TRUE(p.consoleClosed);
      // One plain-words line just before the report, unless the console is what failed; when
      // writing that line fails too, the report still tells the first failure.
      const bool consoleFailed = p.standardOutput.substr(21, 4) == "0001";
      // Characters 21 to 24 of the report are the address before the colon; 0001 there marks a
      // failure of the console itself.
      const std::size_t line = p.console.find("Cannot ");
      if (consoleFailed || later) {
        EXPECT_EQ(line, std::string::npos) << n << p.console;
      } else {
        EXPECT_NE(line, std::string::npos) << n << p.standardOutput;
        EXPECT_TRUE(p.console.ends_with(": the disk is write-protected.\r\n")) << n;
        EXPECT_EQ(p.console.find("Cannot ", line + 1), std::string::npos) << n;
      }
      // Nothing runs after the failure but the closing of abandoned files, unflushed.
      const auto fail = std::find(p.log.begin(), p.log.end(), "fail 150");
      for (auto it = fail + 1; it != p.log.end(); ++it) {
        EXPECT_TRUE(it->rfind("close ", 0) == 0 || it->rfind("remove ", 0) == 0 ||
                    *it == "fail 150")
            << n << ": " << *it;
      }
    }
  }
  // Guards against the loops ending early and passing with hardly any operation tried.
  EXPECT_GE(reports.size(), 15u);
}

// The code is padded to three decimal digits, both halves of the address to four hexadecimal
// digits in capitals.
TEST(FailureReport, Format) {
  EXPECT_STREQ(FormatFailureReport(2, {0x0004, 0x0010}).text,
               "Runtime error 002 at 0004:0010.\r\n");
  EXPECT_STREQ(FormatFailureReport(162, {0xABCD, 0x00EF}).text,
               "Runtime error 162 at ABCD:00EF.\r\n");
}

// The run reads the date once, or not at all when one is given, which then stands in for it in
// everything: the windows and the defaults of date parsing.
class CountedDatePlatform final : public MemoryPlatform {
 public:
  SystemDate GetSystemDate() override {
    ++dateReads;
    return MemoryPlatform::GetSystemDate();
  }
  int dateReads = 0;
};

TEST(ProgramRunDate, ReadOnceOrGiven) {
  // Returns both bulletins joined, so one comparison covers the week and the month. An empty given
  // date means that none was given.
  const auto run = [](SystemDate system, SystemDate given, int& reads, int16_t& defaultYear) {
    CountedDatePlatform platform;
    platform.date = system;
    platform.files["USERFILE.DAT"] = UserFile(
        {{"Ann", Day(8, 3, 1970)}, {"Leap", Day(29, 2, 1996)}, {"Eve", Day(31, 12, 1980)}});
    auto state = std::make_unique<RunState>();
    state->source.givenDate = given;
    EXPECT_EQ(FinishRun(platform, state->settings, state->source, RunProgram(platform, *state)), 0);
    reads = platform.dateReads;
    // Copied at once, because DefaultYear lives outside the run's state and the next run sets it
    // again.
    defaultYear = DefaultYear;
    return platform.File("ZORBELIN.WEK") + platform.File("ZORBELIN.MON");
  };
  int reads = -1;
  int16_t year = 0;
  // A leap day and the day before a year's end, where a window can cross into the next month or
  // year.
  for (const SystemDate day : {SystemDate{2024, 2, 29}, SystemDate{2024, 12, 30}}) {
    const std::string bySystem = run(day, {}, reads, year);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(year, day.year);
    // The system date is now a wrong one, 15 July 1990: if any part of the run still used it, the
    // bulletins or the default year would differ from the first run's.
    EXPECT_EQ(run({1990, 7, 15}, day, reads, year), bySystem) << day.year << '-' << day.month;
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(year, day.year);
  }
}

}  // namespace
}  // namespace zorbelin::testing
