// The zorbelin-users program: making, listing and refusing user databases.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "bulletin/version.h"
#include "mount_namespace.h"
#include "user_file_builder.h"
#include "users_tool.h"

namespace zorbelin::testing {
namespace {

using UsersTool = UsersToolTest;

// The expected file is put together here byte by byte, so the record layout is checked without the
// helper that builds user files for other tests. The rows also cover accepted variations of input:
// a header row, blanks around a date, an empty date, and a quoted name holding a comma.
TEST_F(UsersTool, MakeWritesRecordZeroAndOneRecordPerRow) {
  dir.Write("u.csv",
            "name,birthdate\nJohn Smith, 1970-03-08\nZo\xC3\xAB, \n\"Lee, Bob\",1600-01-01 \n");
  const RunResult r = Tool({"make", "u.csv", "USERFILE.DAT"});
  ASSERT_EQ(r.status, 0) << r.standardError;
  // Record 0 is 258 zero bytes; the users follow from offset 258 in the order of their rows.
  std::string expected(258, '\0');
  const auto record = [](const std::string& name, DayNumber dn) {
    std::string rec(258, '\0');
    // The length byte stands at offset 4 and the characters from offset 5. Whatever the name
    // leaves free stays zero, and comparing the whole file checks those bytes too.
    rec[4] = static_cast<char>(name.size());
    rec.replace(5, name.size(), name);
    // The day number takes 32 bits at offset 224, lowest byte first. Converting to uint32_t before
    // shifting turns -1, the value of an empty date, into four bytes of 0xFF.
    for (int i = 0; i < 4; ++i)
      rec[static_cast<std::size_t>(224 + i)] =
          static_cast<char>((static_cast<uint32_t>(dn) >> (8 * i)) & 0xFF);
    return rec;
  };
  // Day 0 is 1600-01-01, which makes 135140 the first day of 1970; 66 days more (31 + 28 + 7) give
  // 8 March. The two UTF-8 bytes C3 AB of the input become the single byte 0x89.
  expected += record("John Smith", 135140 + 66) + record("Zo\x89", -1) + record("Lee, Bob", 0);
  EXPECT_EQ(dir.Read("USERFILE.DAT"), expected);
  // 135140 + 66 is 135206, or 0x00021026, so the bytes are 26 10 02 00. Written out as literals,
  // they also check the arithmetic of the lambda above.
  EXPECT_EQ(dir.Read("USERFILE.DAT").substr(258 + 224, 4), std::string("\x26\x10\x02\x00", 4));
  EXPECT_EQ(r.standardError, "zorbelin-users: wrote USERFILE.DAT: 3 users\n");
  // One user is one, and none none.
  for (const auto& [csv, said] : {std::pair{"Ann,1970-03-08\n", "1 user"}, {"", "0 users"}}) {
    dir.Write("one.csv", csv);
    // Both rounds write ONE.DAT, so the second needs --force to replace the first round's file.
    // Its input is an empty file, which is accepted and counts as no users.
    const RunResult one = Tool({"make", "--force", "one.csv", "ONE.DAT"});
    EXPECT_EQ(one.standardError, std::string("zorbelin-users: wrote ONE.DAT: ") + said + "\n");
  }
}

TEST_F(UsersTool, ListShowsRecordsDatesAndOddities) {
  // The four users are a plain record, a name of 30 characters, a missing date and an impossible
  // day. Six cycles of 400 years, 146097 days each, make 876582: that is 4000-01-01, one day past
  // the last valid date.
  std::string file = ToString(UserFile({{"Ann", Day(8, 3, 1970)},
                                        {"Abcdefghijklmnopqrstuvwxyz0123", Day(1, 1, 1600)},
                                        {"Nobody", BadDate},
                                        {"Broken", 876582}}));
  // A record is 258 bytes, so these 100 make a cut-short record, numbered 5 after record 0 and the
  // four users.
  file += std::string(100, 'x');
  dir.Write("USERFILE.DAT", file);
  const RunResult text = Tool({"list", "USERFILE.DAT"});
  ASSERT_EQ(text.status, 0);
  // No --date is given, so the listed days fall in 1990, the year of the date these runs see. The
  // partial record gets a row of its own and the status is still 0.
  EXPECT_EQ(text.standardOutput,
            "record  name                      birth date  listed on   note\n"
            "     0                                                    record 0 is no user: "
            "skipped\n"
            "     1  Ann                       1970-03-08  1990-03-08\n"
            "     2  Abcdefghijklmnopqrstuvwx  1600-01-01  1990-01-01  name length 30 above 24: "
            "first 24 used\n"
            "     3  Nobody                                          \n"
            "     4  Broken                                1990-01-01  birth date 876582 is no "
            "valid day: zorbelin lists it on 1 January\n"
            "     5                                                    partial record of 100 "
            "bytes: zorbelin stops with error 100\n");
  // The CSV puts the note before the listed day, the reverse of the text listing. An invalid day
  // number leaves the birthdate column empty and appears in the note alone.
  const RunResult csv = Tool({"list", "--csv", "USERFILE.DAT"});
  ASSERT_EQ(csv.status, 0);
  EXPECT_EQ(csv.standardOutput,
            "record,name,birthdate,note,listed\n"
            "0,,,record 0 is no user: skipped,\n"
            "1,Ann,1970-03-08,,1990-03-08\n"
            "2,Abcdefghijklmnopqrstuvwx,1600-01-01,name length 30 above 24: first 24 used,"
            "1990-01-01\n"
            "3,Nobody,,,\n"
            "4,Broken,,birth date 876582 is no valid day: zorbelin lists it on 1 January,"
            "1990-01-01\n"
            "5,,,partial record of 100 bytes: zorbelin stops with error 100,\n");
}

// The listed day follows the year of --date (or of the system date): 29 February only in a
// leap year, and the week across New Year changes no year.
TEST_F(UsersTool, ListGivesTheDayListedInTheYearAsked) {
  dir.Write("USERFILE.DAT",
            ToString(UserFile(
                {{"Leap", Day(29, 2, 1996)}, {"Eve", Day(31, 12, 1980)}, {"Broken", 876582}})));
  // The lines of a case must stand in the output as one unbroken run, so the header and record 0
  // are left out. The last case also puts the option after the file name, in its form with an
  // equals sign.
  const struct {
    std::vector<std::string> args;
    std::string lines;
  } cases[] = {
      {{"list", "--csv", "USERFILE.DAT"},
       "1,Leap,1996-02-29,not listed in 1990: no 29 February that year,\n"
       "2,Eve,1980-12-31,,1990-12-31\n"
       "3,Broken,,birth date 876582 is no valid day: zorbelin lists it on 1 January,1990-01-01\n"},
      {{"list", "--csv", "--date", "2024-12-30", "USERFILE.DAT"},
       "1,Leap,1996-02-29,,2024-02-29\n"
       "2,Eve,1980-12-31,,2024-12-31\n"
       "3,Broken,,birth date 876582 is no valid day: zorbelin lists it on 1 January,2024-01-01\n"},
      {{"list", "USERFILE.DAT", "--date=2025-01-02"},
       "     1  Leap                      1996-02-29              not listed in 2025: no 29 "
       "February that year\n"
       "     2  Eve                       1980-12-31  2025-12-31\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = Tool(c.args);
    ASSERT_EQ(r.status, 0) << r.standardError;
    EXPECT_NE(r.standardOutput.find(c.lines), std::string::npos) << r.standardOutput;
  }
  // Each command line breaks one rule: a day that does not exist, an option that takes the file
  // name as its value, a day before 1600, an option given twice, and an option make does not take.
  // Each list needs at least three words, because bad[2] labels the failures.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"list", "--date", "2025-02-29", "USERFILE.DAT"},
        {"list", "--date", "USERFILE.DAT"},
        {"list", "--date=1599-12-31", "USERFILE.DAT"},
        {"list", "--date=2024-01-01", "--date=2024-01-02", "USERFILE.DAT"},
        {"make", "--date=2024-01-01", "u.csv", "X.DAT"}}) {
    const RunResult r = Tool(bad);
    EXPECT_EQ(r.status, 64) << bad[2];
    EXPECT_EQ(r.standardOutput, "") << bad[2];
    EXPECT_TRUE(r.standardError.ends_with("\nTry 'zorbelin-users --help'.\n")) << bad[2];
    // Two line ends mean one line for the error and one for the hint.
    EXPECT_EQ(std::count(r.standardError.begin(), r.standardError.end(), '\n'), 2) << bad[2];
  }
  EXPECT_FALSE(dir.Exists("X.DAT"));
}

// A caller picks their own name: on the sysop's terminal its control bytes must not reach the
// screen, in either listing; redirected, every byte is kept so that the CSV gives it back.
TEST_F(UsersTool, ControlBytesInNamesReachOnlyFilesAndPipes) {
  // The explicit length keeps the NUL inside the name; built from the bare literal, the string
  // would end there.
  const std::string evil = std::string("A\x1b[31mRED\x07\x7f\x00!\x89", 14);
  dir.Write("USERFILE.DAT", ToString(UserFile({{evil, Day(8, 3, 1970)}})));
  // Only the last byte changes on the way to a file or pipe: 0x89 becomes C3 AB, so 14 bytes turn
  // into 15.
  const std::string raw = std::string("A\x1b[31mRED\x07\x7f\x00!\xC3\xAB", 15);
  // One question mark replaces ESC and three replace 07, 7F and NUL. The printable rest of the
  // escape sequence stays, as it does nothing without its ESC.
  const std::string safe = "A?[31mRED" + std::string(3, '?') + "!\xC3\xAB";
  // The name shows 14 characters, so 10 blanks fill its 24 columns. The padding counts characters,
  // not the UTF-8 bytes written.
  const std::string pad(10, ' ');
  const struct {
    bool csv;
    bool terminal;
    std::string line;
  } cases[] = {
      {false, true, "     1  " + safe + pad + "  1970-03-08  1990-03-08\n"},
      {true, true, "1," + safe + ",1970-03-08,,1990-03-08\n"},
      {false, false, "     1  " + raw + pad + "  1970-03-08  1990-03-08\n"},
      {true, false, "1," + raw + ",1970-03-08,,1990-03-08\n"},
  };
  for (const auto& c : cases) {
    RunOptions o =
        UsersToolOptions(c.csv ? std::vector<std::string>{"list", "--csv", "USERFILE.DAT"}
                               : std::vector<std::string>{"list", "USERFILE.DAT"});
    o.terminal = c.terminal;
    o.standardOutputToTerminal = c.terminal;
    const RunResult r = RunZorbelin(dir.Path(), o);
    ASSERT_EQ(r.status, 0) << r.standardError;
    // With a terminal as standard output the listing arrives in console, and standardOutput must
    // stay empty.
    const std::string& shown = c.terminal ? r.console : r.standardOutput;
    EXPECT_NE(shown.find(c.line), std::string::npos)
        << "csv " << c.csv << " terminal " << c.terminal << ": " << shown;
    if (c.terminal) {
      EXPECT_EQ(shown.find('\x1b'), std::string::npos);
      EXPECT_EQ(r.standardOutput, "");
    }
  }
}

TEST_F(UsersTool, RoundTripGivesTheCsvBack) {
  const std::string csv =
      "name,birthdate\n"
      "John Smith,1970-03-08\n"
      "\"Smith, John\",1999-12-31\n"
      "Zo\xC3\xAB Br\xC3\xB6nt\xC3\xAB,2000-02-29\n"
      ",1600-01-01\n"
      "No Date,\n"
      "Stra\xC3\x9F"
      "e,3999-12-31\n";
  dir.Write("in.csv", csv);
  ASSERT_EQ(Tool({"make", "in.csv", "A.DAT"}).status, 0);
  const RunResult listed = Tool({"list", "--csv", "A.DAT"});
  ASSERT_EQ(listed.status, 0);
  // Dropping record 0 and the record, note and listed columns gives the input back.
  std::string back = "name,birthdate\n";
  std::size_t pos = listed.standardOutput.find('\n') + 1;
  pos = listed.standardOutput.find('\n', pos) + 1;  // record 0
  // A last piece without a line end would be left out of back, so the comparison with csv also
  // requires the listing to end its last line.
  for (std::size_t eol; (eol = listed.standardOutput.find('\n', pos)) != std::string::npos;
       pos = eol + 1) {
    std::string line = listed.standardOutput.substr(pos, eol - pos);
    line = line.substr(line.find(',') + 1);  // the record number
    // The two last columns are cut from the right because a quoted name may hold commas, while
    // these notes and days hold none. For example, 2,"Smith, John",1999-12-31,,1990-12-31 comes
    // down to "Smith, John",1999-12-31.
    line = line.substr(0, line.rfind(','));  // the listed day
    line = line.substr(0, line.rfind(','));  // the note
    back += line + "\n";
  }
  // Exact equality also fixes the quoting: only the name with a comma comes back in quotes, and
  // the empty name and the empty date survive as empty fields.
  EXPECT_EQ(back, csv);
  // And the listing itself is accepted by make, giving the same file.
  dir.Write("listed.csv", listed.standardOutput);
  // The listing has five columns, so make has to find the name and birth date among them. The row
  // of record 0 must not become a user, or B.DAT would be one record longer than A.DAT.
  ASSERT_EQ(Tool({"make", "listed.csv", "B.DAT"}).status, 0);
  EXPECT_EQ(dir.Read("B.DAT"), dir.Read("A.DAT"));
}

TEST_F(UsersTool, RefusalsWriteNothing) {
  const struct {
    const char* what;
    std::string csv;
    int status;
    std::string message;
  } cases[] = {
      {"bad date", "name,birthdate\nAnn,1970-03-08\nBob,1990-02-30\n", 2, "u.csv:3: "},
      {"two-digit year", "Ann,70-03-08\n", 2, "u.csv:1: "},
      {"year before 1600", "Ann,1599-12-31\n", 2, "u.csv:1: "},
      {"unrepresentable name", "Ann,1970-03-08\nS\xC3\xB8ren,1970-03-08\n", 2, "u.csv:2: "},
      {"missing column", "Ann\n", 2, "u.csv:1: "},
      {"unclosed quote", "\"Ann,1970-03-08\n", 2, "u.csv:1: "},
  };
  for (const auto& c : cases) {
    dir.Write("u.csv", c.csv);
    const RunResult r = Tool({"make", "u.csv", "NEW.DAT"});
    EXPECT_EQ(r.status, c.status) << c.what;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(r.standardError.rfind(c.message, 0), 0u) << c.what << ": " << r.standardError;
    EXPECT_FALSE(dir.Exists("NEW.DAT")) << c.what;
  }
  // Only the named inputs are left: no temporary file either.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++entries;
  // Each round overwrites u.csv, so one entry is right however many cases have run.
  EXPECT_EQ(entries, 1);
}

TEST_F(UsersTool, AnExistingFileIsReplacedOnlyWithForce) {
  dir.Write("u.csv", "Ann,1970-03-08\n");
  // The content is no valid user file, which shows that the refusal rests on the file's existence
  // and not on what it holds.
  dir.Write("USERFILE.DAT", "the board's real users");
  const RunResult refused = Tool({"make", "u.csv", "USERFILE.DAT"});
  EXPECT_EQ(refused.status, 4);
  EXPECT_NE(refused.standardError.find("--force"), std::string::npos);
  EXPECT_EQ(dir.Read("USERFILE.DAT"), "the board's real users");
  EXPECT_EQ(Tool({"make", "--force", "u.csv", "USERFILE.DAT"}).status, 0);
  // Record 0 and Ann make 516 bytes; nothing of the old content is kept.
  EXPECT_EQ(dir.Read("USERFILE.DAT").size(), 2u * 258);
}

TEST_F(UsersTool, CommandLine) {
  const RunResult help = Tool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.standardOutput.rfind("usage: zorbelin-users", 0), 0u);
  const RunResult version = Tool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.standardOutput.rfind(
                std::string("zorbelin-users ") + kVersion + "\nCopyright (C) 2026", 0),
            0u);
  EXPECT_NE(version.standardOutput.find("\nLicense MIT"), std::string::npos);
  // The cases are no command at all, a missing file operand for each command, an unknown command
  // and an unknown option. Each ends with status 64, apart from the status 3 that a well-formed
  // command gets for a file it cannot open.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{},
                                              {"list"},
                                              {"make", "a.csv"},
                                              {"frob", "x"},
                                              {"list", "--bogus", "x"}}) {
    const RunResult r = Tool(bad);
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(r.standardOutput, "");
    EXPECT_TRUE(r.standardError.starts_with("zorbelin-users: ")) << r.standardError;
    EXPECT_TRUE(r.standardError.ends_with("\nTry 'zorbelin-users --help'.\n"));
    EXPECT_EQ(std::count(r.standardError.begin(), r.standardError.end(), '\n'), 2);
  }
  EXPECT_EQ(Tool({"list", "NO-SUCH-FILE"}).status, 3);
  EXPECT_EQ(Tool({"make", "NO-SUCH.csv", "X.DAT"}).status, 3);
  EXPECT_FALSE(dir.Exists("X.DAT"));
}

// Every read and write failure: status 3 and one line naming the file and the reason.
TEST_F(UsersTool, ReadAndWriteFailuresNameTheFileAndTheReason) {
  std::filesystem::create_directory(dir.Path() / "DIR");
  dir.Write("u.csv", "Ann,1970-03-08\nBob,1970-03-09\nCid,1970-03-10\nDee,1970-03-11\n");
  dir.Write("USERFILE.DAT", ToString(UserFile({{"Ann", Day(8, 3, 1970)}})));
  // Standard output on a full disk; a file size limit that a new user file exceeds.
  const std::vector<std::string> toFull = {"sh", "-c", "exec \"$0\" \"$@\" >/dev/full"};
  // Four users and record 0 need 5 * 258 = 1290 bytes, more than the 1000 allowed, so the write
  // fails although the disk has room.
  const std::vector<std::string> sizeLimit = {"prlimit", "--fsize=1000", "--"};
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> wrapper;
    std::string message;
  } cases[] = {
      {{"list", "DIR"}, {}, "Cannot open DIR: a directory stands there, no file (file not found)."},
      {{"list", "--csv", "DIR"},
       {},
       "Cannot open DIR: a directory stands there, no file (file not found)."},
      {{"make", "DIR", "OUT.DAT"},
       {},
       "Cannot open DIR: a directory stands there, no file (file not found)."},
      {{"list", "NO-SUCH"}, {}, "Cannot open NO-SUCH: file not found."},
      {{"make", "NO-SUCH", "OUT.DAT"}, {}, "Cannot open NO-SUCH: file not found."},
      {{"make", "u.csv", "NODIR/OUT.DAT"},
       {},
       "cannot write NODIR/OUT.DAT: a directory on its path is missing (path not found)"},
      {{"make", "u.csv", "OUT.DAT"}, sizeLimit, "cannot write OUT.DAT: the disk is full"},
      {{"make", "--force", "u.csv", "DIR"},
       {},
       "cannot write DIR: a directory stands there (access denied)"},
      {{"list", "USERFILE.DAT"}, toFull, "cannot write standard output: No space left on device"},
      {{"list", "--csv", "USERFILE.DAT"},
       toFull,
       "cannot write standard output: No space left on device"},
      {{"--help"}, toFull, "cannot write standard output: No space left on device"},
      {{"--version"}, toFull, "cannot write standard output: No space left on device"},
  };
  for (const auto& c : cases) {
    RunOptions o = UsersToolOptions(c.args);
    // The wrapper's words come before the tool's own command line. In the shell wrapper, $0 is
    // therefore the tool and $@ its arguments, and exec lets the tool take the shell's place with
    // its output already redirected.
    o.wrapper = c.wrapper;
    const RunResult r = RunZorbelin(dir.Path(), o);
    EXPECT_EQ(r.status, 3) << c.message;
    // Going past a file size limit raises SIGXFSZ, which kills a process by default. The tool must
    // outlive it and report the failure as an ordinary write error.
    EXPECT_EQ(r.signal, 0) << c.message;
    EXPECT_EQ(r.standardError, "zorbelin-users: " + c.message + "\n");
    EXPECT_FALSE(dir.Exists("OUT.DAT"));
    // Even with --force a directory is not replaced by a user file.
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "DIR"));
  }
  int entries = 0;  // no temporary file is left behind
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++entries;
  // The three entries are DIR, u.csv and USERFILE.DAT.
  EXPECT_EQ(entries, 3);
}

// Real file systems that refuse the new user file: it is never left behind, half or whole.
TEST_F(UsersTool, FileSystemsThatRefuseTheNewFile) {
  // Mounting a file system needs a mount namespace; where none can be had, the test is skipped
  // with the reason.
  if (const std::string why = zorbelin::testing::WhyNoMountNamespace(); !why.empty())
    GTEST_SKIP() << why;
  std::string csv;
  // The file must outgrow the 16k mount below: 16384 bytes hold 63 whole records, so writing fails
  // part of the way through.
  for (int i = 0; i < 200; ++i) csv += "User " + std::to_string(i) + ",1970-03-08\n";
  dir.Write("u.csv", csv);  // 201 records, 51858 bytes
  std::filesystem::create_directory(dir.Path() / "fs");
  std::filesystem::create_directory(dir.Path() / "after");
  const struct {
    std::string mount;
    std::string message;
  } cases[] = {
      {"size=16k", "cannot write fs/OUT.DAT: the disk is full"},
      {"ro", "cannot write fs/OUT.DAT: the disk is write-protected"},
  };
  for (const auto& c : cases) {
    RunOptions o = UsersToolOptions({"make", "u.csv", "fs/OUT.DAT"});
    // The mount exists only inside the namespace and is gone when the shell ends, so its content
    // is first copied to after, where the test can look. Copying fs/. takes hidden files along,
    // which would reveal a temporary file with a leading dot. Saving rc keeps the tool's status
    // from being replaced by that of cp.
    o.wrapper = {
        "unshare", "-m", "sh", "-c",
        "mount -t tmpfs -o " + c.mount +
            " tmpfs fs && \"$0\" \"$@\"; rc=$?; rm -rf after/*; cp -a fs/. after/; exit $rc"};
    const RunResult r = RunZorbelin(dir.Path(), o);
    EXPECT_EQ(r.status, 3) << c.mount;
    EXPECT_EQ(r.standardError, "zorbelin-users: " + c.message + "\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "after")) << c.mount;
  }
}

// A name with a control character (any byte below 32, or DEL) is never stored: a board or a
// bulletin that shows it would act on it (Synchronet's ^A codes, a terminal's ESC) or break a
// line there (CR, LF), and ^Z ends a DOS text. The line that holds it is named, as for any bad
// line, and nothing is written; a good line before it changes nothing.
TEST_F(UsersTool, MakeRefusesANameWithAControlCharacter) {
  // The position counts bytes from 1 within the field once its quotes are removed, and names the
  // first control character: Ann and a line feed give 4. A quoted field may run over a line end;
  // the message then names the line where the row starts.
  const struct {
    std::string field;  // as the CSV holds it
    std::string shown;  // as the message quotes it
    int at;
  } cases[] = {
      {"\"\r/root/x/EVIL\r\x1a\"", "\\r/root/x/EVIL\\r\\x1a", 1},
      {"\"Ann\nBob\"", "Ann\\nBob", 4},
      {"\x01"
       "cRed",
       "\\x01cRed", 1},
      {"Ann\x1b[2J", "Ann\\x1b[2J", 4},
      {"Ann\x7f", "Ann\\x7f", 4},
      {"Ann\tBob", "Ann\\tBob", 4},
      {"Ann\x1a", "Ann\\x1a", 4},
      {"'\tAnn", "\\tAnn", 1},  // the apostrophe list --csv puts before a tab goes first
  };
  for (const auto& c : cases) {
    dir.Write("u.csv", "Bea,1971-03-20\n" + c.field + ",1970-01-01\n");
    const RunResult r = Tool({"make", "u.csv", "NEW.DAT"});
    EXPECT_EQ(r.status, 2) << c.shown;
    EXPECT_EQ(r.standardError, "u.csv:2: the name \"" + c.shown +
                                   "\" has a control character (at byte " + std::to_string(c.at) +
                                   "); nothing written\n");
    EXPECT_FALSE(dir.Exists("NEW.DAT")) << c.shown;
  }
}

// Bad input is quoted in messages with its control characters written out.
TEST_F(UsersTool, MessagesQuoteBadInputVisibly) {
  const struct {
    std::string csv;
    std::string message;
  } cases[] = {
      {"name,birthdate\rAnn,1990-01-02\rBob,x\n",
       "u.csv:1: \"birthdate\\rAnn\" is no date from 1600-01-01 to 3999-12-31 in the form "
       "YYYY-MM-DD"},
      {"Ann,1990-01-02\rB\n",
       "u.csv:1: \"1990-01-02\\rB\" is no date from 1600-01-01 to 3999-12-31 in the form "
       "YYYY-MM-DD"},
      {"Ann,\"19\"\"90\t\x1b[2J\"\n",
       "u.csv:1: \"19\\\"90\\t\\x1b[2J\" is no date from 1600-01-01 to 3999-12-31 in the form "
       "YYYY-MM-DD"},
      {"Ann,\xC2\x9B"
       "1\xFF\n",
       "u.csv:1: \"\\xc2\\x9b"
       "1\\xff\" is no date from 1600-01-01 to 3999-12-31 in the form "
       "YYYY-MM-DD"},
      {"\x1b]0;pwned\x07S\xC3\xB8ren,1970-01-01\n",
       "u.csv:1: the name \"\\x1b]0;pwned\\x07S\xC3\xB8ren\" has a control character (at byte "
       "1)"},
      {"S\xC3\xB8ren\x1b,1970-01-01\n",
       "u.csv:1: the name \"S\xC3\xB8ren\\x1b\" has a control character (at byte 7)"},
      {"S\xC3\xB8ren,1970-01-01\n",
       "u.csv:1: the name \"S\xC3\xB8ren\" has a character that code page 437 lacks (at byte 2)"},
  };
  for (const auto& c : cases) {
    dir.Write("u.csv", c.csv);
    const RunResult r = Tool({"make", "u.csv", "NEW.DAT"});
    EXPECT_EQ(r.status, 2);
    // The whole of standard error is compared, so a raw control byte anywhere in it would fail the
    // test.
    EXPECT_EQ(r.standardError, c.message + "; nothing written\n");
    EXPECT_FALSE(dir.Exists("NEW.DAT"));
  }
}

TEST_F(UsersTool, ALineOverTheLimitIsABadLine) {
  const std::size_t limit = 64 * 1024;
  const struct {
    std::string what;
    std::string csv;
    int status;
  } cases[] = {
      {"a name field just under the limit", "," + std::string(limit - 2, ' ') + "\n", 0},
      {"one byte over", "Ann,1970-01-01\n," + std::string(limit, ' ') + "\n", 2},
  };
  for (const auto& c : cases) {
    dir.Write("u.csv", c.csv);
    // The first case leaves NEW.DAT behind, so --force keeps the second from being refused for
    // that file instead of its long line.
    const RunResult r = Tool({"make", "--force", "u.csv", "NEW.DAT"});
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.standardError;
    if (c.status == 2) {
      EXPECT_EQ(r.standardError, "u.csv:2: a line of more than 65536 bytes; nothing written\n");
    }
  }
  // An endless line: refused once it passes the limit, however much input follows.
  const RunResult zero = Tool({"make", "/dev/zero", "ZERO.DAT"});
  // The device delivers zero bytes without end and no line feed, so a reader that waited for the
  // end of the line would never get here.
  EXPECT_EQ(zero.status, 2);
  EXPECT_EQ(zero.standardError, "/dev/zero:1: a line of more than 65536 bytes; nothing written\n");
  EXPECT_FALSE(dir.Exists("ZERO.DAT"));
}

// The peak resident memory of a process, in KiB.
long PeakResidentKiB(pid_t pid) {
  // The kernel reports the high-water mark in the VmHWM line, and stol skips the blanks before the
  // number and ignores the unit after it. The process must still be running, since an ended one
  // has no such line. Without the line, or if the file cannot be opened, the result is -1.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Like cat, list prints an endless file's records as it reads them, and its memory stays put.
TEST(UsersToolStream, ListingAnEndlessFilePrintsAsItReads) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // The child needs only the write end, now its standard output; the read end stays with the test.
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const char* argv[] = {ZORBELIN_USERS_BINARY, "list",      "--csv",
                        "--date=2024-06-01",   "/dev/zero", nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // While the test held a write end of its own, read would never report the end of the data, and a
  // child that stopped early would leave the test waiting forever.
  close(out[1]);

  // Reads until `lines` lines have come; the records are the zero record: an empty name, day 0.
  std::string pending;
  // The count runs on across calls, so the argument of readLines is a total since the start and
  // not a number of further lines.
  std::uint64_t seen = 0;
  const auto readLines = [&](std::uint64_t lines) {
    char buf[65536];
    while (seen < lines) {
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) return false;
      pending.append(buf, static_cast<std::size_t>(n));
      std::size_t pos = 0;
      for (std::size_t eol; (eol = pending.find('\n', pos)) != std::string::npos; pos = eol + 1) {
        const std::string line = pending.substr(pos, eol - pos);
        const std::string expected = seen == 0 ? "record,name,birthdate,note,listed"
                                     : seen == 1
                                         ? "0,,,record 0 is no user: skipped,"
                                         : std::to_string(seen - 1) + ",,1600-01-01,,2024-01-01";
        if (line != expected) {
          ADD_FAILURE() << "line " << seen << ": " << line;
          return false;
        }
        ++seen;
      }
      // Only whole lines are dropped. A line split between two reads stays in pending until its
      // rest arrives.
      pending.erase(0, pos);
    }
    return true;
  };
  // EXPECT and not ASSERT, so that a failure still reaches the kill and waitpid below. The first
  // 10000 lines let the tool set up its buffers before the first measurement.
  EXPECT_TRUE(readLines(10000));
  const long early = PeakResidentKiB(pid);
  EXPECT_TRUE(readLines(2000000));  // half a gigabyte of records read by now
  const long late = PeakResidentKiB(pid);
  close(out[0]);
  // The input never ends, so the child would not finish by itself; waitpid then removes the ended
  // process.
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
#ifndef ZORBELIN_SANITIZED  // the sanitizer's quarantine grows memory of its own
  // Peak memory never falls, so the difference is the growth between both points. Keeping the
  // records, some 516 MB, or even just the printed lines would go far beyond 1024 KiB.
  EXPECT_LT(late - early, 1024) << "peak resident memory grew from " << early << " to " << late
                                << " KiB";
#else
  (void)early;
  (void)late;
#endif
}

}  // namespace
}  // namespace zorbelin::testing
