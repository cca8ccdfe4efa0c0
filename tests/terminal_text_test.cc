// Names read from files, on the sysop's terminal and in a log, by the real binaries: zorbelin's
// console messages and every column of zorbelin-users list show control characters as ? on a
// terminal (C1 as the locale's character set carries them) and keep every byte in a file; list's
// CSV runs no formula in a spreadsheet and make reads it back name for name; a FIFO named to
// list or show is not waited on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board_file_builder.h"
#include "terminal_run.h"
#include "user_file_builder.h"
#include "users_tool.h"

namespace zorbelin::testing {
namespace {

namespace fs = std::filesystem;

// An ISO-8859-1 locale made in directory for LOCPATH (its name), or "" where localedef cannot.
std::string EightBitLocale(const fs::path& directory) {
  const fs::path made = directory / "en_US.ISO-8859-1";
  (void)RunCommand("localedef -i en_US -f ISO-8859-1 '" + made.string() + "' 2>&1");
  return fs::exists(made / "LC_CTYPE") ? directory.string() : "";
}

// The console text less the clear-screen sequence that starts it on a terminal.
std::string WithoutClearScreen(std::string console) {
  const std::string clear = "\x1b[2J\x1b[H";
  if (console.rfind(clear, 0) == 0) console.erase(0, clear.size());
  return console;
}

std::string WithoutBells(std::string text) {
  std::erase(text, '\x07');
  return text;
}

// For runs with LOCPATH: the C library's loader keeps a copy of it that it never frees, which a
// sanitizer's leak check would take for the program's.
constexpr const char* kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

constexpr const char* kEightBitSkip =
    "localedef could not make an ISO-8859-1 locale (the locales package holds its sources)";

struct ConsoleCase {
  const char* what;
  bool eightBit;  // in the ISO-8859-1 locale, else C.UTF-8
  std::string week, month;
  std::string weekShown, monthShown;
};

TEST(ConsoleNames, ControlCharactersAreMarksOnATerminalAndBytesInALog) {
  const ConsoleCase cases[] = {
      {"escape sequences: the window title, the clipboard by a UTF-8 C1 OSC", false,
       "\x1b]0;owned\x07W.TXT",
       "\xC2\x9D"
       "52;c;aGk=\x07M.TXT",
       "?]0;owned?W.TXT", "?52;c;aGk=?M.TXT"},
      {"DEL and a clear screen; a code page 437 letter stays", false, "M\x81LLER.WEK",
       "\x7f\x1b[2JM.TXT", "M\x81LLER.WEK", "??[2JM.TXT"},
      {"an 8-bit terminal: its C1 bytes, the letter's byte among them", true, "M\x81LLER.WEK",
       "\x9B"
       "2JM.TXT",
       "M?LLER.WEK", "?2JM.TXT"},
  };
  for (const ConsoleCase& c : cases) {
    ScratchDirectory dir;
    std::vector<std::string> environment = {"LC_ALL=C.UTF-8"};
    if (c.eightBit) {
      fs::create_directory(dir.Path() / "locales");
      const std::string locpath = EightBitLocale(dir.Path() / "locales");
      if (locpath.empty()) {
        std::cout << "[  SKIPPED ] " << c.what << ": " << kEightBitSkip << "\n";
        continue;
      }
      environment = {"LOCPATH=" + locpath, "LC_ALL=en_US.ISO-8859-1", kNoLeakCheck};
    }
    dir.Write("USERFILE.DAT", ToString(UserFile({{"Ann", Day(8, 3, 1970)}})));
    dir.Write("ZORBELIN.DAT", "OAK HILL\r\n" + c.week + "\r\n" + c.month + "\r\n");

    RunOptions onTerminal;
    onTerminal.environment = environment;
    const RunResult t = RunZorbelin(dir.Path(), onTerminal);
    EXPECT_EQ(t.status, 0) << c.what << ": " << t.console;
    EXPECT_EQ(WithoutClearScreen(t.console).find('\x1b'), std::string::npos) << c.what;
    EXPECT_NE(t.console.find("This week's birthdays written to " + c.weekShown + "\r\n"),
              std::string::npos)
        << c.what << ": " << t.console;
    EXPECT_NE(t.console.find("This month's birthdays written to " + c.monthShown + "\r\n"),
              std::string::npos)
        << c.what << ": " << t.console;
    // The files have the names as written, whatever the screen showed.
    EXPECT_TRUE(dir.Exists(c.week)) << c.what;
    EXPECT_TRUE(dir.Exists(c.month)) << c.what;

    RunOptions toLog = onTerminal;
    toLog.standardErrorFile = (dir.Path() / "run.log").string();
    const RunResult l = RunZorbelin(dir.Path(), toLog);
    EXPECT_EQ(l.status, 0) << c.what;
    // Every byte but the bell, which a console that is no terminal never gets.
    const std::string log = dir.Read("run.log");
    EXPECT_NE(log.find("This week's birthdays written to " + WithoutBells(c.week)),
              std::string::npos)
        << c.what << ": " << log;
    EXPECT_NE(log.find("This month's birthdays written to " + WithoutBells(c.month)),
              std::string::npos)
        << c.what << ": " << log;
  }
}

// The plain-words line of a failure names the file as the other messages do.
TEST(ConsoleNames, TheFailureLineShowsTheNameAsTheOtherMessages) {
  ScratchDirectory dir;
  dir.Write("USERFILE.DAT", ToString(UserFile({{"Ann", Day(8, 3, 1970)}})));
  const std::string week = "\x1b[1mNODIR/W.TXT";
  dir.Write("ZORBELIN.DAT", "OAK HILL\r\n" + week + "\r\nM.TXT\r\n");
  RunOptions o;
  o.environment = {"LC_ALL=C.UTF-8"};
  const RunResult t = RunZorbelin(dir.Path(), o);
  EXPECT_NE(t.status, 0);
  EXPECT_NE(t.console.find("Cannot create ?[1mNODIR/W.TXT: "), std::string::npos) << t.console;
  EXPECT_EQ(WithoutClearScreen(t.console).find('\x1b'), std::string::npos) << t.console;
  o.standardErrorFile = (dir.Path() / "run.log").string();
  EXPECT_NE(RunZorbelin(dir.Path(), o).status, 0);
  EXPECT_NE(dir.Read("run.log").find("Cannot create " + week + ": "), std::string::npos)
      << dir.Read("run.log");
}

// A database named on the command line and missing is named as the files of the settings are.
TEST(ConsoleNames, AMissingDatabaseNamedOnTheCommandLine) {
  ScratchDirectory dir;
  RunOptions o;
  o.environment = {"LC_ALL=C.UTF-8"};
  o.args = {"--users", "userfile:\x1b[5mNOPE.DAT"};
  const RunResult t = RunZorbelin(dir.Path(), o);
  EXPECT_NE(t.status, 0);
  EXPECT_NE(t.console.find("User data file missing! ?[5mNOPE.DAT\r\n"), std::string::npos)
      << t.console;
  EXPECT_EQ(WithoutClearScreen(t.console).find('\x1b'), std::string::npos) << t.console;
}

// --board's lines quote the board's configuration: a data directory named with escapes shows
// its controls as '?' on a terminal, in the line naming the board found and in a refusal.
TEST(ConsoleNames, TheBoardsConfigurationIsShownAsTheOtherNames) {
  const std::string data =
      "\x1b]0;x\x07"
      "data";
  const struct {
    const char* what;
    bool withUsers;  // the data directory holds a user.lst
    std::string shown;
  } cases[] = {
      {"the board found", true, "?]0;x?data/user.lst (config.json datadir)"},
      {"a data directory without its user.lst", false,
       "config.json names the data directory ?]0;x?data, which holds no user.lst"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    fs::create_directories(dir.Path() / "wwiv" / data);
    if (c.withUsers)
      fs::copy_file(FIXTURES_DIR "/wwiv/user.lst", dir.Path() / "wwiv" / data / "user.lst");
    dir.Write("wwiv/config.json",
              "{\"version\": 1, \"config\": {\"systemname\": \"Oak Hill\", "
              "\"datadir\": \"\\u001b]0;x\\u0007data\"}}");
    RunOptions o;
    o.environment = {"LC_ALL=C.UTF-8"};
    o.args = {"--board", "wwiv", "--date", "2024-03-05"};
    const RunResult t = RunZorbelin(dir.Path(), o);
    EXPECT_EQ(t.status, c.withUsers ? 0 : 18) << t.console;
    EXPECT_NE(t.console.find(c.shown), std::string::npos) << t.console;
    EXPECT_EQ(WithoutClearScreen(t.console).find('\x1b'), std::string::npos) << t.console;
  }
}

class ListOnTerminal : public UsersToolTest {
 protected:
  // list with args, its output on the terminal (onTerminal) or redirected to a pipe.
  std::string List(std::vector<std::string> args, bool onTerminal,
                   std::vector<std::string> environment = {"LC_ALL=C.UTF-8"}) {
    RunOptions o = UsersToolOptions(std::move(args));
    o.now = now;
    o.terminal = onTerminal;
    o.standardOutputToTerminal = onTerminal;
    o.environment = std::move(environment);
    const RunResult r = RunZorbelin(dir.Path(), o);
    EXPECT_EQ(r.status, 0) << r.standardError;
    return onTerminal ? r.console : r.standardOutput;
  }
};

// Every column that comes from a file: the name of USERFILE.DAT and of a board's database,
// and the birth date field as the board stored it.
TEST_F(ListOnTerminal, EveryColumnFromAFileShowsControlsAsMarks) {
  const std::string name =
      "\x1b]0;x\x07"
      "Ann";
  dir.Write("USERFILE.DAT", ToString(UserFile({{name, Day(8, 3, 1970)}})));
  fs::create_directories(dir.Path() / "sbbs/data/user");
  const std::string birth =
      "\x1b[2J\x9b"
      "1m";
  dir.Write("sbbs/data/user/user.tab", ToString(SbbsTab({{name, "", birth, 0, ""}})));
  const std::vector<std::vector<std::string>> commands = {
      {"list", "USERFILE.DAT"},
      {"list", "--csv", "USERFILE.DAT"},
      {"list", "--users", "synchronet:sbbs/data/user/user.tab"},
      {"list", "--csv", "--users", "synchronet:sbbs/data/user/user.tab"},
  };
  for (const auto& args : commands) {
    // A board's names lose their control characters on the way in, as every display code
    // does (USERFILE.DAT's stay byte for byte): on a terminal and off it alike.
    const bool board = args.size() > 2 && args[args.size() - 2] == "--users";
    const std::string shown = List(args, true);
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << args.back() << ": " << shown;
    EXPECT_EQ(shown.find('\x07'), std::string::npos) << args.back() << ": " << shown;
    EXPECT_NE(shown.find(board ? "]0;xAnn" : "?]0;x?Ann"), std::string::npos)
        << args.back() << ": " << shown;
    const std::string kept = List(args, false);
    EXPECT_NE(kept.find(board ? std::string("]0;xAnn") : name), std::string::npos)
        << args.back() << ": " << kept;
  }
  // The stored field: code page 437's 0x9B is a letter (U+00A2), never a control in UTF-8.
  const std::string stored = List(commands[2], true);
  EXPECT_NE(stored.find("?[2J\xC2\xA2"
                        "1m"),
            std::string::npos)
      << stored;
  EXPECT_NE(List(commands[2], false)
                .find("\x1b[2J\xC2\xA2"
                      "1m"),
            std::string::npos);

  // On an 8-bit terminal the UTF-8 bytes 0x80 to 0x9F are its C1 controls: ¢ is C2 A2, kept;
  // ┐ (0xBF) is E2 94 90, whose 0x94 and 0x90 (DCS) are not.
  fs::create_directory(dir.Path() / "locales");
  const std::string locpath = EightBitLocale(dir.Path() / "locales");
  if (locpath.empty()) GTEST_SKIP() << kEightBitSkip;
  dir.Write("USERFILE.DAT", ToString(UserFile({{"\xBF"
                                                "52;c\x9B",
                                                Day(8, 3, 1970)}})));
  const std::string eightBit =
      List({"list", "USERFILE.DAT"}, true,
           {"LOCPATH=" + locpath, "LC_ALL=en_US.ISO-8859-1", kNoLeakCheck});
  EXPECT_NE(eightBit.find("\xE2??52;c\xC2\xA2"), std::string::npos) << eightBit;
}

// What list --csv writes a spreadsheet runs no formula of, and make reads it back to the same
// names, byte for byte: each field that begins with =, +, -, @, a tab or a CR (after any
// apostrophes) gets one apostrophe, and make drops exactly that one. A name with a control
// character (the tab, the CR) make refuses, as any, by its line.
TEST_F(ListOnTerminal, CsvFormulasRoundTripThroughMake) {
  const struct {
    std::string name, field;
  } cases[] = {
      {"=1+2", "'=1+2"},
      {"+SUM(A1)", "'+SUM(A1)"},
      {"-3", "'-3"},
      {"@cmd", "'@cmd"},
      {"\tTab", "'\tTab"},
      {"\rCR", "\"'\rCR\""},
      {"'=quoted", "''=quoted"},
      {"''+two", "'''+two"},
      {"'plain", "'plain"},
      {"Ann", "Ann"},
      {"a=b", "a=b"},
      {"'", "'"},
  };
  std::vector<TestUser> users;
  for (const auto& c : cases) users.push_back({c.name, Day(8, 3, 1970)});
  const std::string file = ToString(UserFile(users));
  dir.Write("USERFILE.DAT", file);

  const std::string csv = List({"list", "--csv", "USERFILE.DAT"}, false);
  for (const auto& c : cases) {
    EXPECT_NE(csv.find("," + c.field + ",1970-03-08,"), std::string::npos) << c.field << " in\n"
                                                                           << csv;
  }
  dir.Write("users.csv", csv);
  const RunResult refused = Tool({"make", "users.csv", "REFUSED.DAT"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.standardError,
            "users.csv:7: the name \"\\tTab\" has a control character (at byte 1); nothing "
            "written\n");
  EXPECT_FALSE(dir.Exists("REFUSED.DAT"));

  // Without those two, every user's record comes back byte for byte (record 0 is made empty).
  users.clear();
  for (const auto& c : cases)
    if (c.name.find_first_of("\t\r") == std::string::npos)
      users.push_back({c.name, Day(8, 3, 1970)});
  const std::string printable = ToString(UserFile(users));
  dir.Write("USERFILE.DAT", printable);
  dir.Write("users.csv", List({"list", "--csv", "USERFILE.DAT"}, false));
  const RunResult made = Tool({"make", "users.csv", "AGAIN.DAT"});
  ASSERT_EQ(made.status, 0) << made.standardError;
  EXPECT_EQ(dir.Read("AGAIN.DAT").substr(kUserRecordSize), printable.substr(kUserRecordSize));
}

// A FIFO that nobody writes: list and show read it as empty and end, as they would end on an
// empty file, instead of waiting for a writer; the time limit only keeps a fault from hanging
// the suite.
TEST_F(ListOnTerminal, AFifoIsNotWaitedOn) {
  ASSERT_EQ(mkfifo((dir.Path() / "FIFO").c_str(), 0600), 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"list", "FIFO"}, {"list", "--csv", "FIFO"}, {"show", "FIFO"}}) {
    RunOptions o = UsersToolOptions(args);
    o.wrapper = {"timeout", "300"};
    const RunResult r = RunZorbelin(dir.Path(), o);
    EXPECT_EQ(r.status, 0) << args[1] << ": " << r.standardError;
    EXPECT_EQ(r.standardOutput.find("0,"), std::string::npos) << r.standardOutput;
  }
}

}  // namespace
}  // namespace zorbelin::testing
