/*
 * Checks the bytes of the week and month bulletins, the way they reach the disk, and the fitting
 * of names into cells. The fixture fills settings and lists by hand, has WriteBulletin write to a
 * platform in memory and compares the file with a box put together from the same list. A derived
 * fixture runs the same writer on the real file system, where inode numbers tell a file written in
 * place from a replaced one. One test makes each operation of a write fail in turn and checks
 * which site is reported and which bulletin survives. The rest covers FitName and the list views,
 * whose slots count from 1.
 */
#include "bulletin/bulletin_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>

#include "death_tests.h"
#include "dosutil/platform.h"
#include "memory_platform.h"
#include "scratch_directory.h"
#include "stop/op_sites.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

namespace fs = std::filesystem;

class BulletinWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = std::make_unique<RunSettings>();
    lists = std::make_unique<RunLists>();
    source = std::make_unique<RunSource>();
    settings->WeekFileName = SettingFileName("ZORBELIN.WEK");
    settings->MonthFileName = SettingFileName("ZORBELIN.MON");
  }
  // The count goes up before it is used as an index, so the first name lands in slot 1 and the
  // count is also the number of the last slot filled. Nothing here checks the capacity: a test may
  // add at most kMonthSlots names.
  void AddMonth(const std::string& name) {
    lists->MonthList.slot[++lists->MonthCount] = name.c_str();
  }
  void AddWeek(const std::string& name) { lists->WeekList.slot[++lists->WeekCount] = name.c_str(); }
  // For runs that must succeed: it expects no Stop and no handle left open, then returns the
  // finished file under the name SetUp gave that kind of bulletin.
  std::string Write(BulletinKind kind) {
    const Stop s = WriteBulletin(platform, *settings, *lists, *source, kind);
    EXPECT_FALSE(s) << s.code;
    EXPECT_EQ(platform.OpenHandles(), 0u);
    return platform.File(kind == BulletinKind::kWeek ? "ZORBELIN.WEK" : "ZORBELIN.MON");
  }

  MemoryPlatform platform;
  std::unique_ptr<RunSettings> settings;
  std::unique_ptr<RunLists> lists;
  std::unique_ptr<RunSource> source;
};

// Six names in four columns need two rows, filled downwards: John Smith and Alexandra Montgomery
// share the first column, and the fourth stays empty. The title has 34 characters, which with
// margins of 20 and 21 fill the 75 between the borders.
TEST_F(BulletinWriter, WorkedExampleByteForByte) {
  settings->TitlePrefix = "OAK HILL";
  for (const char* n : {"John Smith", "Alexandra Montgomery", "  Bob Lee", "Christopher Wellington",
                        "Maximilianjohannsen", "Jo Anne Elizabeth Carter"})
    AddMonth(n);
  const std::string expected =
      box::Top() + box::Title(20, "OAK HILL USER BIRTHDAYS THIS MONTH", 21) + box::Divider() +
      box::Row("John Smith", "Bob Lee", "Maximilianjohanns", "") +
      box::Row("A. Montgomery", "C. Wellington", "J. Anne Elizabeth", "") + box::Bottom() +
      box::kCredit;
  EXPECT_EQ(Write(BulletinKind::kMonth), expected);
}

// No names still means a written file: top, title, divider and bottom, with no blank row between,
// then the credit.
TEST_F(BulletinWriter, EmptyListGivesTheBareBox) {
  EXPECT_EQ(Write(BulletinKind::kWeek),
            box::Top() + box::kWeekTitle + box::Divider() + box::Bottom() + box::kCredit);
  EXPECT_EQ(Write(BulletinKind::kMonth),
            box::Top() + box::kMonthTitle + box::Divider() + box::Bottom() + box::kCredit);
}

// A list of count names n1, n2, ... and the rows its bulletin shows.
struct ColumnCase {
  int count;
  std::vector<std::vector<std::string>> rows;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter in its
// messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.count << " names"; }

class BulletinColumns : public BulletinWriter, public ::testing::WithParamInterface<ColumnCase> {};

// The number of rows is the count divided by four, rounded up, and each column is filled before
// the next begins. Five names give two rows: n1 and n2, n3 and n4, then n5 alone. Nine give three
// rows, which three columns use up, so the fourth is empty.
TEST_P(BulletinColumns, FillTopToBottom) {
  const ColumnCase& c = GetParam();
  for (int i = 1; i <= c.count; ++i) AddWeek("n" + std::to_string(i));
  std::string expected = box::Top() + box::kWeekTitle + box::Divider();
  for (const auto& r : c.rows) expected += box::Row(r[0], r[1], r[2], r[3]);
  expected += box::Bottom() + box::kCredit;
  EXPECT_EQ(Write(BulletinKind::kWeek), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, BulletinColumns,
    ::testing::Values(
        ColumnCase{1, {{"n1", "", "", ""}}}, ColumnCase{4, {{"n1", "n2", "n3", "n4"}}},
        ColumnCase{5, {{"n1", "n3", "n5", ""}, {"n2", "n4", "", ""}}},
        ColumnCase{6, {{"n1", "n3", "n5", ""}, {"n2", "n4", "n6", ""}}},
        ColumnCase{9, {{"n1", "n4", "n7", ""}, {"n2", "n5", "n8", ""}, {"n3", "n6", "n9", ""}}}),
    [](const ::testing::TestParamInfo<ColumnCase>& param) {
      // Parameter names in GoogleTest may hold just letters, digits and underscores, hence
      // "5_names" without a blank.
      return std::to_string(param.param.count) + "_names";
    });

// 500 names make 125 rows and 2000 make 500. With the four lines of the box at 79 bytes each, that
// fixes the file sizes. The last row then shows the last slot of each column, such as w125, w250,
// w375 and w500.
TEST_F(BulletinWriter, FullListsFillEveryRow) {
  for (int i = 1; i <= kWeekSlots; ++i) AddWeek("w" + std::to_string(i));
  for (int i = 1; i <= kMonthSlots; ++i) AddMonth("m" + std::to_string(i));
  const std::string week = Write(BulletinKind::kWeek);
  const std::string month = Write(BulletinKind::kMonth);
  EXPECT_EQ(week.size(), 79u * (4 + 125) + box::kCredit.size());
  EXPECT_EQ(month.size(), 79u * (4 + 500) + box::kCredit.size());
  const auto lastRow = [](const std::string& file) {
    // Stepping back over the credit and the 79 bytes of the bottom border gives the end of the
    // last name row.
    const std::size_t end = file.size() - box::kCredit.size() - 79;
    return file.substr(end - 79, 79);
  };
  EXPECT_EQ(lastRow(week), box::Row("w125", "w250", "w375", "w500"));
  EXPECT_EQ(lastRow(month), box::Row("m500", "m1000", "m1500", "m2000"));
}

// The month title is 32 + 1 + 25 = 58 characters, leaving 17 of 75 for the margins: 8 on the left
// and the odd one more on the right. The week title is one shorter and gets 9 on both sides. Bytes
// 79 to 157 of the file are its second line, the title.
TEST_F(BulletinWriter, LongPrefixIsCentredWithTheWiderRightMargin) {
  settings->TitlePrefix = std::string(32, 'P').c_str();
  const std::string month = Write(BulletinKind::kMonth);
  const std::string week = Write(BulletinKind::kWeek);
  EXPECT_EQ(month.substr(79, 79),
            box::Title(8, std::string(32, 'P') + " USER BIRTHDAYS THIS MONTH", 9));
  EXPECT_EQ(week.substr(79, 79),
            box::Title(9, std::string(32, 'P') + " USER BIRTHDAYS THIS WEEK", 9));
}

// Whether a name is written in place or replaced by a new file is the host's decision: these
// two ask the real one, in a directory of their own.
class BulletinOnTheHost : public BulletinWriter {
 protected:
  // The bulletin names are relative, so the working directory is moved into the scratch directory
  // to make the writer work there.
  void SetUp() override {
    BulletinWriter::SetUp();
    home = fs::current_path();
    fs::current_path(dir.Path());
  }
  // The working directory belongs to the whole process. It goes back before the fixture's members
  // are destroyed, so that neither the scratch directory's end nor a later test meets the changed
  // one.
  void TearDown() override { fs::current_path(home); }
  Stop WriteWeek() {
    return WriteBulletin(HostFilePlatform(), *settings, *lists, *source, BulletinKind::kWeek);
  }
  // Uses lstat so that a symbolic link would give its own number and not that of its target.
  static ino_t Inode(const char* name) {
    struct stat st {};
    EXPECT_EQ(lstat(name, &st), 0) << name;
    return st.st_ino;
  }
  static std::set<std::string> Listing() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
    return names;
  }

  ScratchDirectory dir;
  fs::path home;
};

const std::string kEmptyWeek =
    box::Top() + box::kWeekTitle + box::Divider() + box::Bottom() + box::kCredit;

// A device (a FIFO whose reader waits) takes the bulletin where it is and stays a device; no
// new file takes its name.
TEST_F(BulletinOnTheHost, DevicesAreWrittenInPlace) {
  ASSERT_EQ(mkfifo("ZORBELIN.WEK", 0644), 0);
  const ino_t fifo = Inode("ZORBELIN.WEK");
  // O_NONBLOCK lets the read end open before there is a writer. A blocking open would wait for one
  // for ever, as the writer runs later in this same thread. For the same reason the whole bulletin
  // has to fit into the FIFO's buffer: nobody reads until WriteWeek has returned.
  const int reader = ::open("ZORBELIN.WEK", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const Stop s = WriteWeek();
  EXPECT_FALSE(s) << s.code;
  // Room for one byte more than expected, so that a bulletin with something extra at its end does
  // not pass.
  std::string got(kEmptyWeek.size() + 1, '\0');
  const ssize_t n = ::read(reader, got.data(), got.size());
  ::close(reader);
  got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  EXPECT_EQ(got, kEmptyWeek);
  struct stat st {};
  ASSERT_EQ(lstat("ZORBELIN.WEK", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(st.st_ino, fifo);
  EXPECT_EQ(Listing(), std::set<std::string>{"ZORBELIN.WEK"});
}

// A file is replaced whole by a new one: yesterday's longer bulletin leaves nothing behind in
// today's, and whoever still has yesterday's open reads it unchanged.
TEST_F(BulletinOnTheHost, ReplacesAnExistingFile) {
  dir.Write("ZORBELIN.WEK", std::string(10000, 'x'));
  const ino_t old = Inode("ZORBELIN.WEK");
  // Besides serving as yesterday's reader, the open descriptor keeps the old inode in use, so the
  // new file cannot be given the same number and the comparison below is reliable.
  const int reader = ::open("ZORBELIN.WEK", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const Stop s = WriteWeek();
  EXPECT_FALSE(s) << s.code;
  EXPECT_EQ(dir.Read("ZORBELIN.WEK"), kEmptyWeek);
  EXPECT_NE(Inode("ZORBELIN.WEK"), old);
  std::string yesterday(10001, '\0');
  const ssize_t n = ::pread(reader, yesterday.data(), yesterday.size(), 0);
  ::close(reader);
  EXPECT_EQ(n, 10000);
  yesterday.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  EXPECT_EQ(yesterday, std::string(10000, 'x'));
  EXPECT_EQ(Listing(), std::set<std::string>{"ZORBELIN.WEK"});
}

TEST_F(BulletinWriter, FailuresStopWithTheOperationsOwnSite) {
  for (int i = 1; i <= 2000; ++i) AddMonth("m" + std::to_string(i));
  // Operations: create, 4096-byte writes as the buffer fills, the last write, the sync, the
  // close, the rename and the directory's sync.
  const std::size_t size = 79u * 504 + box::kCredit.size();
  // Rounded up, for the last and partly filled buffer. The 79 * 504 = 39816 bytes before the
  // credit already need 10 writes.
  const int writes = static_cast<int>((size + 4095) / 4096);
  for (int n = 1; n <= writes + 5; ++n) {
    // A new platform for each n starts the count of operations afresh and puts yesterday's
    // bulletin back.
    MemoryPlatform p;
    p.files["ZORBELIN.MON"] = ToBytes("yesterday");
    p.failAt = n;
    p.failCode = kDiskFull;
    const Stop s = WriteBulletin(p, *settings, *lists, *source, BulletinKind::kMonth);
    ASSERT_TRUE(s) << n;
    EXPECT_EQ(s.code, kDiskFull);
    // With 10 writes, n = 1 is the create, 2 to 10 are the nine full buffers, which run over in
    // the middle of the name rows, and 11 is the flush of the remainder. Then come sync at 12,
    // close at 13, rename at 14 and the directory's sync at 15.
    const OpSite expected = n == 1            ? kMonthBulletinSites.create
                            : n < writes + 1  ? kMonthBulletinSites.nameRow
                            : n == writes + 1 ? kMonthBulletinSites.flush
                            : n == writes + 2 ? kMonthBulletinSites.sync
                            : n == writes + 3 ? kMonthBulletinSites.close
                            : n == writes + 4 ? kMonthBulletinSites.replace
                                              : kMonthBulletinSites.syncDirectory;
    EXPECT_EQ(s.site, expected) << n;
    EXPECT_EQ(p.OpenHandles(), 0u);  // closed unflushed, as the system would
    // Once named, today's bulletin stays, though a power cut might yet bring yesterday's back.
    EXPECT_EQ(p.File("ZORBELIN.MON").ends_with(box::kCredit), n == writes + 5) << n;
    if (n < writes + 5) {
      EXPECT_EQ(p.File("ZORBELIN.MON"), "yesterday") << n;
    }
    // The new file is built under this name beside the old one and must be gone whichever step
    // failed.
    EXPECT_EQ(p.files.count("ZORBELIN.MON.new"), 0u) << n;
  }
}

// A name that fits stays as it is. A longer one has its first word reduced to an initial and a
// dot, and is then cut to 17: "Jo Anne Elizabeth Carter" becomes "J. Anne Elizabeth". Without a
// blank there is nothing to shorten, and the name is simply cut. A tab inside a name does not end
// the first word, so "Tab\tSeparated" shrinks to "T." as one.
TEST(FitName, FitsSeventeenCharacterCells) {
  const struct {
    std::string name;
    std::string cell;
  } cases[] = {
      {"John Smith", "John Smith"},
      {"Alexandra Montgomery", "A. Montgomery"},
      {"  Bob Lee", "Bob Lee"},
      {"Jo Anne Elizabeth Carter", "J. Anne Elizabeth"},
      {"K Alan Brightwater", "K. Alan Brightwat"},
      {"Maximilianjohannsen", "Maximilianjohanns"},
      {"", ""},
      {"     ", ""},
      {"Exactly Seventeen", "Exactly Seventeen"},
      {"Eighteen Chars Abc", "E. Chars Abc"},
      {"Tab\tSeparated Name Long", "T. Name Long"},
      {"\x8e"
       "ke Str\x94m Andersson",
       "\x8e. Str\x94m Andersso"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitName(c.name.c_str(), 17).View(), box::Cell(c.cell)) << '"' << c.name << '"';
  }
}

// A name of any length up to 255 is trimmed before it is cut to 24, so that the blanks in
// front never cost it characters at its end.
TEST(FitName, TrimsLongNamesBeforeCuttingThemTo24) {
  // In the first case, cutting before trimming would keep 18 blanks and "Ann Le". The third is 231
  // tabs, 18 characters and 6 blanks, 255 in all, and shows that tabs in front are trimmed like
  // blanks.
  const struct {
    std::string name;
    int width;
    std::string cell;
  } cases[] = {
      {std::string(18, ' ') + "Ann Lee", 17, "Ann Lee" + std::string(10, ' ')},
      {std::string(10, ' ') + "ABCDEFGHIJKLMNOPQRSTUVWX", 24, "ABCDEFGHIJKLMNOPQRSTUVWX"},
      {std::string(231, '\t') + "Ann Montgomery Lee" + std::string(6, ' '), 17,
       "A. Montgomery Lee"},
      // The blank past the 24th character is cut off with it, so nothing is shortened.
      {"  ABCDEFGHIJKLMNOPQRSTUVWXYZ Q", 17, "ABCDEFGHIJKLMNOPQ"},
      // Exactly 24 once trimmed and cut: it fits 24 without shortening.
      {"   K ABCDEFGHIJKLMNOPQRSTUVWXYZ", 24, "K ABCDEFGHIJKLMNOPQRSTUV"},
      {std::string(255, ' '), 17, std::string(17, ' ')},
      {std::string(255, 'x'), 24, std::string(24, 'x')},
  };
  for (const auto& c : cases) {
    const TextView name(reinterpret_cast<const unsigned char*>(c.name.data()),
                        static_cast<int>(c.name.size()));
    EXPECT_EQ(FitName(name, c.width).View(), c.cell) << '"' << c.name << "\" to " << c.width;
  }
}

// Width 0 gives an empty cell, and at 4 the shortened "J. Smith" is itself cut. The last two names
// have 24 characters: at width 24 the first fits untouched, while at 23 the other is one too long,
// shrinks to "A. X" and is padded with 19 blanks.
TEST(FitName, OtherWidths) {
  EXPECT_EQ(FitName("John Smith", 0).View(), "");
  EXPECT_EQ(FitName("John Smith", 4).View(), "J. S");
  EXPECT_EQ(FitName("Ab", 24).View(), "Ab" + std::string(22, ' '));
  EXPECT_EQ(FitName("ABCDEFGHIJKLMNOPQRSTUVWX", 24).View(), "ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_EQ(FitName("ABCDEFGHIJKLMNOPQRSTUV X", 23).View(), "A. X" + std::string(19, ' '));
}

TEST(NameListView, SeesTheListsOwnSlotsUpToItsCapacity) {
  auto lists = std::make_unique<RunLists>();
  lists->MonthList.slot[2000] = "Last";
  const NameListView week = lists->WeekList;
  const NameListView month = lists->MonthList;
  EXPECT_EQ(week.Capacity(), 500);
  EXPECT_EQ(month.Capacity(), 2000);
  // Equal addresses show that the view refers to the list's own slots and holds no copy.
  EXPECT_EQ(&month[2000], &lists->MonthList.slot[2000]);
  EXPECT_EQ(month[2000].View(), "Last");
  // The const applies to the view, not to the names behind it. The write through it shows up in
  // week, which was made earlier over the same list.
  const MutableNameListView writable = lists->WeekList;
  writable[500] = "Written";
  EXPECT_EQ(week[500].View(), "Written");
}

// Slot 0 and slots past the capacity are faults; the asserts that catch them are active in the
// debug (sanitizer) build only.
TEST(NameListViewDeathTest, ASlotOutsideTheListIsCaught) {
#ifdef NDEBUG
  ZORBELIN_NO_ASSERTS_HERE();
#else
  // The threadsafe style runs the test binary anew for each death check instead of carrying on in
  // a bare fork of this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  NameList<4> list;
  const NameListView view = list;
  const MutableNameListView writable = list;
  // Valid slots of a four-name list are 1 to 4, so 0 and 5 are the nearest on either side, and -1
  // tries a negative index. Reading and writing views are checked separately.
  for (int slot : {0, 5, -1}) {
    EXPECT_DEATH((void)view[slot], "out of range") << slot;
    EXPECT_DEATH(writable[slot] = "x", "out of range") << slot;
  }
#endif
}

}  // namespace
}  // namespace zorbelin::testing
