// Synchronet's readers of user.tab and user.dat, on files built from the board's record
// definitions and files the board made, with expected dates from the standard library's
// calendar.
#include "boards/synchronet/synchronet_users.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "board_file_builder.h"
#include "board_users_recorder.h"
#include "boards/board_reader.h"
#include "boards/synchronet/synchronet_birth.h"
#include "boards/synchronet/synchronet_date_order.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

// --- Synchronet's birth date field -------------------------------------------------------

struct BirthCase {
  const char* field;
  DateOrder order;
  // The year a two-digit year is judged against. With 2026, "20" gives 2020 but "21" gives 1921;
  // with 1990, "00" gives 1900 where 2026 gives 2000.
  int16_t currentYear;
  // Written day, month, year whatever the order of the field, so a row ending 4, 3, 1990 expects 4
  // March. A year of 0 alone decides that no date is expected.
  int day, month, year;  // 0: no date
};

TEST(SynchronetBirthDate, EveryFormTheBoardReads) {
  constexpr auto M = DateOrder::kMonthFirst, D = DateOrder::kDayFirst, Y = DateOrder::kYearFirst;
  // Eight digits with no separator are year, month, day in every order. The order matters only
  // where both readings are possible: "03/04/90" is 4 March month first and 3 April day first,
  // while "12/31/69" is 31 December under both, since 31 is no month. A missing day or month
  // counts as 1 ("1970/01" is 1 January 1970) and an empty year as 0 ("12/25/" is 25 December
  // 2000). A day its month lacks, a year of 1899 and a number too long to hold give no date.
  const BirthCase cases[] = {
      {"19700101", M, 2026, 1, 1, 1970},     {"19691231", D, 2026, 31, 12, 1969},
      {"20000229", M, 2026, 29, 2, 2000},    {"19000229", M, 2026, 0, 0, 0},
      {"19960229", Y, 2026, 29, 2, 1996},    {"19970229", M, 2026, 0, 0, 0},
      {"1970", M, 2026, 1, 1, 1970},         {"", M, 2026, 0, 0, 0},
      {"        ", M, 2026, 0, 0, 0},        {"  19700101", M, 2026, 1, 1, 1970},
      {"12/31/69", M, 2026, 31, 12, 1969},   {"12/31/69", D, 2026, 31, 12, 1969},
      {"31/12/69", M, 2026, 31, 12, 1969},   {"03/04/90", M, 2026, 4, 3, 1990},
      {"03/04/90", D, 2026, 3, 4, 1990},     {"90/03/04", M, 2026, 4, 3, 1990},
      {"12-31-1969", M, 2026, 31, 12, 1969}, {"12.31.1969", D, 2026, 31, 12, 1969},
      {"1969/12/31", M, 2026, 31, 12, 1969}, {"12/32/1969", M, 2026, 0, 0, 0},
      {"02/29/96", M, 2026, 29, 2, 1996},    {"29/02/96", D, 2026, 29, 2, 1996},
      {"02/29/97", M, 2026, 0, 0, 0},        {"01/01/00", M, 2026, 1, 1, 2000},
      {"01/01/00", M, 1990, 1, 1, 1900},     {"01/01/20", M, 2026, 1, 1, 2020},
      {"01/01/21", M, 2026, 1, 1, 1921},     {"12/13", M, 2026, 1, 12, 2013},
      {"13/12", M, 2026, 1, 12, 2013},       {"1970/01", M, 2026, 1, 1, 1970},
      {"01/1970", M, 2026, 1, 1, 1970},      {"00/00/00", M, 2026, 0, 0, 0},
      {"01/01/1899", M, 2026, 0, 0, 0},      {"99999999999999999999", M, 2026, 0, 0, 0},
      {"12/25/", M, 2026, 25, 12, 2000},     {"x", M, 2026, 0, 0, 0},
      {"12/31/99", M, 2026, 31, 12, 1999},   {"01/01/3999", M, 2026, 1, 1, 3999},
      {"13/12/69", M, 2026, 13, 12, 1969},  // 13 is no month: the day comes first
  };
  for (const BirthCase& c : cases) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.field);
    // The expected day comes from the calendar helper and not from the code under test, so an
    // error in the reader's own day arithmetic cannot cancel itself out.
    const DayNumber expected = c.year == 0 ? kNone : ChronoDay(c.day, c.month, c.year);
    EXPECT_EQ(SynchronetBirthDate(bytes, std::strlen(c.field), c.order, c.currentYear), expected)
        << "'" << c.field << "' order " << static_cast<int>(c.order) << " in " << c.currentYear;
  }
}

TEST(SynchronetBirthDate, TheFieldEndsAtANulByte) {
  // The array has no terminator of its own; sizeof passes all nine bytes, the zero in the middle
  // included. A reader that stepped over that zero would see 19701231 and give 31 December instead
  // of 1 January.
  const unsigned char field[] = {'1', '9', '7', '0', 0, '1', '2', '3', '1'};
  EXPECT_EQ(SynchronetBirthDate(field, sizeof field, DateOrder::kMonthFirst, 2026),
            ChronoDay(1, 1, 1970));
}

// --- Synchronet's main.ini ---------------------------------------------------------------

TEST(SynchronetMainIni, DateOrderFromTheRootSection) {
  struct Case {
    const char* text;
    DateOrder order;
    // Where the order came from. It tells rows apart that share an order: "date_fmt=0" and an
    // empty text both give month first, but only the first is a setting.
    DateOrderFrom from;
  };
  constexpr auto M = DateOrder::kMonthFirst, D = DateOrder::kDayFirst, Y = DateOrder::kYearFirst;
  constexpr auto kSet = DateOrderFrom::kBoardSetting, kEuro = DateOrderFrom::kBoardEuroFlag,
                 kDef = DateOrderFrom::kBoardDefault;
  // Only keys ahead of the first section header count, and date_fmt wins over settings wherever
  // both are present. The flag in settings is bit 17: 0x20000, 131072 and octal 0400000 (4 *
  // 32768) are the same number, while 0x1ffff has every lower bit set and not that one. A date_fmt
  // that is empty or out of range, such as 7, leaves the default in place.
  const Case cases[] = {
      {"", M, kDef},
      {"date_fmt=1\n", D, kSet},
      {"Date_Fmt = 2\r\n", Y, kSet},
      {"name = Vertrauen\n\tdate_fmt\t=\t0\n", M, kSet},
      {"[module]\ndate_fmt=1\n", M, kDef},
      {"settings=0x20000\n", D, kEuro},
      {"settings=131072\n", D, kEuro},
      {"settings=0x1ffff\n", M, kDef},
      {"settings=0x20000\ndate_fmt=0\n", M, kSet},
      {"; date_fmt=1\n", M, kDef},
      {"date_fmt=7\n", M, kDef},
      {"date_fmt=\n", M, kDef},
      {"date_fmt_x=1\n", M, kDef},
      {"name=Board\ndate_fmt = 1\n[x]\ndate_fmt=2\n", D, kSet},
      {"date_fmt=1", D, kSet},
      // As the board's reader: the first key of a name, ":" lines, words for 1, C's bases.
      {"date_fmt=1\ndate_fmt=2\n", D, kSet},
      {"DATE_FMT : 2\n", Y, kSet},
      {"date_fmt=true\n", D, kSet},
      {"date_fmt=0x2\n", Y, kSet},
      {"\t[x]\ndate_fmt=1\n", M, kDef},
      {"!eof\ndate_fmt=1\n", M, kDef},
      {"settings=0400000\n", D, kEuro},  // octal
  };
  for (const Case& c : cases) {
    const BoardDateOrder got =
        ParseSynchronetMainIni(reinterpret_cast<const unsigned char*>(c.text), std::strlen(c.text));
    EXPECT_EQ(got.order, c.order) << c.text;
    EXPECT_EQ(got.from, c.from) << c.text;
  }
}

// --- Synchronet user.tab -----------------------------------------------------------------

class SynchronetTab : public ::testing::Test {
 protected:
  static constexpr const char* kPath = "sbbs/data/user/user.tab";
  // The in-memory files are keyed by the text of their path, so main.ini has to be stored under
  // the spelling the reader builds from the directory of user.tab, with its ".." steps left in.
  static constexpr const char* kMainIni = "sbbs/data/user/../../ctrl/main.ini";
  // The ctrl directory exists but holds no main.ini until a test adds one. The date is fixed
  // because two-digit years are resolved against the current year; with the real clock the
  // expected dates would shift over time.
  void SetUp() override {
    platform.directories = {"sbbs", "sbbs/data", "sbbs/data/user", "sbbs/data/user/../../ctrl"};
    platform.date = {2026, 6, 1};
  }
  // Reads into the shared recorder. A Stop tests false when the walk ended without an error, so
  // ASSERT_FALSE(Read()) means success. A test that reads more than once needs a new Recorder to
  // look at the later results alone.
  Stop Read(BoardSource source = Source(BoardFormat::kSynchronet, kPath)) {
    return ReadBoardUsers(platform, source, seen);
  }
  MemoryPlatform platform;
  Recorder seen;
};

TEST_F(SynchronetTab, NamesFlagsAndDates) {
  // 24 bytes is the longest name that comes through: the user after this one has 25 and is
  // expected with the same 24.
  const std::string name24 = Repeat('N', 24);
  // A user's number is the place of the line, from 1, so skipped users and the one with an empty
  // name keep theirs. Where two reasons apply, one has to win: flags 0x41 hold both the deleted
  // and the inactive bit and give deleted. The letters in the last column count in either case and
  // among others: "q" and "ABCQZ" both mark a network node.
  platform.files[kPath] = SbbsTab({
      {"Ann", "Ann Real", "19700308", 0, ""},
      {"", "", "19800101", 0, ""},
      {"B", "", "20000229", 0, ""},
      {name24, "", "19691231", 0, ""},
      {name24 + "X", "", "19700101", 0, ""},
      {"\x80\xE1\xFF", "", "19500615", 0, ""},
      {"Gone", "", "19700308", 0x01, ""},
      {"Sleeping", "", "19700308", 0x40, ""},
      {"GoneAsleep", "", "19700308", 0x41, ""},
      {"Visitor", "", "19700308", 0, "G"},
      {"Node", "", "19700308", 0, "q"},
      {"Many", "", "19700308", 0x4, "ABCQZ"},
      {"NoDate", "", "", 0, ""},
      {"Old", "", "03/08/70", 0, ""},
      {"Badly", "", "02/30/70", 0, ""},
  });
  ASSERT_FALSE(Read());
  const std::vector<Seen> expected = {
      {1, "Ann", ChronoDay(8, 3, 1970), SkipReason::kListed},
      {2, "", ChronoDay(1, 1, 1980), SkipReason::kListed},
      {3, "B", ChronoDay(29, 2, 2000), SkipReason::kListed},
      {4, name24, ChronoDay(31, 12, 1969), SkipReason::kListed},
      {5, name24, ChronoDay(1, 1, 1970), SkipReason::kListed},
      {6, "\x80\xE1\xFF", ChronoDay(15, 6, 1950), SkipReason::kListed},
      {7, "Gone", ChronoDay(8, 3, 1970), SkipReason::kDeleted},
      {8, "Sleeping", ChronoDay(8, 3, 1970), SkipReason::kInactive},
      {9, "GoneAsleep", ChronoDay(8, 3, 1970), SkipReason::kDeleted},
      {10, "Visitor", ChronoDay(8, 3, 1970), SkipReason::kGuest},
      {11, "Node", ChronoDay(8, 3, 1970), SkipReason::kNetworkNode},
      {12, "Many", ChronoDay(8, 3, 1970), SkipReason::kNetworkNode},
      {13, "NoDate", kNone, SkipReason::kNoBirthDate},
      {14, "Old", ChronoDay(8, 3, 1970), SkipReason::kListed},
      {15, "Badly", kNone, SkipReason::kNoBirthDate},
  };
  EXPECT_EQ(seen.users, expected);
  // Index 13 is user 14, "Old". The recorder also keeps the date as it stood in the file, which
  // the day number alone could not show.
  EXPECT_EQ(seen.asRead[13], "03/08/70");
  // No main.ini was stored, which is reported differently from a main.ini that is there but names
  // no order (kBoardDefault). The month-first reading of "03/08/70" above rests on this fallback.
  EXPECT_EQ(seen.from, DateOrderFrom::kNoBoardSettings);
  EXPECT_EQ(platform.OpenHandles(), 0u);
}

TEST_F(SynchronetTab, RealNamesWhereTheBoardHasThem) {
  platform.files[kPath] =
      SbbsTab({{"Ann", "Ann Real", "19700308", 0, ""}, {"Bob", "", "19700308", 0, ""}});
  BoardSource s = Source(BoardFormat::kSynchronet, kPath);
  // Asking for real names must not lose users without one: Bob's is empty, so his other name is
  // used.
  s.realNames = true;
  ASSERT_FALSE(Read(s));
  ASSERT_EQ(seen.users.size(), 2u);
  EXPECT_EQ(seen.users[0].name, "Ann Real");
  EXPECT_EQ(seen.users[1].name, "Bob");
}

TEST_F(SynchronetTab, TwoDigitDatesInTheOrderOfTheBoardOrTheOption) {
  // Both numbers could be a month, so the date shows which order was applied: 3 April day first, 4
  // March month first.
  platform.files[kPath] = SbbsTab({{"Ann", "", "03/04/90", 0, ""}});
  platform.files[kMainIni] = ToBytes("name=Board\ndate_fmt=1\n");
  ASSERT_FALSE(Read());
  EXPECT_EQ(seen.users.at(0).birthDate, ChronoDay(3, 4, 1990));
  EXPECT_EQ(seen.order, DateOrder::kDayFirst);
  EXPECT_EQ(seen.from, DateOrderFrom::kBoardSetting);
  // The order belongs to the whole file and is reported once, not once for each user.
  EXPECT_EQ(seen.orderReports, 1);

  Recorder other;
  BoardSource s = Source(BoardFormat::kSynchronet, kPath);
  // The option is set against main.ini, which still says day first, so only a reader that prefers
  // the option gives 4 March.
  s.dateOrder = DateOrder::kMonthFirst;
  // The log still holds the first read, which did open main.ini; without clearing it the loop
  // below would fail on those entries.
  platform.log.clear();
  ASSERT_FALSE(ReadBoardUsers(platform, s, other));
  EXPECT_EQ(other.users.at(0).birthDate, ChronoDay(4, 3, 1990));
  EXPECT_EQ(other.from, DateOrderFrom::kOption);
  // With the order given as an option, main.ini is not even opened: no logged operation may name
  // it.
  for (const std::string& entry : platform.log)
    EXPECT_EQ(entry.find("main.ini"), std::string::npos);
}

TEST_F(SynchronetTab, ALineCaughtHalfWrittenIsReadAgain) {
  Bytes file = SbbsTab({{"Ann", "", "19700308", 0, ""}, {"Bob", "", "19700309", 0, ""}});
  const Bytes whole = file;
  file[1999] = 'x';  // the board is rewriting line 2
  platform.files[kPath] = file;
  int reads = 0;
  // The hook runs ahead of each read and gets the file's name; the test on the name keeps reads of
  // other files out of the count. The first read of user.tab sees the damaged line, the second
  // finds it whole.
  platform.beforeRead = [&](const std::string& name) {
    if (name == kPath && ++reads == 2) platform.files[kPath] = whole;
  };
  ASSERT_FALSE(Read());
  ASSERT_EQ(seen.users.size(), 2u);
  EXPECT_EQ(seen.users[1], (Seen{2, "Bob", ChronoDay(9, 3, 1970), SkipReason::kListed}));
  // The reader has to wait before it looks again, or the board would get no time to finish the
  // line. How many pauses it takes is left open here.
  EXPECT_GE(platform.pauses, 1);
}

TEST_F(SynchronetTab, DamagedLinesAreSkippedAndCounted) {
  Bytes file = SbbsTab({{"Ann", "", "19700308", 0, ""},
                        {"Bob", "", "19700309", 0, ""},
                        {"Cy", "", "19700310", 0, ""}});
  file[1999] = 'x';
  // Leaves 2990 bytes: two full lines and 990 bytes of the third. The remainder still counts as
  // user 3 and is not dropped without a trace.
  file.resize(file.size() - 10);  // a line cut short at the end
  platform.files[kPath] = file;
  ASSERT_FALSE(Read());
  ASSERT_EQ(seen.users.size(), 3u);
  EXPECT_EQ(seen.users[0].skip, SkipReason::kListed);
  // Nothing is taken from a damaged line, not even a name that looks readable, but its number is
  // kept so that the users after it are numbered as on the board.
  EXPECT_EQ(seen.users[1], (Seen{2, "", kNone, SkipReason::kDamaged}));
  EXPECT_EQ(seen.users[2], (Seen{3, "", kNone, SkipReason::kDamaged}));
}

// Where a damaged line is read again: only where the board may be writing it. A line in
// the middle of the file is damaged for good and costs no pause; the last whole line (the
// one being appended) is read again three times, a pause apart. 64 lines fill one read.
struct RereadCase {
  const char* name;
  int lines;
  // An empty list stands for every line but the last; the last joins them when pauses is above 0.
  std::vector<int> damaged;  // line numbers from 1
  // The pauses expected for the whole read. For rows with an empty list it is also an input, as it
  // decides whether the last line is damaged.
  int pauses;
};

TEST_F(SynchronetTab, OnlyALineTheBoardMayBeWritingIsReadAgain) {
  const RereadCase cases[] = {
      {"a damaged line in the middle", 10, {5}, 0},
      {"damaged lines all but the last", 200, {}, 0},  // filled in below
      {"the last line of a read, whole lines after it", 100, {64}, 0},
      {"the last line of a read, the last of the file", 64, {64}, 3},
      {"the last line of the file", 10, {10}, 3},
      {"the last line of a file of damaged lines", 200, {}, 3},  // every line
  };
  for (const RereadCase& c : cases) {
    std::vector<SbbsUser> users;
    for (int n = 1; n <= c.lines; ++n)
      users.push_back({"U" + std::to_string(n), "", "19700308", 0, ""});
    Bytes file = SbbsTab(users);
    std::set<int> damaged(c.damaged.begin(), c.damaged.end());
    if (c.damaged.empty()) {
      // Stops short of the last line, so a file of 200 gets 199 damaged lines and one whole one.
      // That single line is enough for the file to be accepted.
      for (int n = 1; n < c.lines; ++n) damaged.insert(n);
      if (c.pauses > 0) damaged.insert(c.lines);
    }
    // A line with no line feed at its end, as a sparse file's zeros are.
    for (const int n : damaged) file[static_cast<std::size_t>(n) * kSynchronetLineLength - 1] = 0;
    platform.files[kPath] = file;
    // The platform and the recorder serve every case, so both are set back here; otherwise pauses
    // and users would add up from case to case.
    platform.pauses = 0;
    seen = Recorder();
    const Stop s = Read();
    EXPECT_EQ(platform.pauses, c.pauses) << c.name;
    // The file is refused only when every line is damaged, which of these cases is the last one
    // alone.
    EXPECT_EQ(s.code, static_cast<int>(damaged.size()) == c.lines ? kInvalidFormat : kNoError)
        << c.name;
    // Even a refused file hands on all its lines as damaged before the walk stops with its code.
    ASSERT_EQ(seen.users.size(), static_cast<std::size_t>(c.lines)) << c.name;
    for (int n = 1; n <= c.lines; ++n) {
      EXPECT_EQ(seen.users[n - 1].skip,
                damaged.count(n) != 0 ? SkipReason::kDamaged : SkipReason::kListed)
          << c.name << ", line " << n;
    }
  }
}

TEST_F(SynchronetTab, LinesAppendedWhileTheFileIsReadAreReadAgain) {
  // The board appends: the last line is half written at first; by the next look it is
  // whole and two more follow, the first of them caught half written too.
  const std::vector<SbbsUser> users = {{"Ann", "", "19700308", 0, ""},
                                       {"Bob", "", "19700309", 0, ""},
                                       {"Cy", "", "19700310", 0, ""},
                                       {"Di", "", "19700311", 0, ""}};
  const Bytes all = SbbsTab(users);
  Bytes first(all.begin(), all.begin() + 2000), grown = all;
  first[1999] = 0;
  grown[2999] = 0;
  platform.files[kPath] = first;
  // The board writes while the reader pauses.
  platform.beforeRead = [&](const std::string&) {
    // The stages follow the pause count and not the number of reads, so the test does not depend
    // on how many reads the reader makes between two pauses.
    if (platform.pauses == 1) platform.files[kPath] = grown;
    if (platform.pauses == 2) platform.files[kPath] = all;
  };
  ASSERT_FALSE(Read());
  ASSERT_EQ(seen.users.size(), 4u);
  for (const Seen& u : seen.users) EXPECT_EQ(u.skip, SkipReason::kListed) << u;
  EXPECT_EQ(platform.pauses, 2);
}

TEST_F(SynchronetTab, AFileWithNoLineOfTheFormatIsRefused) {
  // 2500 bytes make two full lines and a half, none with a line feed at its end.
  platform.files[kPath] = ToBytes(Repeat('z', 2500));
  const Stop s = Read();
  EXPECT_EQ(s.code, kInvalidFormat);
  // The refusal has a site of its own, so it can be told from a failed operation, whose sites are
  // listed in the next test.
  EXPECT_EQ(s.site, (OpSite{0x0006, 0x0060}));
  EXPECT_EQ(platform.OpenHandles(), 0u);
}

TEST_F(SynchronetTab, FailuresStopAtTheirOwnSites) {
  platform.files[kPath] = SbbsTab({{"Ann", "", "19700308", 0, ""}});
  platform.files[kMainIni] = ToBytes("date_fmt=1\n");
  // Copied once the files are in place and before anything is read, so that the count of
  // operations starts from the same state as in the copies made in the loop.
  MemoryPlatform clean = platform;
  Recorder r;
  ASSERT_FALSE(ReadBoardUsers(clean, Source(BoardFormat::kSynchronet, kPath), r));
  // Each checked operation of a clean run, failed in turn, stops at its own site.
  std::set<std::pair<uint16_t, uint16_t>> sites;
  // The bound comes from the clean run, so operations added to the reader later are failed here
  // too without a change to the loop.
  for (int failAt = 1; failAt <= clean.operations; ++failAt) {
    // A new copy for each round: the count of operations and the open handles of the round before
    // must not carry over.
    MemoryPlatform p = platform;
    p.failAt = failAt;
    p.failCode = kAccessDenied;
    const Stop s = ReadBoardUsers(p, Source(BoardFormat::kSynchronet, kPath), r);
    EXPECT_EQ(s.code, kAccessDenied) << failAt;
    sites.insert({s.site.segment, s.site.offset});
    // Whichever operation fails, files opened before it have to be closed on the way out.
    EXPECT_EQ(p.OpenHandles(), 0u) << failAt;
  }
  // A set, because several operations may stop at the same site. Equality works both ways: a site
  // that is never reached fails the test, and so does one not listed.
  const std::set<std::pair<uint16_t, uint16_t>> expected = {{0x0006, 0x0070}, {0x0006, 0x0080},
                                                            {0x0006, 0x0090}, {0x0006, 0x0010},
                                                            {0x0006, 0x0030}, {0x0006, 0x0050}};
  EXPECT_EQ(sites, expected);
}

// user.tab as Synchronet's own makeuser writes it (tests/fixtures/synchronet/make-user-tab).
TEST(SynchronetMadeByTheBoard, EveryUserAsTheBoardWroteIt) {
  // Binary mode keeps the bytes as they are; text mode may translate line ends on some hosts,
  // which would shift every offset.
  std::ifstream in(std::string(FIXTURES_DIR) + "/synchronet/user.tab", std::ios::binary);
  // The extra parentheses around the first iterator are needed: without them the line declares a
  // function named file.
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 14 lines of 1000 bytes. A fixture that could not be opened gives an empty vector and stops
  // here rather than failing later in the comparison.
  ASSERT_EQ(file.size(), 14000u);
  for (const bool realNames : {false, true}) {
    MemoryPlatform p;
    p.date = {2026, 12, 23};
    p.files["user.tab"] = file;
    BoardSource s = Source(BoardFormat::kSynchronet, "user.tab");
    s.realNames = realNames;
    Recorder seen;
    ASSERT_FALSE(ReadBoardUsers(p, s, seen));
    const auto L = SkipReason::kListed;
    // Only users 1 and 12 have a real name that differs, so the others must read the same in both
    // rounds. Bytes above 0x7F, as in user 12, come through unchanged.
    const std::vector<Seen> expected = {
        {1, realNames ? "Ann Real" : "Ann Archer", ChronoDay(8, 3, 1970), L},
        {2, "B", ChronoDay(29, 2, 2000), L},
        {3, "Twenty-Four Characters!!", ChronoDay(31, 12, 1969), L},
        {4, "Twenty-Five Characters!!", ChronoDay(1, 1, 1970), L},
        {5, "Gue Stuser", ChronoDay(8, 3, 1970), SkipReason::kGuest},
        {6, "Net Node", ChronoDay(8, 3, 1970), SkipReason::kNetworkNode},
        {7, "No Birthday", kNone, SkipReason::kNoBirthDate},
        {8, "Old Style", ChronoDay(8, 3, 1970), L},
        {9, "Euro Style", ChronoDay(31, 12, 1969), L},
        {10, "Year End", ChronoDay(31, 12, 1980), L},
        {11, "New Year", ChronoDay(1, 1, 1981), L},
        {12, realNames ? "Zo\x89 Real" : "Zo\x89 M\x81ller", ChronoDay(15, 6, 1950), L},
        {13, "Leap Two-Digit", ChronoDay(29, 2, 1996), L},
        {14, "Bad Day", kNone, SkipReason::kNoBirthDate},
    };
    EXPECT_EQ(seen.users, expected) << realNames;
  }
}

// user.dat as Synchronet 3.19's own makeuser writes it (tests/fixtures/synchronet/make-user-dat).
TEST(SynchronetMadeByTheBoard, EveryUserOfA319FileAsTheBoardWroteIt) {
  std::ifstream in(std::string(FIXTURES_DIR) + "/synchronet/user.dat", std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Nine records of 834 bytes each, which also stops the test if the fixture is missing.
  ASSERT_EQ(file.size(), 9u * 834u);
  MemoryPlatform p;
  p.date = {2026, 12, 23};
  p.files["user.dat"] = file;
  BoardSource s = Source(BoardFormat::kSynchronetDat, "user.dat");
  // Only user 1 has a real name to show; the others fall back as they do in user.tab.
  s.realNames = true;
  Recorder seen;
  ASSERT_FALSE(ReadBoardUsers(p, s, seen));
  const auto L = SkipReason::kListed;
  const std::vector<Seen> expected = {
      {1, "Ann Real", ChronoDay(8, 3, 1970), L},
      {2, "B", ChronoDay(29, 2, 2000), L},
      {3, "Twenty-Five Characters!!", ChronoDay(31, 12, 1969), L},
      {4, "Gue Stuser", ChronoDay(8, 3, 1970), SkipReason::kGuest},
      {5, "Net Node", ChronoDay(8, 3, 1970), SkipReason::kNetworkNode},
      {6, "No Birthday", kNone, SkipReason::kNoBirthDate},
      {7, "Euro Style", ChronoDay(31, 12, 1969), L},
      {8, "Zo\x89 M\x81ller", ChronoDay(15, 6, 1950), L},
      {9, "Bad Day", kNone, SkipReason::kNoBirthDate},
  };
  EXPECT_EQ(seen.users, expected);
}

// --- Synchronet user.dat -----------------------------------------------------------------

TEST(SynchronetDat, NamesFlagsAndDates) {
  MemoryPlatform p;
  p.date = {2026, 6, 1};
  // In user.dat the letters are bits counted from A as bit 0, so G is bit 6 and Q is bit 16.
  constexpr uint32_t G = 1u << 6, Q = 1u << 16;
  Bytes file;
  // The second of each pair holds the letter bits, which take the place of the text column of
  // user.tab. Repeat('A', 25) tests the cut to 24 here as well, and "Modern" shows that an
  // eight-digit date is read in this format too.
  const std::pair<SbbsUser, uint32_t> users[] = {
      {{"Ann", "Ann Real", "03/08/70", 0, ""}, 0}, {{Repeat('A', 25), "", "12/31/69", 0, ""}, 0},
      {{"\x9A\xE1", "", "02/29/96", 0, ""}, 0},    {{"Gone", "", "03/08/70", 0x01, ""}, 0},
      {{"Sleeping", "", "03/08/70", 0x40, ""}, 0}, {{"Visitor", "", "03/08/70", 0, ""}, G},
      {{"Node", "", "03/08/70", 0, ""}, Q},        {{"NoDate", "", "", 0, ""}, 0},
      {{"Modern", "", "19700308", 0, ""}, 0},
  };
  // Records lie end to end with nothing between them, so a user's number follows from the offset
  // alone.
  for (const auto& [u, rest] : users) {
    const Bytes r = SbbsDatRecord(u, rest);
    file.insert(file.end(), r.begin(), r.end());
  }
  p.files["user.dat"] = file;
  Recorder seen;
  ASSERT_FALSE(ReadBoardUsers(p, Source(BoardFormat::kSynchronetDat, "user.dat"), seen));
  const std::vector<Seen> expected = {
      {1, "Ann", ChronoDay(8, 3, 1970), SkipReason::kListed},
      {2, Repeat('A', 24), ChronoDay(31, 12, 1969), SkipReason::kListed},
      {3, "\x9A\xE1", ChronoDay(29, 2, 1996), SkipReason::kListed},
      {4, "Gone", ChronoDay(8, 3, 1970), SkipReason::kDeleted},
      {5, "Sleeping", ChronoDay(8, 3, 1970), SkipReason::kInactive},
      {6, "Visitor", ChronoDay(8, 3, 1970), SkipReason::kGuest},
      {7, "Node", ChronoDay(8, 3, 1970), SkipReason::kNetworkNode},
      {8, "NoDate", kNone, SkipReason::kNoBirthDate},
      {9, "Modern", ChronoDay(8, 3, 1970), SkipReason::kListed},
  };
  EXPECT_EQ(seen.users, expected);
}

TEST(SynchronetDat, RecordWithoutItsLineEndIsDamaged) {
  MemoryPlatform p;
  Bytes file = SbbsDatRecord({"Ann", "", "03/08/70", 0, ""}, 0);
  Bytes second = SbbsDatRecord({"Bob", "", "03/08/70", 0, ""}, 0);
  // Offset 833 is the last byte of an 834-byte record. The first record is left whole, so the file
  // is accepted and only the second user is damaged.
  second[833] = 3;
  file.insert(file.end(), second.begin(), second.end());
  p.files["user.dat"] = file;
  Recorder seen;
  ASSERT_FALSE(ReadBoardUsers(p, Source(BoardFormat::kSynchronetDat, "user.dat"), seen));
  ASSERT_EQ(seen.users.size(), 2u);
  EXPECT_EQ(seen.users[1].skip, SkipReason::kDamaged);
  // A user.tab is no user.dat.
  p.files["user.dat"] = SbbsTab({{"Ann", "", "19700308", 0, ""}});
  // The 1000-byte line is long enough for one record of 834 bytes, so it is the content that gets
  // it refused and not its size. The segment of the site is 7, where user.tab's refusal has 6.
  const Stop s = ReadBoardUsers(p, Source(BoardFormat::kSynchronetDat, "user.dat"), seen);
  EXPECT_EQ(s.code, kInvalidFormat);
  EXPECT_EQ(s.site, (OpSite{0x0007, 0x0060}));
}

}  // namespace
}  // namespace zorbelin::testing
