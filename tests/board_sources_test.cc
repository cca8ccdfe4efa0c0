// The real zorbelin binary reading the boards' own user databases: the bulletins from each
// board's file equal those from a USERFILE.DAT holding the same names and dates, on days
// that matter; the command line's answers; a board writing or locking its file meanwhile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "board_file_builder.h"
#include "bulletin/version.h"
#include "terminal_run.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

namespace fs = std::filesystem;

// Runs the real zorbelin program on a board's user database and, in a second scratch directory, on
// a USERFILE.DAT of the same people, then compares the two bulletins and the console. One table of
// people feeds the builders of each board's file and of the reference, so a difference points to
// the reader of that format. Other tests run it on databases kept as fixtures, on wrong command
// lines, and on files that are locked, growing or rewritten during the run. The last one traces a
// clean run with strace, picks a system call from the trace and makes it fail in a second run.
struct Person {
  std::string alias;
  std::string realName;
  int day, month, year;
};

// Names of every length up to past 24, 8-bit bytes, 29 February, both year ends.
const std::vector<Person> kPeople = {
    {"Ann", "Ann Archer", 7, 3, 1970},
    {"B", "Bea Long", 4, 3, 1985},
    {"Christopher Wellington", "Chris W", 10, 3, 1960},
    {"Twenty-Four Characters!!", "Real Twentyfour", 20, 3, 1999},
    {"\x8E\x84\x94 Br\x81nner", "", 29, 2, 1996},
    {"Eve of the Year", "Eve Real", 31, 12, 1980},
    {"New Year Ned", "Ned Real", 1, 1, 1981},
    {"Leap Leo", "", 29, 2, 2000},
    {"Mid June", "", 15, 6, 1975},
    {"Second Sunday", "", 2, 1, 1977},
};

// The first day is Ann's birthday and also that of the users who must be left out, so one listed
// by mistake changes the bulletins. The others are a leap day, both sides of a year's end and 28
// February in a common year.
const char* const kDays[] = {"1990-03-07 12:00:00", "2024-02-29 12:00:00", "2026-12-30 12:00:00",
                             "2027-01-02 12:00:00", "2023-02-28 12:00:00"};

// The century is lost here: Ann's date becomes 03/07/70 and Leap Leo's 02/29/00, a day that 2000
// had and 1900 had not.
std::string DatDate(const Person& p) {  // MM/DD/YY, as Synchronet 3.19 stores it
  char b[16];
  std::snprintf(b, sizeof b, "%02d/%02d/%02d", p.month, p.day, p.year % 100);
  return b;
}

std::string TabDate(const Person& p) {  // YYYYMMDD, as Synchronet 3.20 stores it
  char b[16];
  std::snprintf(b, sizeof b, "%04d%02d%02d", p.year, p.month, p.day);
  return b;
}

// Each board's file holds the people, then users it lists nowhere (deleted, guests and the
// like) whose birthdays fall on the days run.
struct Board {
  // The word before the colon in --users; path is what follows it.
  const char* format;
  std::string path;  // inside the board's directory
  // Keyed by path inside the board's directory. Besides the user database it may hold the board's
  // settings, such as main.ini or config.json, laid out as on a real board.
  std::map<std::string, Bytes> files;
};

Board SynchronetBoard() {
  std::vector<SbbsUser> users;
  for (const Person& p : kPeople) users.push_back({p.alias, p.realName, TabDate(p), 0, ""});
  // The four users from here on are each marked in a way that keeps them off the lists: two by
  // flag bits, two by a letter. Their shared birthday, 7 March, is the first day run.
  users.push_back({"Deleted Dan", "", "19700307", 0x01, ""});
  users.push_back({"Guest", "", "19700307", 0, "G"});
  users.push_back({"Node", "", "19700307", 0, "Q"});
  users.push_back({"Sleeper", "", "19700307", 0x40, ""});
  return {"synchronet", "sbbs/data/user/user.tab", {{"sbbs/data/user/user.tab", SbbsTab(users)}}};
}

Board SynchronetDatBoard() {
  Bytes file;
  // Appends one record to the file image. The records follow each other with nothing between, so
  // the order of the calls is the order of the users.
  const auto add = [&](const SbbsUser& u, uint32_t rest) {
    const Bytes r = SbbsDatRecord(u, rest);
    file.insert(file.end(), r.begin(), r.end());
  };
  for (const Person& p : kPeople) add({p.alias, p.realName, DatDate(p), 0, ""}, 0);
  add({"Deleted Dan", "", "03/07/70", 0x01, ""}, 0);
  // Here the guest is marked by bit 6 of the second argument, where user.tab has the letter G.
  add({"Guest", "", "03/07/70", 0, ""}, 1u << 6);
  return {"synchronet-dat",
          "sbbs/data/user/user.dat",
          {{"sbbs/data/user/user.dat", file}, {"sbbs/ctrl/main.ini", ToBytes("date_fmt=0\n")}}};
}

Board WwivBoard() {
  std::vector<WwivUser> users;
  // Names are cut to WWIV's 30 and 20 characters, and the month comes before the day, the reverse
  // of JulianDay. No name in kPeople is long enough to be cut; a longer one added there must be
  // cut the same way in Compare.
  for (const Person& p : kPeople)
    users.push_back({p.alias.substr(0, 30), p.realName.substr(0, 20), 0, p.month, p.day, p.year});
  users.push_back({"DELETED DAN", "", 0x01, 3, 7, 1970});
  // GUEST carries no flag, so its name alone has to keep it out; the user after it has zeros for a
  // birth date.
  users.push_back({"GUEST", "", 0, 3, 7, 1970});
  users.push_back({"NO DATE", "", 0, 0, 0, 0});
  return {"wwiv",
          "wwiv/data/user.lst",
          {{"wwiv/data/user.lst", WwivList(users)},
           {"wwiv/config.json", ToBytes("{\"config\": {\"userreclen\": 1024}}\n")}}};
}

Board MysticBoard() {
  std::vector<MysticUser> users;
  for (const Person& p : kPeople)
    users.push_back({p.alias, p.realName, 0, JulianDay(p.day, p.month, p.year)});
  users.push_back({"Deleted Dan", "", 0x04, JulianDay(7, 3, 1970)});
  // The last three numbers are the signup date. It equals the birth date, which marks a birthday
  // the user did not enter, so this user must be skipped though 7 March is a day run.
  users.push_back({"Default Birthday", "", 0, JulianDay(7, 3, 2020), 2020, 3, 7});
  return {"mystic", "mystic/data/users.dat", {{"mystic/data/users.dat", MysticFile(users)}}};
}

// zorbelin in dir on the day now.
RunResult RunOn(const ScratchDirectory& dir, const std::string& now,
                std::vector<std::string> args = {}, bool errorToTerminal = true) {
  // With errorToTerminal false, standard error is kept apart from the console, which a test needs
  // when it checks the error text by itself.
  RunOptions o;
  o.now = now;
  o.args = std::move(args);
  o.standardErrorToTerminal = errorToTerminal;
  return RunZorbelin(dir.Path(), o);
}

// Holds helpers and no state of its own: each test makes its scratch directories, so nothing
// passes from one test to the next.
class BoardSources : public ::testing::Test {
 protected:
  static void Put(const ScratchDirectory& dir, const Board& b) {
    for (const auto& [name, bytes] : b.files) {
      // The directories must stand before the file is written into them; for a bare file name the
      // parent is the scratch directory itself, and the call changes nothing.
      fs::create_directories((dir.Path() / name).parent_path());
      dir.Write(name, ToString(bytes));
    }
  }
  static void Reference(const ScratchDirectory& dir, bool realNames) {
    std::vector<TestUser> users;
    for (const Person& p : kPeople) {
      // A user without a real name is shown by alias, and the reader must do the same under
      // --real-names. Leap Leo, for one, has no real name.
      const std::string& shown = realNames && !p.realName.empty() ? p.realName : p.alias;
      users.push_back({shown, Day(p.day, p.month, p.year)});
    }
    dir.Write("USERFILE.DAT", ToString(UserFile(users)));
  }
  // Runs the board's file and the reference on every day; the bulletins and console agree.
  static void Compare(const Board& board, bool realNames, bool wwivNames = false) {
    for (const char* day : kDays) {
      // New directories for each day keep the bulletins of one day from being taken for those of
      // the next.
      ScratchDirectory boardDir, referenceDir;
      Put(boardDir, board);
      boardDir.Write("ZORBELIN.DAT", "OAK HILL\r\n");
      referenceDir.Write("ZORBELIN.DAT", "OAK HILL\r\n");
      // The reference for WWIV is built from names cut as WwivBoard cuts them, since its file
      // cannot hold more than that.
      if (wwivNames) {
        std::vector<TestUser> users;
        for (const Person& p : kPeople) {
          const std::string shown =
              realNames && !p.realName.empty() ? p.realName.substr(0, 20) : p.alias.substr(0, 30);
          users.push_back({shown, Day(p.day, p.month, p.year)});
        }
        referenceDir.Write("USERFILE.DAT", ToString(UserFile(users)));
      } else {
        Reference(referenceDir, realNames);
      }
      std::vector<std::string> args = {"--users", std::string(board.format) + ":" + board.path};
      if (realNames) args.push_back("--real-names");
      const RunResult fromBoard = RunOn(boardDir, day, args);
      // No arguments: zorbelin finds USERFILE.DAT in the directory it runs in. The names in it are
      // already the real ones where those are asked for, so the option is not passed.
      const RunResult fromUserFile = RunOn(referenceDir, day);
      // A failed ASSERT returns from Compare, so the remaining days are not run; the EXPECT checks
      // below let the loop go on.
      ASSERT_EQ(fromBoard.status, 0) << board.format << " " << day << fromBoard.standardOutput;
      ASSERT_EQ(fromUserFile.status, 0);
      EXPECT_EQ(boardDir.Read("ZORBELIN.WEK"), referenceDir.Read("ZORBELIN.WEK"))
          << board.format << " " << day;
      EXPECT_EQ(boardDir.Read("ZORBELIN.MON"), referenceDir.Read("ZORBELIN.MON"))
          << board.format << " " << day;
      // The console must agree to the byte, so nothing on it may tell which kind of database was
      // read.
      EXPECT_EQ(fromBoard.console, fromUserFile.console) << board.format << " " << day;
      EXPECT_EQ(fromBoard.standardOutput, "");
      EXPECT_EQ(fromBoard.standardError, "");
    }
  }
};

TEST_F(BoardSources, SynchronetEqualsUserFile) { Compare(SynchronetBoard(), false); }
TEST_F(BoardSources, SynchronetRealNames) { Compare(SynchronetBoard(), true); }
TEST_F(BoardSources, SynchronetDatEqualsUserFile) { Compare(SynchronetDatBoard(), false); }
TEST_F(BoardSources, WwivEqualsUserFile) { Compare(WwivBoard(), false, true); }
TEST_F(BoardSources, WwivRealNames) { Compare(WwivBoard(), true, true); }
TEST_F(BoardSources, MysticEqualsUserFile) { Compare(MysticBoard(), false); }
TEST_F(BoardSources, MysticRealNames) { Compare(MysticBoard(), true); }

// Names that hold a board's display codes: the bulletins from the board's file equal those from
// a USERFILE.DAT of the names written as the board shows them as their letters; a USERFILE.DAT
// of the stored names keeps them byte for byte.
TEST_F(BoardSources, DisplayCodesInNamesShowAsTheirLetters) {
  // A bar that starts a code is shown as B3, the upright line of code page 437; Mystic's escape
  // byte is dropped; for Synchronet the @ that opens a code becomes @AT@, while the lone @ in
  // Joe@home stays. Some literals are split so that a hex escape does not take the digits or
  // letters after it.
  const struct {
    std::string stored, shown;
  } sbbs[] = {{"A@EXEC:LOGOFF@", "A@AT@EXEC:LOGOFF@"},
              {"B|14Blue",
               "B\xB3"
               "14Blue"},
              {"Joe@home", "Joe@home"}},
    wwiv[] = {{"A|@N", "A\xB3@N"}, {"B|{sysop}", "B\xB3{sysop}"}},
    mystic[] = {{"A|DF/etc/passwd",
                 "A\xB3"
                 "DF/etc/passwd"},
                {"B\x1B[2J", "B[2J"}};
  std::vector<SbbsUser> sbbsUsers;
  std::vector<WwivUser> wwivUsers;
  std::vector<MysticUser> mysticUsers;
  std::vector<TestUser> sbbsShown, wwivShown, mysticShown, stored;
  // What Synchronet shows of @AT@ is one @: its bulletin, seen so, is that of the letters, each
  // row padded to the columns the board shows.
  const auto atAsShown = [](std::string text) {
    // Each pass shortens the text by three bytes, so the loop ends. A@AT@EXEC:LOGOFF@, 17 bytes,
    // becomes A@EXEC:LOGOFF@, 14 bytes.
    for (std::size_t at; (at = text.find("@AT@")) != std::string::npos;) text.replace(at, 4, "@");
    return text;
  };
  for (const auto& n : sbbs) {
    sbbsUsers.push_back({n.stored, "", "19700307", 0, ""});
    // The reference holds the name as a caller sees it, so that its padding is counted in shown
    // columns, not in the bytes of @AT@.
    sbbsShown.push_back({atAsShown(n.shown), Day(7, 3, 1970)});
    stored.push_back({n.stored, Day(7, 3, 1970)});
  }
  for (const auto& n : wwiv) {
    wwivUsers.push_back({n.stored, "", 0, 3, 7, 1970});
    wwivShown.push_back({n.shown, Day(7, 3, 1970)});
  }
  for (const auto& n : mystic) {
    mysticUsers.push_back({n.stored, "", 0, JulianDay(7, 3, 1970)});
    mysticShown.push_back({n.shown, Day(7, 3, 1970)});
  }
  const struct {
    Board board;
    std::vector<TestUser> shown;
  } cases[] = {
      {{"synchronet", "user.tab", {{"user.tab", SbbsTab(sbbsUsers)}}}, sbbsShown},
      {{"wwiv",
        "wwiv/data/user.lst",
        {{"wwiv/data/user.lst", WwivList(wwivUsers)},
         {"wwiv/config.json", ToBytes("{\"config\": {\"userreclen\": 1024}}\n")}}},
       wwivShown},
      {{"mystic", "users.dat", {{"users.dat", MysticFile(mysticUsers)}}}, mysticShown},
  };
  for (const auto& c : cases) {
    ScratchDirectory boardDir, referenceDir;
    Put(boardDir, c.board);
    referenceDir.Write("USERFILE.DAT", ToString(UserFile(c.shown)));
    const RunResult fromBoard =
        RunOn(boardDir, kDays[0], {"--users", std::string(c.board.format) + ":" + c.board.path});
    ASSERT_EQ(RunOn(referenceDir, kDays[0]).status, 0);
    ASSERT_EQ(fromBoard.status, 0) << c.board.format << fromBoard.standardOutput;
    const bool sbbsBoard = std::string(c.board.format) == "synchronet";
    for (const char* bulletin : {"ZORBELIN.WEK", "ZORBELIN.MON"}) {
      const std::string written = boardDir.Read(bulletin);
      EXPECT_EQ(sbbsBoard ? atAsShown(written) : written, referenceDir.Read(bulletin))
          << c.board.format;
      if (sbbsBoard) {
        // The comparison above cannot tell the two spellings apart: a name left as stored passes
        // through atAsShown unchanged and matches too. This check proves that @AT@ really is in
        // the file.
        EXPECT_NE(written.find("A@AT@EXEC:LOGOFF@"), std::string::npos);
      }
    }
  }
  ScratchDirectory userFileDir;
  // The counterpart of the cases above: the same names from a USERFILE.DAT must come through with
  // their codes as they are.
  userFileDir.Write("USERFILE.DAT", ToString(UserFile(stored)));
  ASSERT_EQ(RunOn(userFileDir, kDays[0]).status, 0);
  for (const auto& n : sbbs)
    EXPECT_NE(userFileDir.Read("ZORBELIN.WEK").find(n.stored), std::string::npos) << n.stored;
}

// A user database written by a board's own code, and the users it lists: the bulletins from it
// equal those from a USERFILE.DAT of those users, on each of the days.
struct MadeByTheBoard {
  const char* name;
  const char* fixture;  // under tests/fixtures, how it was made told beside it
  const char* path;     // where it lies in the board's directory
  const char* format;
  // Just the users expected in the bulletins, in the file's order; others in the fixture are left
  // out here, and one listed by mistake makes the comparison fail.
  std::vector<TestUser> listed;
  std::vector<const char*> days;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages; without
// it the struct would be printed as raw bytes.
void PrintTo(const MadeByTheBoard& m, std::ostream* os) { *os << m.name; }

const MadeByTheBoard kMadeByTheBoard[] = {
    // Synchronet's own makeuser (fixtures/synchronet/make-user-tab).
    {"Synchronet",
     "synchronet/user.tab",
     "user.tab",
     "synchronet",
     {{"Ann Archer", Day(8, 3, 1970)},
      {"B", Day(29, 2, 2000)},
      {"Twenty-Four Characters!!", Day(31, 12, 1969)},
      {"Twenty-Five Characters!!!", Day(1, 1, 1970)},
      {"Old Style", Day(8, 3, 1970)},
      {"Euro Style", Day(31, 12, 1969)},
      {"Year End", Day(31, 12, 1980)},
      {"New Year", Day(1, 1, 1981)},
      {"Zo\x89 M\x81ller", Day(15, 6, 1950)},
      {"Leap Two-Digit", Day(29, 2, 1996)}},
     {"1990-03-07 12:00:00", "2024-02-29 12:00:00", "1990-12-31 12:00:00", "1991-01-01 12:00:00",
      "2026-06-15 12:00:00"}},
    // Mystic's own definitions (fixtures/mystic).
    {"Mystic",
     "mystic/users.dat",
     "users.dat",
     "mystic",
     {{"Ann Archer", Day(8, 3, 1970)},
      {"B", Day(29, 2, 2000)},
      {"Thirty Characters Long Handle!", Day(31, 12, 1969)},
      {"Young Signup", Day(1, 1, 2021)},
      {"Year Before", Day(31, 12, 2019)},
      {"Zo\x89 M\x81ller", Day(15, 6, 1950)},
      {"New Year", Day(1, 1, 1981)},
      {"Leap Day", Day(29, 2, 1996)},
      {"Old Timer", Day(4, 5, 2015)},
      {"Same Year", Day(2, 1, 2020)}},
     {"1990-03-07 12:00:00", "2024-02-29 12:00:00", "2026-06-15 12:00:00", "2026-12-31 12:00:00",
      "2027-01-01 12:00:00"}},
    // WWIV's own userrec (fixtures/wwiv).
    {"Wwiv",
     "wwiv/user.lst",
     "data/user.lst",
     "wwiv",
     {{"ANN ARCHER", Day(8, 3, 1970)},
      {"B", Day(29, 2, 2000)},
      {"THIRTY CHARACTERS LONG NAME!!!", Day(31, 12, 1969)},
      {"ZO\x89 M\x9A"
       "LLER",
       Day(15, 6, 1950)},
      {"NEW YEAR", Day(1, 1, 1981)},
      {"LEAP DAY", Day(29, 2, 1996)}},
     {"1990-03-07 12:00:00", "2024-02-29 12:00:00", "2026-06-15 12:00:00", "2026-12-31 12:00:00",
      "2027-01-01 12:00:00"}},
};

class FileMadeByTheBoard : public ::testing::TestWithParam<MadeByTheBoard> {};

TEST_P(FileMadeByTheBoard, EqualsUserFile) {
  const MadeByTheBoard& m = GetParam();
  for (const char* day : m.days) {
    ScratchDirectory board, reference;
    const fs::path placed = board.Path() / m.path;
    // copy_file makes no directories, so data/ for the WWIV file has to be made first.
    fs::create_directories(placed.parent_path());
    fs::copy_file(fs::path(FIXTURES_DIR) / m.fixture, placed);
    reference.Write("USERFILE.DAT", ToString(UserFile(m.listed)));
    const RunResult a = RunOn(board, day, {"--users", std::string(m.format) + ":" + m.path});
    const RunResult b = RunOn(reference, day);
    ASSERT_EQ(a.status, 0) << a.standardOutput;
    EXPECT_EQ(board.Read("ZORBELIN.WEK"), reference.Read("ZORBELIN.WEK")) << day;
    EXPECT_EQ(board.Read("ZORBELIN.MON"), reference.Read("ZORBELIN.MON")) << day;
    EXPECT_EQ(a.console, b.console) << day;
  }
}

// The name given here becomes the end of the test's name, as in EqualsUserFile/Mystic. GoogleTest
// takes only letters, digits and underscores there, and each must be unique.
INSTANTIATE_TEST_SUITE_P(BoardSources, FileMadeByTheBoard, ::testing::ValuesIn(kMadeByTheBoard),
                         [](const ::testing::TestParamInfo<MadeByTheBoard>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(BoardSources, AUserFileAtAPathLongerThanItsNameField) {
  ScratchDirectory dir, reference;
  // The two directory names and the slash between them make 81 characters, before the scratch path
  // and the file name are added.
  const std::string sub = std::string(40, 'd') + "/" + std::string(40, 'e');
  fs::create_directories(dir.Path() / sub);
  Reference(reference, false);
  fs::copy_file(reference.Path() / "USERFILE.DAT", dir.Path() / sub / "USERFILE.DAT");
  const std::string path = (dir.Path() / sub / "USERFILE.DAT").string();
  const RunResult r = RunOn(dir, kDays[0], {"--users=userfile:" + path});
  const RunResult ref = RunOn(reference, kDays[0]);
  ASSERT_EQ(r.status, 0) << r.standardOutput;
  EXPECT_EQ(dir.Read("ZORBELIN.MON"), reference.Read("ZORBELIN.MON"));
  EXPECT_EQ(dir.Read("ZORBELIN.WEK"), reference.Read("ZORBELIN.WEK"));
}

TEST_F(BoardSources, AMissingBoardFileIsReportedByItsPath) {
  ScratchDirectory dir;
  dir.Write("ZORBELIN.DAT", "");
  dir.Write("ZORBELIN.WEK", "old");
  const RunResult r = RunOn(dir, kDays[0], {"--users", "mystic:data/users.dat"});
  EXPECT_EQ(r.status, 3);  // named on the command line: data/ is not there
  EXPECT_EQ(r.standardOutput, "Runtime error 003 at 000A:0010.\r\n");
  EXPECT_NE(r.console.find("\r\n\r\n\aUser data file missing! data/users.dat\r\n\r\n"),
            std::string::npos);
  // The database has to be opened before the old bulletin is replaced; in the other order a wrong
  // path would cost the board its last one.
  EXPECT_EQ(dir.Read("ZORBELIN.WEK"), "old");
}

TEST_F(BoardSources, AFileOfAnotherFormatStopsTheRunWithItsCode) {
  ScratchDirectory dir;
  dir.Write("users.dat", std::string(1536, '\xFF'));
  dir.Write("ZORBELIN.MON", "old");
  const RunResult r = RunOn(dir, kDays[0], {"--users", "mystic:users.dat"});
  // The exit status is the number in the runtime error. The address ends in 0060, where a file
  // that cannot be opened gives 0010, so the two failures can be told apart.
  EXPECT_EQ(r.status, 11);
  EXPECT_EQ(r.standardOutput, "Runtime error 011 at 000A:0060.\r\n");
  EXPECT_EQ(dir.Read("ZORBELIN.MON"), "old");
}

TEST_F(BoardSources, TwoDigitDatesFollowTheBoardOrTheOption) {
  ScratchDirectory dir;
  fs::create_directories(dir.Path() / "sbbs/data/user");
  fs::create_directories(dir.Path() / "sbbs/ctrl");
  dir.Write("sbbs/data/user/user.tab", ToString(SbbsTab({{"Dee Em", "", "07/03/70", 0, ""}})));
  dir.Write("sbbs/ctrl/main.ini", "date_fmt=1\n");
  const std::vector<std::string> source = {"--users", "synchronet:sbbs/data/user/user.tab"};
  // 7 March by the board's DD/MM/YY; 3 July by the option's MM/DD/YY.
  RunResult r = RunOn(dir, "1990-03-07 12:00:00", source);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(BulletinNames(dir.Read("ZORBELIN.WEK")), std::vector<std::string>{"Dee Em"});
  std::vector<std::string> withOption = source;
  // The option is added while main.ini still says day first, so the run below shows that it
  // overrides the board's setting.
  withOption.insert(withOption.end(), {"--date-order", "mdy"});
  r = RunOn(dir, "1990-03-07 12:00:00", withOption);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(BulletinNames(dir.Read("ZORBELIN.WEK")), std::vector<std::string>{});
  // An empty list on 7 March could also mean that the user was dropped. Listing her on 3 July
  // shows that the date was read month first.
  r = RunOn(dir, "1990-07-03 12:00:00", withOption);
  EXPECT_EQ(BulletinNames(dir.Read("ZORBELIN.WEK")), std::vector<std::string>{"Dee Em"});
}

// --- the command line --------------------------------------------------------------------

TEST_F(BoardSources, HelpAndVersionGoToStandardOutputAndTouchNothing) {
  for (const char* option : {"--help", "--version"}) {
    ScratchDirectory dir;
    // With a user file in place, an ordinary run would write bulletins, so their absence below
    // means that the option ended the run early.
    Reference(dir, false);
    const RunResult r = RunOn(dir, kDays[0], {option});
    EXPECT_EQ(r.status, 0) << option;
    EXPECT_EQ(r.console, "") << option;
    EXPECT_EQ(r.standardError, "") << option;
    EXPECT_FALSE(dir.Exists("ZORBELIN.WEK")) << option;
    if (std::string(option) == "--version") {
      // The version line first, for scripts that read it; then who may share it and how.
      EXPECT_EQ(r.standardOutput.rfind(std::string("zorbelin ") + kVersion +
                                           "\nCopyright (C) 2026 The Zorbelin developers\n"
                                           "License MIT",
                                       0),
                0u);
    } else {
      EXPECT_EQ(r.standardOutput.rfind("usage: zorbelin", 0), 0u);
      for (const char* word : {"--users FORMAT:PATH", "--real-names", "--date-order", "userfile",
                               "synchronet-dat", "enigma", "wwiv", "mystic"})
        EXPECT_NE(r.standardOutput.find(word), std::string::npos) << word;
    }
  }
}

TEST_F(BoardSources, AWrongCommandLineExits64BeforeAnythingIsTouched) {
  const std::vector<std::vector<std::string>> cases = {{"--bogus"},
                                                       {"extra"},
                                                       {"--users", "user.tab"},
                                                       {"--users", "pcboard:x"},
                                                       {"--date-order", "yy"},
                                                       {"--users"}};
  for (const auto& args : cases) {
    ScratchDirectory dir;
    Reference(dir, false);
    dir.Write("ZORBELIN.WEK", "old");
    // Standard error stays off the terminal here, so the message can be read alone and the console
    // can be required to be empty.
    const RunResult r = RunOn(dir, kDays[0], args, false);
    EXPECT_EQ(r.status, 64) << args[0];
    EXPECT_EQ(r.console, "") << args[0];  // not even the screen cleared
    EXPECT_EQ(r.standardOutput, "") << args[0];
    // One line naming the mistake, one saying where the usage is.
    EXPECT_TRUE(r.standardError.starts_with("zorbelin: ")) << r.standardError;
    EXPECT_TRUE(r.standardError.ends_with("\nTry 'zorbelin --help'.\n")) << r.standardError;
    EXPECT_EQ(std::count(r.standardError.begin(), r.standardError.end(), '\n'), 2) << args[0];
    EXPECT_EQ(dir.Read("ZORBELIN.WEK"), "old");
    EXPECT_FALSE(dir.Exists("ZORBELIN.MON"));
  }
}

// --- the board at work -------------------------------------------------------------------

TEST_F(BoardSources, WwivHoldingItsFileAMomentIsWaitedFor) {
  ScratchDirectory dir, reference;
  Put(dir, WwivBoard());
  Reference(reference, false);
  const fs::path list = dir.Path() / "wwiv/data/user.lst";
  // A flock lock belongs to the open file description, so the one taken here conflicts with the
  // lock zorbelin asks for on its own open of the file.
  const int fd = ::open(list.c_str(), O_RDWR);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  // RunOn returns when zorbelin has ended, so the descriptor must be closed from another thread,
  // 300 ms into the wait.
  std::thread release([fd] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::close(fd);
  });
  const RunResult r = RunOn(dir, kDays[0], {"--users", "wwiv:wwiv/data/user.lst"});
  // The thread must be joined before it goes out of scope, or its destructor ends the whole test
  // program; so no ASSERT may stand between its start and this line.
  release.join();
  EXPECT_EQ(r.status, 0) << r.standardOutput;
  // Four of the people have birthdays in March, on the 7th, 4th, 10th and 20th. DELETED DAN and
  // GUEST have theirs on the 7th and must not raise the count.
  EXPECT_EQ(BulletinNames(dir.Read("ZORBELIN.MON")).size(), 4u);
}

TEST_F(BoardSources, WwivLockedPastEveryRetryStopsWithTheLockCode) {
  ScratchDirectory dir;
  Put(dir, WwivBoard());
  const fs::path list = dir.Path() / "wwiv/data/user.lst";
  const int fd = ::open(list.c_str(), O_RDWR);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  // The lock is held for the whole run, so each retry fails. 33 is the DOS code for a lock
  // violation.
  const RunResult r = RunOn(dir, kDays[0], {"--users", "wwiv:wwiv/data/user.lst"});
  ::close(fd);
  EXPECT_EQ(r.status, 33);
  EXPECT_EQ(r.standardOutput, "Runtime error 033 at 0009:0020.\r\n");
  EXPECT_FALSE(dir.Exists("ZORBELIN.MON"));
}

// New users sign up, their lines written in two steps, while Zorbelin reads: it never fails,
// and the bulletins hold exactly the users that were there all along.
TEST_F(BoardSources, SynchronetSigningUpUsersWhileRead) {
  ScratchDirectory dir;
  constexpr int kUsers = 20000;
  std::vector<SbbsUser> users;
  // Every 500th user has a birthday on 10 March and the rest on 1 September, so 20000 / 500 = 40
  // of them belong in the month's bulletin.
  for (int i = 1; i <= kUsers; ++i)
    users.push_back({"U" + std::to_string(i), "", i % 500 == 0 ? "19700310" : "19700901", 0, ""});
  fs::create_directories(dir.Path() / "data/user");
  dir.Write("data/user/user.tab", ToString(SbbsTab(users)));
  const fs::path tab = dir.Path() / "data/user/user.tab";
  std::atomic<bool> stop{false};
  std::atomic<int> added{0};
  RunOptions o;
  o.now = kDays[0];
  o.args = {"--users", "synchronet:data/user/user.tab"};
  o.whileRunning = [&](pid_t, int) {
    // O_APPEND puts each write at the file's end, so lines already there are not changed.
    const int fd = ::open(tab.c_str(), O_WRONLY | O_APPEND);
    while (!stop && added < 2000) {
      const Bytes line =
          SbbsLine(static_cast<uint32_t>(kUsers + added + 1), {"Newcomer", "", "19700310", 0, ""});
      // A line is 1000 bytes. Between the two writes the file ends in a line of 600, which the
      // reader must not take for a user or for damage that stops the run.
      EXPECT_EQ(::write(fd, line.data(), 600), 600);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      EXPECT_EQ(::write(fd, line.data() + 600, 400), 400);
      ++added;
    }
    ::close(fd);
  };
  const RunResult r = RunZorbelin(dir.Path(), o);
  stop = true;
  ASSERT_EQ(r.status, 0) << r.standardOutput;
  const std::vector<std::string> names = BulletinNames(dir.Read("ZORBELIN.MON"));
  ASSERT_GE(names.size(), static_cast<std::size_t>(kUsers / 500));
  for (int i = 0; i < kUsers / 500; ++i)
    EXPECT_EQ(names[static_cast<std::size_t>(i)], "U" + std::to_string((i + 1) * 500));
  // How many new users were seen depends on timing, so their number is not checked, only that they
  // follow the first 40, being appended after them.
  for (std::size_t i = kUsers / 500; i < names.size(); ++i) EXPECT_EQ(names[i], "Newcomer");
}

}  // namespace
}  // namespace zorbelin::testing

namespace zorbelin::testing {
namespace {

// Mystic rewrites records in place while Zorbelin reads, each caught half-written now and
// then (a length byte over 30): the run never fails, every other user is listed once in
// file order, and a record seen damaged twice running is left out, never listed garbled.
TEST(BoardAtWork, MysticRewritingRecordsWhileRead) {
  ScratchDirectory dir;
  constexpr int kUsers = 30000;
  std::vector<MysticUser> users;
  // Every 300th user has a birthday on 10 March and the others on 20 September, so 100 of the
  // 30000 are expected in the month.
  for (int i = 1; i <= kUsers; ++i)
    users.push_back({"M" + std::to_string(i), "", 0,
                     JulianDay(i % 300 == 0 ? 10 : 20, i % 300 == 0 ? 3 : 9, 1970)});
  dir.Write("users.dat", ToString(MysticFile(users)));
  const std::string path = (dir.Path() / "users.dat").string();
  std::atomic<bool> stop{false};
  std::atomic<int> rewrites{0};
  RunOptions o;
  o.now = "1990-03-07 12:00:00";
  o.args = {"--users", "mystic:users.dat"};
  o.whileRunning = [&](pid_t, int) {
    const int fd = ::open(path.c_str(), O_WRONLY);
    const unsigned char torn = 200;
    for (int k = 0; !stop && k < 200000; ++k) {
      // 7919 is prime and does not divide 30000, so 30000 steps touch each record once, in
      // scattered order. The largest product, 199999 * 7919, is about 1.58 billion and still fits
      // an int.
      const int user = (k * 7919) % kUsers;  // 0-based record
      // Records are 1536 bytes and the handle's length byte is at offset 8. For k = 1 the record
      // is 7919, which holds M7920, and its right length is 5.
      const auto at = static_cast<off_t>(user) * 1536 + 8;
      const auto good = static_cast<unsigned char>(("M" + std::to_string(user + 1)).size());
      // 200 is over the limit of 30, so until the next write puts the right length back the record
      // reads as damaged. The other bytes are not touched.
      EXPECT_EQ(pwrite(fd, &torn, 1, at), 1);
      EXPECT_EQ(pwrite(fd, &good, 1, at), 1);
      ++rewrites;
    }
    ::close(fd);
  };
  const RunResult r = RunZorbelin(dir.Path(), o);
  stop = true;
  ASSERT_EQ(r.status, 0) << r.standardOutput;
  const std::vector<std::string> names = BulletinNames(dir.Read("ZORBELIN.MON"));
  std::vector<std::string> all;
  for (int i = 300; i <= kUsers; i += 300) all.push_back("M" + std::to_string(i));
  // The listed names are the in-month users in order, with at most a few left out.
  std::size_t at = 0;
  // Walks both lists forward together. If M900 follows M300, at moves past M600, which was left
  // out. Since at moves on after a match, a name listed twice or out of order finds no partner and
  // fails.
  for (const std::string& n : names) {
    while (at < all.size() && all[at] != n) ++at;
    ASSERT_LT(at, all.size()) << n << " is no in-month user, or out of order";
    ++at;
  }
  // Ten names at most may be missing, so at least 90 of the 100 are needed; without this an empty
  // bulletin would pass.
  EXPECT_GE(names.size() + 10, all.size());
}

}  // namespace
}  // namespace zorbelin::testing

namespace zorbelin::testing {
namespace {

// A system call of a board's reader failed by strace: the run stops at that read's or lock's
// address with the DOS code of the failure, and no bulletin is written. The call to fail is
// found in a clean traced run: the first of its kind on the named file's descriptor (the
// loader makes calls of the same kinds before; the file is opened in its directory, by its
// last name).
int CallOnFile(const std::string& trace, const std::string& call, const std::string& file) {
  std::ifstream in(trace);
  // Descriptors are kept as text, as the trace shows them: an openat line ending in "= 3" adds
  // "3", which then matches a line starting "pread64(3,".
  std::set<std::string> fds;
  int count = 0;
  for (std::string line; std::getline(in, line);) {
    // The name is the last part of a path, or (opened beside its directory) all of it.
    const bool named = line.find("/" + file + "\"") != std::string::npos ||
                       line.find(", \"" + file + "\"") != std::string::npos;
    if (line.rfind("openat(", 0) == 0 && named) {
      const std::size_t eq = line.rfind("= ");
      // The result ends at a space or at the end of the line; with no space the length is huge,
      // and substr cuts it to what is there.
      if (eq != std::string::npos) fds.insert(line.substr(eq + 2, line.find(' ', eq + 2) - eq - 2));
    } else if (line.rfind(call + "(", 0) == 0) {
      // Calls on other files are counted too, because strace's when= numbers all calls of a kind
      // from 1, whatever their descriptor.
      ++count;
      const std::string fd = line.substr(call.size() + 1, line.find(',') - call.size() - 1);
      if (fds.count(fd)) return count;
    }
  }
  // 0 is no call's number, so the caller can take it to mean that none was found.
  return 0;
}

TEST(BoardFaults, AFailedReadOrLockStopsAtItsAddress) {
  struct Case {
    const char* format;
    const char* call;
    const char* error;
    bool onMainIni;
    int later;  // fail this many calls of the kind after the first on the file; -1: it and all
                // after
    const char* report;
  };
  // The first half of each address names the format's reader and the second the step that failed.
  // ENOLCK is returned for every call from the first on, and ends in the same 33 as a lock held
  // past every retry; EBADF spares the first flock on the file and fails the next.
  const Case cases[] = {
      {"mystic", "pread64", "EIO", false, 0, "Runtime error 161 at 000A:0030.\r\n"},
      {"mystic", "pread64", "EACCES", false, 0, "Runtime error 005 at 000A:0030.\r\n"},
      {"synchronet", "pread64", "EIO", true, 0, "Runtime error 161 at 0006:0080.\r\n"},
      {"synchronet", "pread64", "EIO", false, 0, "Runtime error 161 at 0006:0030.\r\n"},
      {"synchronet-dat", "pread64", "EIO", false, 0, "Runtime error 161 at 0007:0030.\r\n"},
      {"wwiv", "pread64", "EIO", false, 0, "Runtime error 161 at 0009:0030.\r\n"},
      {"wwiv", "flock", "EIO", false, 0, "Runtime error 162 at 0009:0020.\r\n"},
      {"wwiv", "flock", "ENOLCK", false, -1, "Runtime error 033 at 0009:0020.\r\n"},
      {"wwiv", "flock", "EBADF", false, 1, "Runtime error 006 at 0009:0040.\r\n"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    const std::string format = c.format;
    fs::create_directories(dir.Path() / "b/data/user");
    fs::create_directories(dir.Path() / "b/ctrl");
    std::string path;
    if (format == "mystic") {
      path = "b/data/users.dat";
      dir.Write(path, ToString(MysticFile({{"Ann", "", 0, JulianDay(8, 3, 1970)}})));
    } else if (format == "wwiv") {
      path = "b/data/user.lst";
      dir.Write(path, ToString(WwivList({{"ANN", "", 0, 3, 8, 1970}})));
    } else if (format == "synchronet") {
      path = "b/data/user/user.tab";
      dir.Write(path, ToString(SbbsTab({{"Ann", "", "19700308", 0, ""}})));
    } else {
      path = "b/data/user/user.dat";
      dir.Write(path, ToString(SbbsDatRecord({"Ann", "", "03/08/70", 0, ""}, 0)));
    }
    dir.Write("b/ctrl/main.ini", "date_fmt=0\n");
    RunOptions o;
    // The date is not pinned, so the runs use today's; the test looks at no names, just at whether
    // a bulletin was written.
    o.pinDate = false;
    o.terminal = false;
    o.args = {"--users", format + ":" + path};
    o.environment = {"ASAN_OPTIONS=detect_leaks=0"};
    const std::string trace = (dir.Path() / "trace").string();
    o.wrapper = {"strace", "-qq", "-o", trace, "-e", "trace=openat,pread64,flock", "--"};
    // The clean run must succeed, or the trace would not show the calls of a full run.
    ASSERT_EQ(RunZorbelin(dir.Path(), o).status, 0);
    const std::string file = c.onMainIni ? "main.ini" : fs::path(path).filename().string();
    const int nth = CallOnFile(trace, c.call, file);
    ASSERT_GT(nth, 0) << c.format << " " << c.call;
    // The clean run wrote this bulletin. It has to go, or the last check would find it and not
    // tell what the failed run did.
    fs::remove(dir.Path() / "ZORBELIN.MON");
    // The rest of the options stay as in the clean run, since the call's number holds only if the
    // calls come in the same order. If nth is 5, later 0 gives when=5, later 1 gives when=6 and -1
    // gives when=5+, the fifth and all after it.
    o.wrapper = {"strace",
                 "-qq",
                 "-o",
                 "/dev/null",
                 "-e",
                 "inject=" + std::string(c.call) + ":error=" + c.error + ":when=" +
                     (c.later < 0 ? std::to_string(nth) + "+" : std::to_string(nth + c.later)),
                 "--"};
    const RunResult r = RunZorbelin(dir.Path(), o);
    EXPECT_EQ(r.standardOutput, c.report) << c.format << " " << c.call << " " << c.error;
    EXPECT_FALSE(dir.Exists("ZORBELIN.MON")) << c.format << " " << c.call;
  }
}

}  // namespace
}  // namespace zorbelin::testing
