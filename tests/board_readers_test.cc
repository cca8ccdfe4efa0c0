// The readers of the boards' own user databases, on files built from the boards' record
// definitions, with expected dates from the standard library's calendar.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "board_file_builder.h"
#include "boards/board_reader.h"
#include "boards/mystic_users.h"
#include "boards/synchronet_birth.h"
#include "boards/synchronet_date_order.h"
#include "boards/synchronet_users.h"
#include "boards/wwiv_users.h"
#include "bulletin/program_run.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

constexpr DayNumber kNone = BadDate;

struct Seen {
  uint32_t number;
  std::string name;
  DayNumber birthDate;
  SkipReason skip;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "#" << s.number << " '" << s.name << "' " << s.birthDate << " skip "
            << static_cast<int>(s.skip);
}

class Recorder final : public BoardUserVisitor {
 public:
  void Visit(const BoardUser& u) override {
    users.push_back({u.number, std::string(u.name.View()), u.birthDate, u.skip});
    asRead.push_back(std::string(u.birthDateAsRead.View()));
  }
  void DateOrderUsed(DateOrder o, DateOrderFrom f) override {
    order = o;
    from = f;
    ++orderReports;
  }
  std::vector<Seen> users;
  std::vector<std::string> asRead;
  DateOrder order = DateOrder::kFromBoard;
  DateOrderFrom from = DateOrderFrom::kOption;
  int orderReports = 0;
};

// A source as the run hands it on, in a run of 2026.
BoardSource Source(BoardFormat format, const std::string& path) {
  BoardSource s;
  s.format = format;
  s.runYear = 2026;
  std::snprintf(s.path, sizeof s.path, "%s", path.c_str());
  return s;
}

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// --- Synchronet's birth date field -------------------------------------------------------

struct BirthCase {
  const char* field;
  DateOrder order;
  int16_t currentYear;
  int day, month, year;  // 0: no date
};

TEST(SynchronetBirthDate, EveryFormTheBoardReads) {
  constexpr auto M = DateOrder::kMonthFirst, D = DateOrder::kDayFirst, Y = DateOrder::kYearFirst;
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
    const DayNumber expected = c.year == 0 ? kNone : ChronoDay(c.day, c.month, c.year);
    EXPECT_EQ(SynchronetBirthDate(bytes, std::strlen(c.field), c.order, c.currentYear), expected)
        << "'" << c.field << "' order " << static_cast<int>(c.order) << " in " << c.currentYear;
  }
}

TEST(SynchronetBirthDate, TheFieldEndsAtANulByte) {
  const unsigned char field[] = {'1', '9', '7', '0', 0, '1', '2', '3', '1'};
  EXPECT_EQ(SynchronetBirthDate(field, sizeof field, DateOrder::kMonthFirst, 2026),
            ChronoDay(1, 1, 1970));
}

// --- Synchronet's main.ini ---------------------------------------------------------------

TEST(SynchronetMainIni, DateOrderFromTheRootSection) {
  struct Case {
    const char* text;
    DateOrder order;
    DateOrderFrom from;
  };
  constexpr auto M = DateOrder::kMonthFirst, D = DateOrder::kDayFirst, Y = DateOrder::kYearFirst;
  constexpr auto kSet = DateOrderFrom::kBoardSetting, kEuro = DateOrderFrom::kBoardEuroFlag,
                 kDef = DateOrderFrom::kBoardDefault;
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
  static constexpr const char* kMainIni = "sbbs/data/user/../../ctrl/main.ini";
  void SetUp() override {
    platform_.directories = {"sbbs", "sbbs/data", "sbbs/data/user", "sbbs/data/user/../../ctrl"};
    platform_.date = {2026, 6, 1};
  }
  Stop Read(BoardSource source = Source(BoardFormat::kSynchronet, kPath)) {
    return ReadBoardUsers(platform_, source, seen_);
  }
  MemoryPlatform platform_;
  Recorder seen_;
};

TEST_F(SynchronetTab, NamesFlagsAndDates) {
  const std::string name24 = Repeat('N', 24);
  platform_.files[kPath] = SbbsTab({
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
  EXPECT_EQ(seen_.users, expected);
  EXPECT_EQ(seen_.asRead[13], "03/08/70");
  EXPECT_EQ(seen_.from, DateOrderFrom::kNoBoardSettings);
  EXPECT_EQ(platform_.OpenHandles(), 0u);
}

TEST_F(SynchronetTab, RealNamesWhereTheBoardHasThem) {
  platform_.files[kPath] =
      SbbsTab({{"Ann", "Ann Real", "19700308", 0, ""}, {"Bob", "", "19700308", 0, ""}});
  BoardSource s = Source(BoardFormat::kSynchronet, kPath);
  s.realNames = true;
  ASSERT_FALSE(Read(s));
  ASSERT_EQ(seen_.users.size(), 2u);
  EXPECT_EQ(seen_.users[0].name, "Ann Real");
  EXPECT_EQ(seen_.users[1].name, "Bob");
}

TEST_F(SynchronetTab, TwoDigitDatesInTheOrderOfTheBoardOrTheOption) {
  platform_.files[kPath] = SbbsTab({{"Ann", "", "03/04/90", 0, ""}});
  platform_.files[kMainIni] = ToBytes("name=Board\ndate_fmt=1\n");
  ASSERT_FALSE(Read());
  EXPECT_EQ(seen_.users.at(0).birthDate, ChronoDay(3, 4, 1990));
  EXPECT_EQ(seen_.order, DateOrder::kDayFirst);
  EXPECT_EQ(seen_.from, DateOrderFrom::kBoardSetting);
  EXPECT_EQ(seen_.orderReports, 1);

  Recorder other;
  BoardSource s = Source(BoardFormat::kSynchronet, kPath);
  s.dateOrder = DateOrder::kMonthFirst;
  platform_.log.clear();
  ASSERT_FALSE(ReadBoardUsers(platform_, s, other));
  EXPECT_EQ(other.users.at(0).birthDate, ChronoDay(4, 3, 1990));
  EXPECT_EQ(other.from, DateOrderFrom::kOption);
  for (const std::string& entry : platform_.log)
    EXPECT_EQ(entry.find("main.ini"), std::string::npos);
}

TEST_F(SynchronetTab, ALineCaughtHalfWrittenIsReadAgain) {
  Bytes file = SbbsTab({{"Ann", "", "19700308", 0, ""}, {"Bob", "", "19700309", 0, ""}});
  const Bytes whole = file;
  file[1999] = 'x';  // the board is rewriting line 2
  platform_.files[kPath] = file;
  int reads = 0;
  platform_.beforeRead = [&](const std::string& name) {
    if (name == kPath && ++reads == 2) platform_.files[kPath] = whole;
  };
  ASSERT_FALSE(Read());
  ASSERT_EQ(seen_.users.size(), 2u);
  EXPECT_EQ(seen_.users[1], (Seen{2, "Bob", ChronoDay(9, 3, 1970), SkipReason::kListed}));
  EXPECT_GE(platform_.pauses, 1);
}

TEST_F(SynchronetTab, DamagedLinesAreSkippedAndCounted) {
  Bytes file = SbbsTab({{"Ann", "", "19700308", 0, ""},
                        {"Bob", "", "19700309", 0, ""},
                        {"Cy", "", "19700310", 0, ""}});
  file[1999] = 'x';
  file.resize(file.size() - 10);  // a line cut short at the end
  platform_.files[kPath] = file;
  ASSERT_FALSE(Read());
  ASSERT_EQ(seen_.users.size(), 3u);
  EXPECT_EQ(seen_.users[0].skip, SkipReason::kListed);
  EXPECT_EQ(seen_.users[1], (Seen{2, "", kNone, SkipReason::kDamaged}));
  EXPECT_EQ(seen_.users[2], (Seen{3, "", kNone, SkipReason::kDamaged}));
}

// Where a damaged line is read again: only where the board may be writing it. A line in
// the middle of the file is damaged for good and costs no pause; the last whole line (the
// one being appended) is read again three times, a pause apart. 64 lines fill one read.
struct RereadCase {
  const char* name;
  int lines;
  std::vector<int> damaged;  // line numbers from 1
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
      for (int n = 1; n < c.lines; ++n) damaged.insert(n);
      if (c.pauses > 0) damaged.insert(c.lines);
    }
    // A line with no line feed at its end, as a sparse file's zeros are.
    for (const int n : damaged) file[static_cast<std::size_t>(n) * kSynchronetLineLength - 1] = 0;
    platform_.files[kPath] = file;
    platform_.pauses = 0;
    seen_ = Recorder();
    const Stop s = Read();
    EXPECT_EQ(platform_.pauses, c.pauses) << c.name;
    EXPECT_EQ(s.code, static_cast<int>(damaged.size()) == c.lines ? kInvalidFormat : kNoError)
        << c.name;
    ASSERT_EQ(seen_.users.size(), static_cast<std::size_t>(c.lines)) << c.name;
    for (int n = 1; n <= c.lines; ++n) {
      EXPECT_EQ(seen_.users[n - 1].skip,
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
  platform_.files[kPath] = first;
  // The board writes while the reader pauses.
  platform_.beforeRead = [&](const std::string&) {
    if (platform_.pauses == 1) platform_.files[kPath] = grown;
    if (platform_.pauses == 2) platform_.files[kPath] = all;
  };
  ASSERT_FALSE(Read());
  ASSERT_EQ(seen_.users.size(), 4u);
  for (const Seen& u : seen_.users) EXPECT_EQ(u.skip, SkipReason::kListed) << u;
  EXPECT_EQ(platform_.pauses, 2);
}

TEST_F(SynchronetTab, AFileWithNoLineOfTheFormatIsRefused) {
  platform_.files[kPath] = ToBytes(Repeat('z', 2500));
  const Stop s = Read();
  EXPECT_EQ(s.code, kInvalidFormat);
  EXPECT_EQ(s.site, (OpSite{0x0006, 0x0060}));
  EXPECT_EQ(platform_.OpenHandles(), 0u);
}

TEST_F(SynchronetTab, FailuresStopAtTheirOwnSites) {
  platform_.files[kPath] = SbbsTab({{"Ann", "", "19700308", 0, ""}});
  platform_.files[kMainIni] = ToBytes("date_fmt=1\n");
  MemoryPlatform clean = platform_;
  Recorder r;
  ASSERT_FALSE(ReadBoardUsers(clean, Source(BoardFormat::kSynchronet, kPath), r));
  // Each checked operation of a clean run, failed in turn, stops at its own site.
  std::set<std::pair<uint16_t, uint16_t>> sites;
  for (int failAt = 1; failAt <= clean.operations; ++failAt) {
    MemoryPlatform p = platform_;
    p.failAt = failAt;
    p.failCode = kAccessDenied;
    const Stop s = ReadBoardUsers(p, Source(BoardFormat::kSynchronet, kPath), r);
    EXPECT_EQ(s.code, kAccessDenied) << failAt;
    sites.insert({s.site.segment, s.site.offset});
    EXPECT_EQ(p.OpenHandles(), 0u) << failAt;
  }
  const std::set<std::pair<uint16_t, uint16_t>> expected = {{0x0006, 0x0070}, {0x0006, 0x0080},
                                                            {0x0006, 0x0090}, {0x0006, 0x0010},
                                                            {0x0006, 0x0030}, {0x0006, 0x0050}};
  EXPECT_EQ(sites, expected);
}

// user.tab as Synchronet's own makeuser writes it (tests/fixtures/synchronet/make-user-tab).
TEST(SynchronetMadeByTheBoard, EveryUserAsTheBoardWroteIt) {
  std::ifstream in(std::string(FIXTURES_DIR) + "/synchronet/user.tab", std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
  ASSERT_EQ(file.size(), 9u * 834u);
  MemoryPlatform p;
  p.date = {2026, 12, 23};
  p.files["user.dat"] = file;
  BoardSource s = Source(BoardFormat::kSynchronetDat, "user.dat");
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
  constexpr uint32_t G = 1u << 6, Q = 1u << 16;
  Bytes file;
  const std::pair<SbbsUser, uint32_t> users[] = {
      {{"Ann", "Ann Real", "03/08/70", 0, ""}, 0}, {{Repeat('A', 25), "", "12/31/69", 0, ""}, 0},
      {{"\x9A\xE1", "", "02/29/96", 0, ""}, 0},    {{"Gone", "", "03/08/70", 0x01, ""}, 0},
      {{"Sleeping", "", "03/08/70", 0x40, ""}, 0}, {{"Visitor", "", "03/08/70", 0, ""}, G},
      {{"Node", "", "03/08/70", 0, ""}, Q},        {{"NoDate", "", "", 0, ""}, 0},
      {{"Modern", "", "19700308", 0, ""}, 0},
  };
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
  second[833] = 3;
  file.insert(file.end(), second.begin(), second.end());
  p.files["user.dat"] = file;
  Recorder seen;
  ASSERT_FALSE(ReadBoardUsers(p, Source(BoardFormat::kSynchronetDat, "user.dat"), seen));
  ASSERT_EQ(seen.users.size(), 2u);
  EXPECT_EQ(seen.users[1].skip, SkipReason::kDamaged);
  // A user.tab is no user.dat.
  p.files["user.dat"] = SbbsTab({{"Ann", "", "19700308", 0, ""}});
  const Stop s = ReadBoardUsers(p, Source(BoardFormat::kSynchronetDat, "user.dat"), seen);
  EXPECT_EQ(s.code, kInvalidFormat);
  EXPECT_EQ(s.site, (OpSite{0x0007, 0x0060}));
}

// --- WWIV --------------------------------------------------------------------------------

class Wwiv : public ::testing::Test {
 protected:
  static constexpr const char* kPath = "wwiv/data/user.lst";
  static constexpr const char* kConfig = "wwiv/data/../config.json";
  void SetUp() override { platform_.directories = {"wwiv", "wwiv/data", "wwiv/data/.."}; }
  Stop Read(bool realNames = false) {
    BoardSource s = Source(BoardFormat::kWwiv, kPath);
    s.realNames = realNames;
    return ReadBoardUsers(platform_, s, seen_);
  }
  MemoryPlatform platform_;
  Recorder seen_;
};

TEST_F(Wwiv, NamesFlagsAndDates) {
  const std::string name30 = Repeat('W', 30);
  platform_.files[kPath] = WwivList({
      {"ANN", "Ann Real", 0, 3, 8, 1970},
      {"", "", 0, 1, 1, 1980},
      {name30, "", 0, 12, 31, 1999},
      {"\x8E\x99", "", 0, 2, 29, 2000},
      {"GONE", "", 0x01, 3, 8, 1970},
      {"SLEEPING", "", 0x02, 3, 8, 1970},
      {"GUEST", "", 0, 3, 8, 1970},
      {"guest", "", 0, 3, 8, 1970},
      {"GUESTS", "", 0, 3, 8, 1970},
      {"NODATE", "", 0, 0, 0, 0},
      {"FEB30", "", 0, 2, 30, 1970},
      {"MONTH13", "", 0, 13, 1, 1970},
      {"OLDEST", "", 0, 1, 1, 1900},
  });
  ASSERT_FALSE(Read());
  const std::vector<Seen> expected = {
      {1, "ANN", ChronoDay(8, 3, 1970), SkipReason::kListed},
      {2, "", ChronoDay(1, 1, 1980), SkipReason::kListed},
      {3, Repeat('W', 24), ChronoDay(31, 12, 1999), SkipReason::kListed},
      {4, "\x8E\x99", ChronoDay(29, 2, 2000), SkipReason::kListed},
      {5, "GONE", ChronoDay(8, 3, 1970), SkipReason::kDeleted},
      {6, "SLEEPING", ChronoDay(8, 3, 1970), SkipReason::kInactive},
      {7, "GUEST", ChronoDay(8, 3, 1970), SkipReason::kGuest},
      {8, "guest", ChronoDay(8, 3, 1970), SkipReason::kGuest},
      {9, "GUESTS", ChronoDay(8, 3, 1970), SkipReason::kListed},
      {10, "NODATE", kNone, SkipReason::kNoBirthDate},
      {11, "FEB30", kNone, SkipReason::kNoBirthDate},
      {12, "MONTH13", kNone, SkipReason::kNoBirthDate},
      {13, "OLDEST", ChronoDay(1, 1, 1900), SkipReason::kListed},
  };
  EXPECT_EQ(seen_.users, expected);
  EXPECT_EQ(seen_.asRead[0], "03/08/1970");
  EXPECT_EQ(seen_.asRead[9], "");
}

// user.lst written through WWIV's own userrec (tests/fixtures/wwiv/make-user-lst).
TEST_F(Wwiv, EveryUserAsTheBoardsOwnDefinitionWroteIt) {
  std::ifstream in(std::string(FIXTURES_DIR) + "/wwiv/user.lst", std::ios::binary);
  platform_.files[kPath] =
      Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(platform_.files[kPath].size(), 12u * 1024u);
  for (const bool realNames : {false, true}) {
    seen_ = Recorder();
    ASSERT_FALSE(Read(realNames));
    const auto L = SkipReason::kListed;
    const std::vector<Seen> expected = {
        {1, realNames ? "Ann Real" : "ANN ARCHER", ChronoDay(8, 3, 1970), L},
        {2, "B", ChronoDay(29, 2, 2000), L},
        {3, "THIRTY CHARACTERS LONG N", ChronoDay(31, 12, 1969), L},
        {4, "GONE", ChronoDay(8, 3, 1970), SkipReason::kDeleted},
        {5, "SLEEPER", ChronoDay(9, 3, 1970), SkipReason::kInactive},
        {6, "GUEST", ChronoDay(10, 3, 1970), SkipReason::kGuest},
        {7, "NO BIRTH DATE", kNone, SkipReason::kNoBirthDate},
        {8,
         realNames ? "Zo\x89 Real"
                   : "ZO\x89 M\x9A"
                     "LLER",
         ChronoDay(15, 6, 1950), L},
        {9, "NEW YEAR", ChronoDay(1, 1, 1981), L},
        {10, "LEAP DAY", ChronoDay(29, 2, 1996), L},
        {11, "NO SUCH DAY", kNone, SkipReason::kNoBirthDate},
    };
    EXPECT_EQ(seen_.users, expected) << realNames;
  }
}

TEST_F(Wwiv, RealNamesAndTheRecordLengthOfTheConfiguration) {
  platform_.files[kConfig] = ToBytes("{\n  \"config\": {\n    \"userreclen\" : 1100,\n  }\n}\n");
  platform_.files[kPath] =
      WwivList({{"ANN", "Ann Real", 0, 3, 8, 1970}, {"BOB", "", 0, 3, 9, 1970}}, 1100);
  ASSERT_FALSE(Read(true));
  const std::vector<Seen> expected = {{1, "Ann Real", ChronoDay(8, 3, 1970), SkipReason::kListed},
                                      {2, "BOB", ChronoDay(9, 3, 1970), SkipReason::kListed}};
  EXPECT_EQ(seen_.users, expected);
}

// config.json's "userreclen": an integer from 633 to 65535 is the record length, no key
// keeps 1024, and any other value is no WWIV configuration (code 11 at 0009:0060).
struct RecordLengthCase {
  const char* config;        // nullptr: no config.json at all
  std::size_t recordLength;  // the length user.lst is read with; 0: refused
};

TEST_F(Wwiv, TheRecordLengthIsAnIntegerFrom633To65535) {
  const RecordLengthCase cases[] = {
      {nullptr, 1024},
      {"{\"config\":{\"systemname\":\"B\"}}", 1024},
      {"{\"config\":{\"userreclen\":633}}", 633},
      {"{\"config\":{\"userreclen\": 65535 }}", 65535},
      {"{\"config\":{\"userreclen\":\n700,\"x\":1}}", 700},
      {"{\"note\":\"userreclen\",\"config\":{\"userreclen\":700}}", 700},
      {"{\"config\":{\"userreclen\":632}}", 0},
      {"{\"config\":{\"userreclen\":65536}}", 0},
      {"{\"config\":{\"userreclen\":4294967296}}", 0},
      {"{\"config\":{\"userreclen\":4294968320}}", 0},  // 1024 past 2^32
      {"{\"config\":{\"userreclen\":99999999999}}", 0},
      {"{\"config\":{\"userreclen\":-1}}", 0},
      {"{\"config\":{\"userreclen\":-700}}", 0},
      {"{\"config\":{\"userreclen\":0}}", 0},
      {"{\"config\":{\"userreclen\":1.5}}", 0},
      {"{\"config\":{\"userreclen\":700.0}}", 0},
      {"{\"config\":{\"userreclen\":7e2}}", 0},
      {"{\"config\":{\"userreclen\":\"700\"}}", 0},
      {"{\"config\":{\"userreclen\":null}}", 0},
      {"{\"config\":{\"userreclen\":}}", 0},
      {"{\"config\":{\"userreclen\":", 0},
  };
  for (const RecordLengthCase& c : cases) {
    const std::string label = c.config == nullptr ? "(no config.json)" : c.config;
    platform_.files.erase(kConfig);
    if (c.config != nullptr) platform_.files[kConfig] = ToBytes(c.config);
    platform_.files[kPath] =
        WwivList({{"ANN", "", 0, 3, 8, 1970}}, c.recordLength == 0 ? 1024 : c.recordLength);
    seen_ = Recorder();
    const Stop s = Read();
    if (c.recordLength == 0) {
      EXPECT_EQ(s.code, kInvalidFormat) << label;
      EXPECT_EQ(s.site, (OpSite{0x0009, 0x0060})) << label;
      EXPECT_TRUE(seen_.users.empty()) << label;
    } else {
      EXPECT_FALSE(s) << label;
      const std::vector<Seen> expected = {{1, "ANN", ChronoDay(8, 3, 1970), SkipReason::kListed}};
      EXPECT_EQ(seen_.users, expected) << label;
    }
    EXPECT_EQ(platform_.OpenHandles(), 0u) << label;
  }
}

TEST_F(Wwiv, EveryReadHoldsASharedLockJustForItself) {
  platform_.files[kPath] = WwivList({{"ANN", "", 0, 3, 8, 1970}});
  ASSERT_FALSE(Read());
  int reads = 0, locks = 0;
  bool held = false;
  for (const std::string& entry : platform_.log) {
    if (entry.rfind("lock ", 0) == 0) {
      EXPECT_FALSE(held);
      held = true;
      ++locks;
    } else if (entry.rfind("unlock ", 0) == 0) {
      EXPECT_TRUE(held);
      held = false;
    } else if (entry.rfind("read ", 0) == 0) {
      EXPECT_TRUE(held) << entry;
      ++reads;
    } else if (entry.rfind("close ", 0) == 0) {
      EXPECT_FALSE(held);
    }
  }
  EXPECT_GE(locks, 1);
  EXPECT_GE(reads, 1);
  EXPECT_TRUE(platform_.sharedLocks.empty());
}

TEST_F(Wwiv, AWriterHoldingTheFileIsWaitedFor) {
  platform_.files[kPath] = WwivList({{"ANN", "", 0, 3, 8, 1970}});
  platform_.exclusiveLocks[kPath] = 5;
  ASSERT_FALSE(Read());
  EXPECT_EQ(seen_.users.size(), 1u);
  EXPECT_GE(platform_.pauses, 5);
}

TEST_F(Wwiv, ALockThatNeverComesStopsTheRun) {
  platform_.files[kPath] = WwivList({{"ANN", "", 0, 3, 8, 1970}});
  platform_.exclusiveLocks[kPath] = -1;
  const Stop s = Read();
  EXPECT_EQ(s.code, kLockViolation);
  EXPECT_EQ(s.site, (OpSite{0x0009, 0x0020}));
  EXPECT_TRUE(seen_.users.empty());
  EXPECT_EQ(platform_.OpenHandles(), 0u);
}

TEST_F(Wwiv, DamagedAndCutRecords) {
  Bytes file = WwivList({{"ANN", "", 0, 3, 8, 1970}, {"BOB", "", 0, 3, 9, 1970}});
  for (std::size_t i = 0; i < 31; ++i) file[2048 + i] = 'B';  // no NUL in the name
  file.resize(file.size() + 100, 0);                          // a record cut short
  platform_.files[kPath] = file;
  ASSERT_FALSE(Read());
  const std::vector<Seen> expected = {{1, "ANN", ChronoDay(8, 3, 1970), SkipReason::kListed},
                                      {2, "", kNone, SkipReason::kDamaged},
                                      {3, "", kNone, SkipReason::kDamaged}};
  EXPECT_EQ(seen_.users, expected);
}

TEST_F(Wwiv, OnlyRecordZeroMeansNoUsers) {
  platform_.files[kPath] = WwivList({});
  ASSERT_FALSE(Read());
  EXPECT_TRUE(seen_.users.empty());
}

// --- Mystic ------------------------------------------------------------------------------

TEST(Mystic, NamesFlagsDatesAndTheSignupTrap) {
  MemoryPlatform p;
  const std::string name30 = Repeat('M', 30);
  MysticUser deleted{"Gone", "", 0x04, JulianDay(8, 3, 1970)};
  MysticUser lockedOut{"Locked", "", 0x01, JulianDay(8, 3, 1970)};
  MysticUser qwk{"Hub", "", 0x100, JulianDay(8, 3, 1970)};
  MysticUser otherFlags{"NoRatio", "", 0x02 | 0x08 | 0x20, JulianDay(8, 3, 1970)};
  MysticUser signupDay{"Newbie", "", 0, JulianDay(15, 6, 2020)};
  MysticUser later{"Later", "", 0, JulianDay(1, 1, 2021)};
  MysticUser yearBefore{"JustBefore", "", 0, JulianDay(31, 12, 2019)};
  MysticUser noSignup{"NoSignup", "", 0, JulianDay(15, 6, 2020), 0};
  MysticUser noDate{"NoDate", "", 0, 0};
  p.files["users.dat"] = MysticFile({
      {"Ann", "Ann Real", 0, JulianDay(8, 3, 1970)},
      {"", "", 0, JulianDay(1, 1, 1980)},  // no handle: no Mystic user
      {name30, "", 0, JulianDay(29, 2, 2000)},
      {"\xE1\xFE", "", 0, JulianDay(31, 12, 1999)},
      deleted,
      lockedOut,
      signupDay,
      later,
      yearBefore,
      noSignup,
      noDate,
      qwk,
      otherFlags,
  });
  Recorder seen;
  ASSERT_FALSE(ReadBoardUsers(p, Source(BoardFormat::kMystic, "users.dat"), seen));
  const std::vector<Seen> expected = {
      {1, "Ann", ChronoDay(8, 3, 1970), SkipReason::kListed},
      {2, "", kNone, SkipReason::kDamaged},
      {3, Repeat('M', 24), ChronoDay(29, 2, 2000), SkipReason::kListed},
      {4, "\xE1\xFE", ChronoDay(31, 12, 1999), SkipReason::kListed},
      {5, "Gone", ChronoDay(8, 3, 1970), SkipReason::kDeleted},
      {6, "Locked", ChronoDay(8, 3, 1970), SkipReason::kLockedOut},
      {7, "Newbie", ChronoDay(15, 6, 2020), SkipReason::kBirthDateIsSignupDay},
      {8, "Later", ChronoDay(1, 1, 2021), SkipReason::kListed},
      {9, "JustBefore", ChronoDay(31, 12, 2019), SkipReason::kListed},
      {10, "NoSignup", ChronoDay(15, 6, 2020), SkipReason::kListed},
      {11, "NoDate", kNone, SkipReason::kNoBirthDate},
      {12, "Hub", ChronoDay(8, 3, 1970), SkipReason::kNetworkNode},
      {13, "NoRatio", ChronoDay(8, 3, 1970), SkipReason::kListed},
  };
  EXPECT_EQ(seen.users, expected);

  BoardSource real = Source(BoardFormat::kMystic, "users.dat");
  real.realNames = true;
  Recorder reals;
  ASSERT_FALSE(ReadBoardUsers(p, real, reals));
  EXPECT_EQ(reals.users.at(0).name, "Ann Real");
  EXPECT_EQ(reals.users.at(2).name, Repeat('M', 24));
}

// users.dat written through Mystic's own RecUser and date routines
// (tests/fixtures/mystic/make-users-dat).
TEST(Mystic, EveryUserAsTheBoardsOwnDefinitionsWroteIt) {
  std::ifstream in(std::string(FIXTURES_DIR) + "/mystic/users.dat", std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(file.size(), 16u * 1536u);
  for (const bool realNames : {false, true}) {
    MemoryPlatform p;
    p.files["users.dat"] = file;
    BoardSource s = Source(BoardFormat::kMystic, "users.dat");
    s.realNames = realNames;
    Recorder seen;
    ASSERT_FALSE(ReadBoardUsers(p, s, seen));
    const auto L = SkipReason::kListed, kSignup = SkipReason::kBirthDateIsSignupDay;
    const std::vector<Seen> expected = {
        {1, realNames ? "Ann Real" : "Ann Archer", ChronoDay(8, 3, 1970), L},
        {2, "B", ChronoDay(29, 2, 2000), L},
        {3, "Thirty Characters Long H", ChronoDay(31, 12, 1969), L},
        {4, "Gone", ChronoDay(8, 3, 1970), SkipReason::kDeleted},
        {5, "Locked Out", ChronoDay(9, 3, 1970), SkipReason::kLockedOut},
        {6, "Default Birthday", ChronoDay(15, 6, 2020), kSignup},
        {7, "Young Signup", ChronoDay(1, 1, 2021), L},
        {8, "Year Before", ChronoDay(31, 12, 2019), L},
        {9, "No Birth Date", kNone, SkipReason::kNoBirthDate},
        {10, realNames ? "Zo\x89 Real" : "Zo\x89 M\x81ller", ChronoDay(15, 6, 1950), L},
        {11, "New Year", ChronoDay(1, 1, 1981), L},
        {12, "Leap Day", ChronoDay(29, 2, 1996), L},
        {13, "QWK Hub", ChronoDay(10, 3, 1970), SkipReason::kNetworkNode},
        {14, "Old Timer", ChronoDay(4, 5, 2015), L},
        {15, "Signed Up Today", ChronoDay(1, 9, 2012), kSignup},
        {16, "Same Year", ChronoDay(2, 1, 2020), L},
    };
    EXPECT_EQ(seen.users, expected) << realNames;
  }
}

TEST(Mystic, ALengthOver30IsReadOnceMoreThenCountedDamaged) {
  MemoryPlatform p;
  MysticUser bad{"Bad", "", 0, JulianDay(8, 3, 1970)};
  bad.handleLengthByte = 31;
  p.files["users.dat"] = MysticFile({{"Ann", "", 0, JulianDay(8, 3, 1970)}, bad});
  Recorder seen;
  ASSERT_FALSE(ReadBoardUsers(p, Source(BoardFormat::kMystic, "users.dat"), seen));
  ASSERT_EQ(seen.users.size(), 2u);
  EXPECT_EQ(seen.users[1], (Seen{2, "", kNone, SkipReason::kDamaged}));
  EXPECT_EQ(p.pauses, 1);

  // The board finishes its write before the second look.
  MysticUser good{"Bob", "", 0, JulianDay(9, 3, 1970)};
  const Bytes fixed = MysticFile({{"Ann", "", 0, JulianDay(8, 3, 1970)}, good});
  int reads = 0;
  p.beforeRead = [&](const std::string&) {
    if (++reads == 2) p.files["users.dat"] = fixed;
  };
  Recorder again;
  ASSERT_FALSE(ReadBoardUsers(p, Source(BoardFormat::kMystic, "users.dat"), again));
  EXPECT_EQ(again.users.at(1), (Seen{2, "Bob", ChronoDay(9, 3, 1970), SkipReason::kListed}));
}

TEST(Mystic, NothingButDamageIsNoMysticFile) {
  MemoryPlatform p;
  p.files["users.dat"] = Bytes(1536 * 2, 0xFF);
  Recorder seen;
  const Stop s = ReadBoardUsers(p, Source(BoardFormat::kMystic, "users.dat"), seen);
  EXPECT_EQ(s.code, kInvalidFormat);
  EXPECT_EQ(s.site, (OpSite{0x000A, 0x0060}));
  const Stop missing = ReadBoardUsers(p, Source(BoardFormat::kMystic, "nothere.dat"), seen);
  EXPECT_EQ(missing.code, kFileNotFound);
  EXPECT_EQ(missing.site, (OpSite{0x000A, 0x0010}));
}

// --- a file of another format -------------------------------------------------------------

// A USERFILE.DAT of n users with real names and birth dates, as zorbelin-users makes one.
Bytes RealisticUserFile(int n) {
  static const char* const kNames[] = {"Ann Archer",      "Bob Baker", "Cy",
                                       "Dora Dunn-Smith", "Ed",        "Frances Fairweather"};
  std::vector<TestUser> users;
  for (int i = 0; i < n; ++i)
    users.push_back({kNames[i % 6], Day(1 + i % 28, 1 + i % 12, 1940 + i)});
  return UserFile(users);
}

// Not one user of the format named: empty, shorter than one record, nothing but damage, or a
// USERFILE.DAT named as another format. Each is code 11 at the format's own address, and no
// user reaches the visitor as listed.
TEST(AnotherFormat, IsNotOfTheFormatNamed) {
  const struct {
    const char* what;
    BoardFormat format;
    Bytes file;
    uint16_t segment;
  } cases[] = {
      {"empty user.tab", BoardFormat::kSynchronet, {}, 0x0006},
      {"empty user.dat", BoardFormat::kSynchronetDat, {}, 0x0007},
      {"empty user.lst", BoardFormat::kWwiv, {}, 0x0009},
      {"empty users.dat", BoardFormat::kMystic, {}, 0x000A},
      {"8 junk bytes as WWIV", BoardFormat::kWwiv, ToBytes("junk!!\r\n"), 0x0009},
      {"8 junk bytes as Mystic", BoardFormat::kMystic, ToBytes("junk!!\r\n"), 0x000A},
      {"8 junk bytes as Synchronet", BoardFormat::kSynchronet, ToBytes("junk!!\r\n"), 0x0006},
      {"user.lst's record 0 cut short", BoardFormat::kWwiv, Bytes(1000, 0), 0x0009},
      {"USERFILE.DAT of 3 as Mystic", BoardFormat::kMystic, RealisticUserFile(3), 0x000A},
      {"USERFILE.DAT of 40 as Mystic", BoardFormat::kMystic, RealisticUserFile(40), 0x000A},
      {"USERFILE.DAT of 3 as Synchronet", BoardFormat::kSynchronet, RealisticUserFile(3), 0x0006},
      {"USERFILE.DAT of 40 as Synchronet", BoardFormat::kSynchronet, RealisticUserFile(40), 0x0006},
      {"USERFILE.DAT of 40 as user.dat", BoardFormat::kSynchronetDat, RealisticUserFile(40),
       0x0007},
      {"zeros as Mystic", BoardFormat::kMystic, Bytes(3 * 1536, 0), 0x000A},
  };
  for (const auto& c : cases) {
    MemoryPlatform p;
    p.files["users"] = c.file;
    Recorder seen;
    const Stop s = ReadBoardUsers(p, Source(c.format, "users"), seen);
    EXPECT_EQ(s.code, kInvalidFormat) << c.what;
    EXPECT_EQ(s.site, (OpSite{c.segment, 0x0060})) << c.what;
    for (const Seen& u : seen.users) EXPECT_NE(u.skip, SkipReason::kListed) << c.what;
    EXPECT_EQ(p.OpenHandles(), 0u) << c.what;
  }
}

// --- the run on a board's database ---------------------------------------------------------

TEST(RunOnABoard, AMissingDatabaseIsNamedByItsPathCutToTheLine) {
  MemoryPlatform p;
  auto state = std::make_unique<RunState>();
  state->source.Source = Source(BoardFormat::kMystic, "/boards/" + Repeat('m', 300) + "/users.dat");
  const Stop s = RunProgram(p, *state);
  EXPECT_EQ(s.code, kPathNotFound);  // named on the command line: its directory is not there
  EXPECT_EQ(s.site, (OpSite{0x000A, 0x0010}));
  const std::string expected = "\r\n\aUser data file missing! " +
                               ("/boards/" + Repeat('m', 300)).substr(0, 224) + "\r\n\r\n";
  EXPECT_EQ(p.console.substr(p.console.size() - expected.size()), expected);
  for (const std::string& entry : p.log) EXPECT_EQ(entry.rfind("open ", 0), std::string::npos);
}

TEST(RunOnABoard, ListedUsersReachTheBulletinsSkippedOnesDoNot) {
  MemoryPlatform p;
  p.date = {1990, 3, 7};
  p.files["users.dat"] = MysticFile({{"Ann", "", 0, JulianDay(8, 3, 1970)},
                                     {"Gone", "", 0x04, JulianDay(8, 3, 1970)},
                                     {"Bob", "", 0, JulianDay(20, 3, 1960)}});
  auto state = std::make_unique<RunState>();
  state->source.Source = Source(BoardFormat::kMystic, "users.dat");
  ASSERT_FALSE(RunProgram(p, *state));
  EXPECT_EQ(state->lists.WeekCount, 1);
  EXPECT_EQ(state->lists.WeekList.slot[1], NameText("Ann"));
  EXPECT_EQ(state->lists.MonthCount, 2);
  EXPECT_EQ(state->lists.MonthList.slot[2], NameText("Bob"));
  EXPECT_NE(p.console.find("Reading user database\r\n"), std::string::npos);
}

}  // namespace
}  // namespace zorbelin::testing
