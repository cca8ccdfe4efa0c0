// ENiGMA½'s user database through the real SQLite library: what each user reads as, the
// failures and their codes, and reading while the board writes.
#include "boards/enigma/enigma_users.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "boards/enigma/enigma_timestamp.h"
#include "bulletin/birthday_windows.h"
#include "bulletin/bulletin_writer.h"
#include "bulletin/program_run.h"
#include "dosutil/sqlite_library.h"
#include "dosutil/sqlite_vfs.h"
#include "enigma_test_db.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

// The board in New York: its timestamps carry -05:00 (-04:00 in summer). The real zone, not a
// fixed rule: the United States began daylight saving on 23 February in 1975.
constexpr char kBoardZone[] = "America/New_York";

struct ReadResult {
  Stop stop;
  std::vector<BoardUser> users;
};

ReadResult Read(const std::string& path, bool realNames = false) {
  RealFilesPlatform platform;
  CollectUsers visitor;
  const Stop s = ReadEnigmaUsers(platform, EnigmaSource(path, realNames), visitor);
  EXPECT_EQ(platform.OpenRealFiles(), 0u);
  return {s, visitor.users};
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- the stored timestamps ----

TEST(EnigmaTimestamp, FormsAndTheirDatesInTheBoardsZone) {
  const ScopedTimeZone zone(kBoardZone);
  RealFilesPlatform host;
  const struct {
    const char* text;
    StoredTimestamp::Form form;
    DayNumber day;
  } cases[] = {
      {"1985-03-10T00:00:00.000-05:00", StoredTimestamp::Form::kInstant, ChronoDay(10, 3, 1985)},
      {"1985-03-10T05:00:00.000Z", StoredTimestamp::Form::kInstant, ChronoDay(10, 3, 1985)},
      {"1985-03-10T04:59:59.999Z", StoredTimestamp::Form::kInstant, ChronoDay(9, 3, 1985)},
      // UTC midnight is still the evening before in New York.
      {"1972-03-06T00:00:00.000+00:00", StoredTimestamp::Form::kInstant, ChronoDay(5, 3, 1972)},
      {"1990-06-15T00:30:00.000+09:00", StoredTimestamp::Form::kInstant, ChronoDay(14, 6, 1990)},
      {"1985-03-10T00:00:00-0500", StoredTimestamp::Form::kInstant, ChronoDay(10, 3, 1985)},
      {"1985-03-10T06:00+01", StoredTimestamp::Form::kInstant, ChronoDay(10, 3, 1985)},
      {"1985-03-10 00:00:00.000-05:00", StoredTimestamp::Form::kInstant, ChronoDay(10, 3, 1985)},
      {"  1985-03-10T00:00:00.000-05:00 ", StoredTimestamp::Form::kInstant, ChronoDay(10, 3, 1985)},
      {"1975-03-07T00:00:00.000-04:00", StoredTimestamp::Form::kInstant, ChronoDay(7, 3, 1975)},
      {"1984-02-29T00:00:00.000-05:00", StoredTimestamp::Form::kInstant, ChronoDay(29, 2, 1984)},
      {"1990-12-31T00:00:00.000-05:00", StoredTimestamp::Form::kInstant, ChronoDay(31, 12, 1990)},
      {"1991-01-01T04:00:00.000Z", StoredTimestamp::Form::kInstant, ChronoDay(31, 12, 1990)},
      {"1991-01-01T05:00:00.000Z", StoredTimestamp::Form::kInstant, ChronoDay(1, 1, 1991)},
      {"1965-06-30T23:59:60Z", StoredTimestamp::Form::kInstant, ChronoDay(30, 6, 1965)},
      {"1985-03-10", StoredTimestamp::Form::kDate, ChronoDay(10, 3, 1985)},
      {"1985-03-10T23:30:00", StoredTimestamp::Form::kLocalTime, ChronoDay(10, 3, 1985)},
      {"1985-03-10T23:30", StoredTimestamp::Form::kLocalTime, ChronoDay(10, 3, 1985)},
      // Well formed, but no such day, or outside the calendar.
      {"1985-02-30", StoredTimestamp::Form::kDate, BadDate},
      {"1985-02-29T00:00:00.000-05:00", StoredTimestamp::Form::kInstant, BadDate},
      {"0085-03-10", StoredTimestamp::Form::kDate, BadDate},
      {"1600-01-01T00:00:00Z", StoredTimestamp::Form::kInstant, BadDate},  // 1599 in New York
      {"4000-01-01", StoredTimestamp::Form::kDate, BadDate},
      // Not a timestamp.
      {"", StoredTimestamp::Form::kInvalid, BadDate},
      {"Invalid date", StoredTimestamp::Form::kInvalid, BadDate},
      {"1985/03/10", StoredTimestamp::Form::kInvalid, BadDate},
      {"1985-3-10", StoredTimestamp::Form::kInvalid, BadDate},
      {"1985-13-10", StoredTimestamp::Form::kInvalid, BadDate},
      {"1985-03-00", StoredTimestamp::Form::kInvalid, BadDate},
      {"1985-03-10T24:00:00Z", StoredTimestamp::Form::kInvalid, BadDate},
      {"1985-03-10T10:60Z", StoredTimestamp::Form::kInvalid, BadDate},
      {"1985-03-10T10:00:00.Z", StoredTimestamp::Form::kInvalid, BadDate},
      {"1985-03-10T10:00:00.0000000000Z", StoredTimestamp::Form::kInvalid, BadDate},
      {"1985-03-10T10:00:00+05:", StoredTimestamp::Form::kInvalid, BadDate},
      {"1985-03-10T10:00:00+24:00", StoredTimestamp::Form::kInvalid, BadDate},
      {"1985-03-10T10:00:00Zjunk", StoredTimestamp::Form::kInvalid, BadDate},
      {"1985-03-10T", StoredTimestamp::Form::kInvalid, BadDate},
      {"1985-03-10x", StoredTimestamp::Form::kInvalid, BadDate},
      {"1985-03-10T1", StoredTimestamp::Form::kInvalid, BadDate},
  };
  for (const auto& c : cases) {
    const auto* text = reinterpret_cast<const unsigned char*>(c.text);
    const StoredTimestamp t = ParseStoredTimestamp(text, std::strlen(c.text));
    EXPECT_EQ(t.form, c.form) << c.text;
    EXPECT_EQ(LocalDayOfTimestamp(host, t), c.day) << c.text;
  }
}

TEST(EnigmaTimestamp, AnInstantIsDatedInTheRunsZone) {
  // 05:00 UTC on 10 March is the 10th in New York, London and Tokyo, but the 9th in Los Angeles.
  const char text[] = "1985-03-10T00:00:00.000-05:00";
  const StoredTimestamp t =
      ParseStoredTimestamp(reinterpret_cast<const unsigned char*>(text), sizeof text - 1);
  const struct {
    const char* zone;
    DayNumber day;
  } cases[] = {{"America/New_York", ChronoDay(10, 3, 1985)},
               {"Europe/London", ChronoDay(10, 3, 1985)},
               {"Asia/Tokyo", ChronoDay(10, 3, 1985)},
               {"America/Los_Angeles", ChronoDay(9, 3, 1985)},
               {"UTC0", ChronoDay(10, 3, 1985)}};
  RealFilesPlatform host;
  for (const auto& c : cases) {
    const ScopedTimeZone zone(c.zone);
    EXPECT_EQ(LocalDayOfTimestamp(host, t), c.day) << c.zone;
  }
}

TEST(EnigmaTimestamp, TheInMemoryHostDatesAnInstantInItsPinnedZone) {
  // 05:00 UTC on 10 March 1985: the 9th eight hours west, the 10th nine hours east, whatever
  // zone the test process runs in.
  const ScopedTimeZone zone("Pacific/Kiritimati");
  const char text[] = "1985-03-10T05:00:00Z";
  const StoredTimestamp t =
      ParseStoredTimestamp(reinterpret_cast<const unsigned char*>(text), sizeof text - 1);
  const struct {
    int offsetMinutes;
    DayNumber day;
  } cases[] = {{-8 * 60, ChronoDay(9, 3, 1985)},     {-5 * 60, ChronoDay(10, 3, 1985)},
               {-5 * 60 - 1, ChronoDay(9, 3, 1985)}, {0, ChronoDay(10, 3, 1985)},
               {9 * 60, ChronoDay(10, 3, 1985)},     {19 * 60, ChronoDay(11, 3, 1985)}};
  for (const auto& c : cases) {
    MemoryPlatform host;
    host.utcOffsetMinutes = c.offsetMinutes;
    EXPECT_EQ(LocalDayOfTimestamp(host, t), c.day) << c.offsetMinutes;
  }
}

// ---- what each user reads as ----

struct UserCase {
  EnigmaTestUser stored;
  std::string name;  // code page 437
  DayNumber birthDate;
  SkipReason skip;
};

constexpr char kMid[] = "T00:00:00.000-05:00";
std::string At(const char* date) { return std::string(date) + kMid; }

TEST(EnigmaUsers, EachUserAsRead) {
  const ScopedTimeZone zone(kBoardZone);
  const std::string signup = "2019-05-01T08:00:00.000-04:00";
  const std::vector<UserCase> cases = {
      // Names of every length, and UTF-8 into code page 437.
      {{"sysop", "2", At("1970-01-01"), signup},
       "sysop",
       ChronoDay(1, 1, 1970),
       SkipReason::kListed},
      {{"A", "2", At("1971-02-01"), signup}, "A", ChronoDay(1, 2, 1971), SkipReason::kListed},
      {{"", "2", At("1971-02-02"), signup}, "", ChronoDay(2, 2, 1971), SkipReason::kListed},
      {{"Abcdefghijklmnopqrstuvwx", "2", At("1971-02-03"), signup},
       "Abcdefghijklmnopqrstuvwx",
       ChronoDay(3, 2, 1971),
       SkipReason::kListed},
      {{"Abcdefghijklmnopqrstuvwxy", "2", At("1971-02-04"), signup},
       "Abcdefghijklmnopqrstuvwx",
       ChronoDay(4, 2, 1971),
       SkipReason::kListed},
      {{std::string(255, 'n') + "z", "2", At("1971-02-05"), signup},
       std::string(24, 'n'),
       ChronoDay(5, 2, 1971),
       SkipReason::kListed},
      {{"Zo\xC3\xAB Br\xC3\xB6nt\xC3\xA9", "2", At("1971-02-06"), signup},
       "Zo\x89 Br\x94nt\x82",
       ChronoDay(6, 2, 1971),
       SkipReason::kListed},
      {{"S\xC3\xB8ren \xC3\x98"
        "deg\xC3\xA5rd",
        "2", At("1971-02-07"), signup},
       "S?ren ?deg\x86rd",
       ChronoDay(7, 2, 1971),
       SkipReason::kListed},
      {{"Cake \xF0\x9F\x8E\x82 Fan", "2", At("1971-02-08"), signup},
       "Cake ? Fan",
       ChronoDay(8, 2, 1971),
       SkipReason::kListed},
      {{"Bad\xC3(utf", "2", At("1971-02-09"), signup},
       "Bad?(utf",
       ChronoDay(9, 2, 1971),
       SkipReason::kListed},
      {{"cut\xE2\x82", "2", At("1971-02-10"), signup},
       "cut??",
       ChronoDay(10, 2, 1971),
       SkipReason::kListed},
      {{[] {
          std::string s;
          for (int i = 0; i < 30; ++i) s += "\xC3\x84";  // Ä, 2 bytes each
          return s;
        }(),
        "2", At("1971-02-11"), signup},
       std::string(24, '\x8E'),
       ChronoDay(11, 2, 1971),
       SkipReason::kListed},
      {{"\xE2\x95\x94\xE2\x95\x90"
        "Box\xE2\x95\x97",
        "2", At("1971-02-12"), signup},
       "\xC9\xCD"
       "Box\xBB",
       ChronoDay(12, 2, 1971),
       SkipReason::kListed},
      // Each status: only 2 is active; a number that went through a REAL binding too.
      {{"disabled", "0", At("1972-01-01"), signup},
       "disabled",
       ChronoDay(1, 1, 1972),
       SkipReason::kInactive},
      {{"inactive", "1", At("1972-01-02"), signup},
       "inactive",
       ChronoDay(2, 1, 1972),
       SkipReason::kInactive},
      {{"locked", "3", At("1972-01-03"), signup},
       "locked",
       ChronoDay(3, 1, 1972),
       SkipReason::kInactive},
      {{"real two", "2.0", At("1972-01-04"), signup},
       "real two",
       ChronoDay(4, 1, 1972),
       SkipReason::kListed},
      {{"twenty-two", "22", At("1972-01-05"), signup},
       "twenty-two",
       ChronoDay(5, 1, 1972),
       SkipReason::kInactive},
      {{"empty status", "", At("1972-01-06"), signup},
       "empty status",
       ChronoDay(6, 1, 1972),
       SkipReason::kInactive},
      {{"no status", std::nullopt, At("1972-01-07"), signup},
       "no status",
       ChronoDay(7, 1, 1972),
       SkipReason::kInactive},
      {{"inactive, no date", "1", std::nullopt, signup},
       "inactive, no date",
       BadDate,
       SkipReason::kInactive},
      // Birth-date forms.
      {{"utc z", "2", "1985-03-10T04:00:00.000Z", signup},
       "utc z",
       ChronoDay(9, 3, 1985),
       SkipReason::kListed},
      {{"utc midnight", "2", "1972-03-06T00:00:00.000+00:00", signup},
       "utc midnight",
       ChronoDay(5, 3, 1972),
       SkipReason::kListed},
      {{"plain date", "2", "1985-03-10", signup},
       "plain date",
       ChronoDay(10, 3, 1985),
       SkipReason::kListed},
      {{"leap day", "2", At("1984-02-29"), signup},
       "leap day",
       ChronoDay(29, 2, 1984),
       SkipReason::kListed},
      {{"year end", "2", At("1990-12-31"), signup},
       "year end",
       ChronoDay(31, 12, 1990),
       SkipReason::kListed},
      {{"year end utc", "2", "1991-01-01T04:00:00.000Z", signup},
       "year end utc",
       ChronoDay(31, 12, 1990),
       SkipReason::kListed},
      {{"summer", "2", "1986-07-04T00:00:00.000-04:00", signup},
       "summer",
       ChronoDay(4, 7, 1986),
       SkipReason::kListed},
      // No birth date.
      {{"no date", "2", std::nullopt, signup}, "no date", BadDate, SkipReason::kNoBirthDate},
      {{"empty date", "2", "", signup}, "empty date", BadDate, SkipReason::kNoBirthDate},
      {{"bad date", "2", "1985-02-30", signup}, "bad date", BadDate, SkipReason::kNoBirthDate},
      {{"junk date", "2", "Invalid date", signup}, "junk date", BadDate, SkipReason::kNoBirthDate},
      // The signup moment standing in for a birth date is skipped; every other birth date is
      // the user's, in the signup year or after it too.
      {{"signup moment", "2", signup, signup},
       "signup moment",
       ChronoDay(1, 5, 2019),
       SkipReason::kBirthDateIsSignupDay},
      {{"signup year", "2", At("2019-01-01"), signup},
       "signup year",
       ChronoDay(1, 1, 2019),
       SkipReason::kListed},
      {{"day before signup", "2", At("2019-04-30"), signup},
       "day before signup",
       ChronoDay(30, 4, 2019),
       SkipReason::kListed},
      {{"after signup", "2", At("2021-06-01"), signup},
       "after signup",
       ChronoDay(1, 6, 2021),
       SkipReason::kListed},
      {{"year before", "2", At("2018-12-31"), signup},
       "year before",
       ChronoDay(31, 12, 2018),
       SkipReason::kListed},
      // Signed up at 22:00 on New Year's Eve in New York, 03:00 UTC: the local day counts.
      {{"new year's eve", "2", "2025-01-01T03:00:00.000Z", "2025-01-01T03:00:00.000Z"},
       "new year's eve",
       ChronoDay(31, 12, 2024),
       SkipReason::kBirthDateIsSignupDay},
      {{"no signup", "2", At("2024-06-01"), std::nullopt},
       "no signup",
       ChronoDay(1, 6, 2024),
       SkipReason::kListed},
  };
  TempDir dir;
  std::vector<EnigmaTestUser> stored;
  for (const UserCase& c : cases) stored.push_back(c.stored);
  MakeEnigmaDb(dir.Path("user.sqlite3"), stored);

  const ReadResult r = Read(dir.Path("user.sqlite3"));
  ASSERT_FALSE(r.stop) << r.stop.code;
  ASSERT_EQ(r.users.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const BoardUser& u = r.users[i];
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(u.number, i + 1);
    EXPECT_EQ(NameOf(u), cases[i].name);
    EXPECT_EQ(u.birthDate, cases[i].birthDate);
    EXPECT_EQ(u.skip, cases[i].skip);
    EXPECT_EQ(std::string(u.birthDateAsRead.View()),
              cases[i].stored.birthdate.value_or("").substr(0, 40));
  }
}

TEST(EnigmaUsers, RealNamesWhereTheUserGaveOne) {
  const ScopedTimeZone zone(kBoardZone);
  TempDir dir;
  MakeEnigmaDb(
      dir.Path("user.sqlite3"),
      {{"sysop", "2", At("1970-01-01"), std::nullopt, "Sam Sysop"},
       {"blank", "2", At("1970-01-02"), std::nullopt, ""},
       {"blanks", "2", At("1970-01-03"), std::nullopt, "   "},
       {"none", "2", At("1970-01-04"), std::nullopt, std::nullopt},
       {"accents", "2", At("1970-01-05"), std::nullopt, "Ren\xC3\xA9 \xC3\x85str\xC3\xB6m"},
       {"long", "2", At("1970-01-06"), std::nullopt, "Maximilian Alexander von Habsburg"}});
  const struct {
    bool realNames;
    std::vector<std::string> names;
  } cases[] = {
      {false, {"sysop", "blank", "blanks", "none", "accents", "long"}},
      {true,
       {"Sam Sysop", "blank", "blanks", "none", "Ren\x82 \x8Fstr\x94m",
        "Maximilian Alexander von"}},
  };
  for (const auto& c : cases) {
    const ReadResult r = Read(dir.Path("user.sqlite3"), c.realNames);
    ASSERT_FALSE(r.stop);
    std::vector<std::string> names;
    for (const BoardUser& u : r.users) names.push_back(NameOf(u));
    EXPECT_EQ(names, c.names) << c.realNames;
  }
}

TEST(EnigmaUsers, UsersComeInTheOrderOfTheirIds) {
  TempDir dir;
  const std::string path = dir.Path("user.sqlite3");
  MakeEnigmaDb(path, {});
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  for (const sqlite3_int64 id : {40, 7, 1000000, 12})
    InsertUser(db, id, {"user " + std::to_string(id), "2", At("1970-01-01")});
  sqlite3_close(db);
  const ReadResult r = Read(path);
  ASSERT_FALSE(r.stop);
  std::vector<uint32_t> numbers;
  for (const BoardUser& u : r.users) numbers.push_back(u.number);
  EXPECT_EQ(numbers, (std::vector<uint32_t>{7, 12, 40, 1000000}));
}

// ---- failures ----

// Users "user 0", "user 1" and so on, all listed.
std::vector<EnigmaTestUser> ManyUsers(int count) {
  std::vector<EnigmaTestUser> users;
  for (int i = 0; i < count; ++i)
    users.push_back({"user " + std::to_string(i), "2", At("1970-01-01")});
  return users;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(EnigmaUsers, FailuresAndTheirCodes) {
  TempDir dir;
  const std::string good = dir.Path("good.sqlite3");
  std::vector<EnigmaTestUser> many = ManyUsers(300);
  MakeEnigmaDb(good, many, "delete");

  std::filesystem::create_directory(dir.Path("a-directory"));
  WriteFile(dir.Path("empty.sqlite3"), "");
  WriteFile(dir.Path("text.sqlite3"), std::string(4096, 'x'));
  {
    sqlite3* db = nullptr;
    sqlite3_open(dir.Path("no-properties.sqlite3").c_str(), &db);
    Exec(db, "CREATE TABLE user (id INTEGER PRIMARY KEY, user_name VARCHAR NOT NULL)");
    sqlite3_close(db);
    sqlite3_open(dir.Path("old-columns.sqlite3").c_str(), &db);
    Exec(db,
         "CREATE TABLE user (id INTEGER PRIMARY KEY, user_name VARCHAR NOT NULL);"
         "CREATE TABLE user_property (user_id INTEGER, prop_name VARCHAR, value VARCHAR)");
    sqlite3_close(db);
    sqlite3_open(dir.Path("messages.sqlite3").c_str(), &db);
    Exec(db, "CREATE TABLE message (message_id INTEGER PRIMARY KEY, subject VARCHAR)");
    sqlite3_close(db);
  }
  // A real database whose pages after the first (the schema) are overwritten.
  std::string damaged = Bytes(good);
  ASSERT_GT(damaged.size(), 8192u);
  const std::size_t pageSize = 4096;
  for (std::size_t i = pageSize; i < damaged.size(); ++i)
    damaged[i] = static_cast<char>(0xA5 ^ (i * 7));
  WriteFile(dir.Path("damaged.sqlite3"), damaged);

  const struct {
    std::string name;
    DosError code;
    OpSite site;
  } cases[] = {
      {"missing.sqlite3", kFileNotFound, site::kEnigmaOpen},
      {"no-such-dir/user.sqlite3", kPathNotFound, site::kEnigmaOpen},
      {"a-directory", kAccessDenied, site::kEnigmaOpen},
      {"empty.sqlite3", kInvalidFormat, site::kEnigmaQuery},
      {"text.sqlite3", kInvalidFormat, site::kEnigmaQuery},
      {"no-properties.sqlite3", kInvalidFormat, site::kEnigmaQuery},
      {"old-columns.sqlite3", kInvalidFormat, site::kEnigmaQuery},
      {"messages.sqlite3", kInvalidFormat, site::kEnigmaQuery},
      {"damaged.sqlite3", kInvalidData, site::kEnigmaReadUser},
  };
  for (const auto& c : cases) {
    const std::string path = dir.Path(c.name);
    const bool existed = std::filesystem::exists(path);
    const ReadResult r = Read(path);
    EXPECT_EQ(r.stop.kind, Stop::Kind::kIoFailure) << c.name;
    EXPECT_EQ(r.stop.code, c.code) << c.name;
    EXPECT_EQ(r.stop.site, c.site) << c.name << " at " << r.stop.site.offset;
    EXPECT_EQ(std::filesystem::exists(path), existed) << c.name << ": never created";
  }
  // The good one reads, and stays as it was, byte for byte.
  const std::string before = Bytes(good);
  const ReadResult r = Read(good);
  EXPECT_FALSE(r.stop);
  EXPECT_EQ(r.users.size(), many.size());
  EXPECT_EQ(Bytes(good), before);
}

std::set<std::string> FilesIn(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path("")))
    names.insert(e.path().filename().string());
  return names;
}

TEST(EnigmaUsers, AClosedWalDatabaseIsReadWithoutLeavingFilesBehind) {
  TempDir dir;
  const std::string path = dir.Path("user.sqlite3");
  MakeEnigmaDb(path, {{"sysop", "2", At("1970-01-01")}, {"Al", "2", At("1984-02-29")}}, "wal");
  ASSERT_EQ(FilesIn(dir), (std::set<std::string>{"user.sqlite3"}));
  const std::string before = Bytes(path);
  const ReadResult r = Read(path);
  ASSERT_FALSE(r.stop) << r.stop.code;
  EXPECT_EQ(r.users.size(), 2u);
  // No -wal or -shm file of Zorbelin's making, which the board would have to share.
  EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"user.sqlite3"}));
  EXPECT_EQ(Bytes(path), before);

  // With the board running, its own -wal and -shm are there and Zorbelin reads beside it,
  // seeing what the board committed to its WAL.
  sqlite3* board = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &board), SQLITE_OK);
  Exec(board, "UPDATE user SET user_name = 'root' WHERE id = 1");
  ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
  const ReadResult running = Read(path);
  sqlite3_close(board);
  ASSERT_FALSE(running.stop) << running.stop.code;
  ASSERT_EQ(running.users.size(), 2u);
  EXPECT_EQ(NameOf(running.users[0]), "root");
}

TEST(EnigmaUsers, AnotherUserReadsAClosedWalDatabaseInADirectoryItCannotWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the reader as another user";
  TempDir dir;
  const std::string path = dir.Path("db/user.sqlite3");
  std::filesystem::create_directory(dir.Path("db"));
  MakeEnigmaDb(path, {{"sysop", "2", At("1970-01-01")}}, "wal");
  std::filesystem::permissions(dir.Path(""), std::filesystem::perms(0755));
  std::filesystem::permissions(dir.Path("db"), std::filesystem::perms(0555));
  std::filesystem::permissions(path, std::filesystem::perms(0644));
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(200);
    const ReadResult r = Read(path);
    _exit(r.stop ? r.stop.code : r.users.size() == 1 ? 0 : 201);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the DOS code of the stop, 200 or 201";
  std::filesystem::permissions(dir.Path("db"), std::filesystem::perms(0755));
}

TEST(EnigmaUsers, PathsWithUriCharactersStillRead) {
  TempDir dir;
  for (const char* name : {"100% sure?.sqlite3", "hash#tag.sqlite3", "sp ace&amp=1.sqlite3"}) {
    const std::string path = dir.Path(name);
    MakeEnigmaDb(path, {{"sysop", "2", At("1970-01-01")}}, "wal");
    const ReadResult r = Read(path);
    EXPECT_FALSE(r.stop) << name << ": " << r.stop.code;
    EXPECT_EQ(r.users.size(), 1u) << name;
    EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << name;
  }
}

// Runs read as the user nobody when the test runs as root (whose permission overrides would
// read anything), and gives the DOS code and site of its stop as "CODE SSSS:OOOO".
template <typename Read>
std::string AsAnotherUser(Read read) {
  int link[2];
  EXPECT_EQ(pipe(link), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(link[0]);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(1);
    const Stop s = read();
    char text[32];
    const int n =
        std::snprintf(text, sizeof text, "%u %04X:%04X", s.code, s.site.segment, s.site.offset);
    if (write(link[1], text, static_cast<std::size_t>(n)) != n) _exit(1);
    _exit(0);
  }
  close(link[1]);
  std::string out;
  char buffer[64];
  for (ssize_t n; (n = ::read(link[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<std::size_t>(n));
  close(link[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return out;
}

TEST(EnigmaUsers, UnreadableFileIsAccessDenied) {
  TempDir dir;
  const std::string path = dir.Path("user.sqlite3");
  MakeEnigmaDb(path, {{"sysop", "2", At("1970-01-01")}});
  std::filesystem::permissions(dir.Path(""), std::filesystem::perms(0755));
  std::filesystem::permissions(path, std::filesystem::perms::none);
  EXPECT_EQ(AsAnotherUser([&] { return Read(path).stop; }), "5 0008:0010");
}
// A second process that holds the database and answers over a pipe. The child uses only a
// connection of its own.
class Board {
 public:
  template <typename Work>
  explicit Board(Work work) {
    int toChild[2];
    int toParent[2];
    EXPECT_EQ(pipe(toChild), 0);
    EXPECT_EQ(pipe(toParent), 0);
    pid = fork();
    if (pid == 0) {
      close(toChild[1]);
      close(toParent[0]);
      in = toChild[0];
      out = toParent[1];
      work(*this);
      _exit(0);
    }
    close(toChild[0]);
    close(toParent[1]);
    out = toChild[1];
    in = toParent[0];
  }
  ~Board() {
    close(out);
    close(in);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  void Send(char c) const { EXPECT_EQ(write(out, &c, 1), 1); }
  // The next character from the other side, or 0 after 30 seconds without one.
  [[nodiscard]] char Receive() const {
    pollfd p{in, POLLIN, 0};
    char c = 0;
    if (poll(&p, 1, 30000) == 1 && read(in, &c, 1) == 1) return c;
    return 0;
  }

 private:
  pid_t pid = -1;
  int in = -1;
  int out = -1;
};

TEST(EnigmaUsers, HeldBusyPastTheTimeoutIsASharingViolation) {
  TempDir dir;
  const std::string path = dir.Path("user.sqlite3");
  MakeEnigmaDb(path, {{"sysop", "2", At("1970-01-01")}}, "delete");
  // A board in rollback-journal mode writing: its exclusive lock keeps every reader out.
  const Board board([&](const Board& self) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    self.Send('x');
    (void)self.Receive();  // until the reader has given up
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  });
  ASSERT_EQ(board.Receive(), 'x');
  const ReadResult r = Read(path);
  board.Send('q');
  EXPECT_EQ(r.stop.code, kSharingViolation);
  EXPECT_EQ(r.stop.site, site::kEnigmaQuery);
}

TEST(EnigmaUsers, BusyForAMomentIsWaitedFor) {
  // The longer wait is past the time the work of so small a database may take: waiting is no
  // work.
  for (const int holdMilliseconds : {300, 1500}) {
    SCOPED_TRACE(holdMilliseconds);
    TempDir dir;
    const std::string path = dir.Path("user.sqlite3");
    MakeEnigmaDb(path, {{"sysop", "2", At("1970-01-01")}}, "delete");
    const Board board([&](const Board& self) {
      sqlite3* db = nullptr;
      sqlite3_open(path.c_str(), &db);
      sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
      self.Send('x');
      usleep(static_cast<useconds_t>(holdMilliseconds) * 1000);
      sqlite3_exec(db, "UPDATE user SET user_name = 'root' WHERE id = 1", nullptr, nullptr,
                   nullptr);
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db);
    });
    ASSERT_EQ(board.Receive(), 'x');
    const ReadResult r = Read(path);
    ASSERT_FALSE(r.stop) << r.stop.code;
    ASSERT_EQ(r.users.size(), 1u);
    EXPECT_EQ(NameOf(r.users[0]), "root");
  }
}

TEST(EnigmaUsers, ASharedCacheOfTheSameProcessIsNeverJoined) {
  TempDir dir;
  const std::string path = dir.Path("user.sqlite3");
  MakeEnigmaDb(path, {{"sysop", "2", At("1970-01-01")}}, "delete");
  // Connections of one process that share a cache lock tables against each other; the reader
  // opens through a file layer of its own, so it keeps a cache of its own and reads the
  // committed state beside a writer in the middle of a transaction.
  sqlite3_enable_shared_cache(1);
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
  Exec(writer, "BEGIN");
  Exec(writer, "UPDATE user SET user_name = 'root' WHERE id = 1");
  const ReadResult r = Read(path);
  Exec(writer, "ROLLBACK");
  sqlite3_close(writer);
  sqlite3_enable_shared_cache(0);
  ASSERT_FALSE(r.stop) << r.stop.code;
  ASSERT_EQ(r.users.size(), 1u);
  EXPECT_EQ(NameOf(r.users[0]), "sysop");
}

TEST(EnigmaUsers, ABoardWritingInWalModeNeitherWaitsNorShowsHalfATransaction) {
  const ScopedTimeZone zone(kBoardZone);
  TempDir dir;
  const std::string path = dir.Path("user.sqlite3");
  constexpr int kUsers = 400;
  std::vector<EnigmaTestUser> users;
  for (int i = 1; i <= kUsers; ++i)
    users.push_back({"user " + std::to_string(i), "2", At("1970-03-10")});
  MakeEnigmaDb(path, users, "wal");

  // The board changes every birth date and adds a user in one transaction: half of it is
  // written before Zorbelin starts reading, the rest and the commit while it reads.
  const Board board([&](const Board& self) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_busy_timeout(db, 30000);
    int rc = sqlite3_exec(db,
                          "BEGIN IMMEDIATE;"
                          "UPDATE user_property SET prop_value = '1999-06-01T00:00:00.000-04:00'"
                          " WHERE prop_name = 'birthdate' AND user_id <= 200",
                          nullptr, nullptr, nullptr);
    self.Send(rc == SQLITE_OK ? 'h' : 'E');
    if (self.Receive() != 'c') return;
    rc = sqlite3_exec(db,
                      "UPDATE user_property SET prop_value = '1999-06-01T00:00:00.000-04:00'"
                      " WHERE prop_name = 'birthdate';"
                      "INSERT INTO user (id, user_name) VALUES (401, 'late');"
                      "COMMIT",
                      nullptr, nullptr, nullptr);
    self.Send(rc == SQLITE_OK ? 'd' : 'E');
    sqlite3_close(db);
  });
  ASSERT_EQ(board.Receive(), 'h');

  class CommitWhileReading : public CollectUsers {
   public:
    explicit CommitWhileReading(const Board& b) : board(b) {}
    void Visit(const BoardUser& user) override {
      if (users.size() == 100) {
        board.Send('c');
        committed = board.Receive();
      }
      CollectUsers::Visit(user);
    }
    char committed = 0;

   private:
    const Board& board;
  };
  RealFilesPlatform platform;
  CommitWhileReading visitor(board);
  const Stop s = ReadEnigmaUsers(platform, EnigmaSource(path), visitor);
  ASSERT_FALSE(s) << s.code;
  EXPECT_EQ(visitor.committed, 'd') << "the board's commit went through while Zorbelin read";
  ASSERT_EQ(visitor.users.size(), static_cast<std::size_t>(kUsers));
  for (const BoardUser& u : visitor.users)
    EXPECT_EQ(u.birthDate, ChronoDay(10, 3, 1970)) << NameOf(u);

  // The next run sees the whole transaction.
  const ReadResult after = Read(path);
  ASSERT_FALSE(after.stop);
  ASSERT_EQ(after.users.size(), static_cast<std::size_t>(kUsers + 1));
  EXPECT_EQ(after.users.front().birthDate, ChronoDay(1, 6, 1999));
  EXPECT_EQ(after.users[kUsers - 1].birthDate, ChronoDay(1, 6, 1999));
  EXPECT_EQ(NameOf(after.users.back()), "late");
}

// ---- nothing beside the database changes ----

// Every entry of a directory: name, owner, group, mode and, for a file, its bytes.
using Listing = std::set<std::string>;
Listing ListingOf(const std::string& directory) {
  Listing listing;
  for (const auto& e : std::filesystem::directory_iterator(directory)) {
    struct stat st {};
    EXPECT_EQ(lstat(e.path().c_str(), &st), 0);
    std::string entry = e.path().filename().string() + " " + std::to_string(st.st_uid) + ":" +
                        std::to_string(st.st_gid) + " " + std::to_string(st.st_mode);
    if (S_ISREG(st.st_mode)) entry += " " + Bytes(e.path().string());
    listing.insert(entry);
  }
  return listing;
}

// Runs the read as uid (its group too) in a child, and gives the DOS code of its stop, or 200
// and up for a failure of the test itself (202: the child did not end, as when an alarm, the
// hang detector, ended it), and the names of the users read.
// prepare runs in the child first (limits, environment).
std::pair<int, std::string> ReadAs(
    uid_t uid, const std::string& path, const std::function<void()>& prepare = [] {}) {
  int link[2];
  EXPECT_EQ(pipe(link), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(link[0]);
    alarm(60);  // a read of a few users takes milliseconds
    prepare();
    if (uid != geteuid() && (setgid(uid) != 0 || setuid(uid) != 0)) _exit(200);
    const ReadResult r = Read(path);
    std::string names;
    for (const BoardUser& u : r.users) names += NameOf(u) + ",";
    if (write(link[1], names.data(), names.size()) != static_cast<ssize_t>(names.size()))
      _exit(201);
    _exit(r.stop ? r.stop.code : 0);
  }
  close(link[1]);
  std::string names;
  char buffer[256];
  for (ssize_t n; (n = ::read(link[0], buffer, sizeof buffer)) > 0;)
    names.append(buffer, static_cast<std::size_t>(n));
  close(link[0]);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 202, names};
}

// A board's database in the state a stop left it: "sysop" in the database file itself, "late"
// committed to its WAL only. With shm, the index of the board that stopped is left too.
void MakeStoppedBoard(const std::string& directory, bool withShm) {
  TempDir work;
  const std::string path = work.Path("user.sqlite3");
  MakeEnigmaDb(path, {{"sysop", "2", At("1970-01-01")}}, "wal");
  sqlite3* board = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &board), SQLITE_OK);
  Exec(board, "PRAGMA wal_autocheckpoint = 0");
  InsertUser(board, 2, {"late", "2", At("1980-01-01")});
  // A copy taken while the board has it open is what a power cut leaves.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    if (!withShm && std::string(suffix) == "-shm") continue;
    std::filesystem::copy_file(path + suffix, directory + "/user.sqlite3" + suffix);
  }
  sqlite3_close(board);
}

TEST(EnigmaSideFiles, NothingBesideTheDatabaseIsCreatedOrChanged) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to read as root and as the board's user";
  constexpr uid_t kBoardUser = 65534;
  const struct {
    const char* state;
    bool withShm;
    uid_t reader;
    mode_t directoryMode;
  } cases[] = {
      {"a WAL without its index, as root in a read-only directory", false, 0, 0555},
      {"a WAL without its index, as root", false, 0, 0755},
      {"a WAL without its index, as the board's user", false, kBoardUser, 0755},
      {"a WAL without its index, as the board's user, read-only directory", false, kBoardUser,
       0555},
      {"a WAL with a stopped board's index, as root", true, 0, 0755},
      {"a WAL with a stopped board's index, as the board's user", true, kBoardUser, 0555},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    TempDir dir;
    const std::string db = dir.Path("db");
    std::filesystem::create_directory(db);
    MakeStoppedBoard(db, c.withShm);
    for (const auto& e : std::filesystem::directory_iterator(db))
      ASSERT_EQ(chown(e.path().c_str(), kBoardUser, kBoardUser), 0);
    ASSERT_EQ(chown(db.c_str(), kBoardUser, kBoardUser), 0);
    ASSERT_EQ(chmod(db.c_str(), c.directoryMode), 0);
    std::filesystem::permissions(dir.Path(""), std::filesystem::perms(0755));
    const Listing before = ListingOf(db);
    ASSERT_EQ(before.size(), c.withShm ? 3u : 2u);

    const auto [code, names] = ReadAs(c.reader, db + "/user.sqlite3");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(names, "sysop,late,") << "the WAL's committed users are read";
    EXPECT_EQ(ListingOf(db), before);
    ASSERT_EQ(chmod(db.c_str(), 0755), 0);
  }
}

// A FIFO put beside the database as its DB-wal or DB-shm would keep SQLite's own open of it
// waiting for a writer: it is never opened (ReadAs's alarm shows a wait as a failure).
TEST(EnigmaSideFiles, AFifoBesideTheDatabaseIsNeverWaitedOn) {
  const struct {
    const char* fifo;
    int code;           // of the read's stop
    const char* names;  // of the users read
  } cases[] = {{"-wal", kAccessDenied, ""}, {"-shm", 0, "sysop,late,"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fifo);
    TempDir dir;
    const std::string db = dir.Path("db");
    std::filesystem::create_directory(db);
    MakeStoppedBoard(db, true);
    const std::string side = db + "/user.sqlite3" + c.fifo;
    ASSERT_EQ(unlink(side.c_str()), 0);
    ASSERT_EQ(mkfifo(side.c_str(), 0644), 0);
    const auto [code, names] = ReadAs(geteuid(), db + "/user.sqlite3");
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(names, c.names);
    struct stat st {};
    ASSERT_EQ(lstat(side.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is left as it was";
  }
}

// Puts a FIFO and the regular file in turn at name as fast as it can, from a child process, until
// the object goes: both are kept under other names (hard links) and put in place by rename, so
// that name always holds one or the other.
class FifoSwapLoop {
 public:
  explicit FifoSwapLoop(const std::string& name) {
    const std::string regular = name + ".regular";
    const std::string fifo = name + ".fifo";
    const std::string next = name + ".next";
    EXPECT_EQ(link(name.c_str(), regular.c_str()), 0);
    EXPECT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    child = fork();
    if (child == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      alarm(300);  // never outlives the test for long
      for (bool put = true;; put = !put) {
        if (link((put ? fifo : regular).c_str(), next.c_str()) == 0)
          rename(next.c_str(), name.c_str());
      }
    }
  }
  FifoSwapLoop(const FifoSwapLoop&) = delete;
  FifoSwapLoop& operator=(const FifoSwapLoop&) = delete;
  ~FifoSwapLoop() {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }

 private:
  pid_t child = -1;
};

// The same FIFO put in place between any look and any open, again and again: every run ends
// (ReadAs's alarm ends one that waits), with the users read or with the refusal of the file.
TEST(EnigmaSideFiles, AFifoSwappedInBetweenTheLookAndTheOpenIsNeverWaitedOn) {
  constexpr int kRuns = 60;
  const struct {
    const char* swapped;
    std::set<int> refusals;  // codes besides 0
  } cases[] = {
      // The host's own open refuses a FIFO as missing (2); SQLite's open as not openable (5).
      {"", {kFileNotFound, kAccessDenied}},
      {"-wal", {kAccessDenied}},
      {"-shm", {}},  // passed over for an index of the reader's own
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("swapped: user.sqlite3") + c.swapped);
    TempDir dir;
    const std::string db = dir.Path("db");
    std::filesystem::create_directory(db);
    MakeStoppedBoard(db, true);
    const FifoSwapLoop swap(db + "/user.sqlite3" + c.swapped);
    std::map<int, int> outcomes;
    for (int run = 0; run < kRuns; ++run) {
      const auto [code, names] = ReadAs(geteuid(), db + "/user.sqlite3", [] { alarm(20); });
      ++outcomes[code];
      if (code == 0) {
        EXPECT_EQ(names, "sysop,late,") << "run " << run;
      } else {
        EXPECT_EQ(c.refusals.count(code), 1u) << "run " << run << " ended with " << code;
        EXPECT_EQ(names, "");
      }
    }
    std::string seen;
    for (const auto& [code, count] : outcomes)
      seen += std::to_string(code) + ": " + std::to_string(count) + " runs; ";
    SCOPED_TRACE(seen);
    EXPECT_EQ(outcomes.count(202), 0u) << "a run waited until its alarm";
  }
}

// The WAL of a stopped board whose header SQLite's recovery rejects: SQLite ignores such a WAL
// and reads the database as it stands, and so does the reader, without waiting and without
// touching either file.
TEST(EnigmaSideFiles, AWalWhoseHeaderIsDamagedIsIgnored) {
  const struct {
    const char* damage;
    std::size_t at;
    unsigned char to;
  } cases[] = {
      {"the magic number", 0, 0xFF},
      {"the page size", 10, 0x03},
      {"the header's checksum", 24, 0x5A},
      {"the salt the checksum covers", 16, 0x5A},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    TempDir dir;
    const std::string db = dir.Path("db");
    std::filesystem::create_directory(db);
    MakeStoppedBoard(db, false);
    const std::string wal = db + "/user.sqlite3-wal";
    std::string bytes = Bytes(wal);
    ASSERT_GT(bytes.size(), 32u);
    bytes[c.at] = static_cast<char>(bytes[c.at] ^ c.to);
    WriteFile(wal, bytes);
    const Listing before = ListingOf(db);
    const auto [code, names] = ReadAs(geteuid(), db + "/user.sqlite3", [] { alarm(30); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(names, "sysop,") << "the database's users, not the WAL's";
    EXPECT_EQ(ListingOf(db), before);
  }
  // Undamaged, the same WAL's users are read.
  TempDir dir;
  MakeStoppedBoard(dir.Path(""), false);
  EXPECT_EQ(ReadAs(geteuid(), dir.Path("user.sqlite3")).second, "sysop,late,");
}

TEST(EnigmaSideFiles, AJournalLeftByAnInterruptedWriteIsLeftAlone) {
  // A rollback-journal database copied in the middle of a write: its journal is hot, and only
  // a writer may play it back. The reader says busy and touches neither file.
  TempDir work;
  const std::string path = work.Path("user.sqlite3");
  std::vector<EnigmaTestUser> users = ManyUsers(200);
  MakeEnigmaDb(path, users, "delete");
  sqlite3* board = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &board), SQLITE_OK);
  Exec(board, "PRAGMA cache_size = 1");
  Exec(board, "BEGIN");
  Exec(board, "UPDATE user_property SET prop_value = 'x'");
  TempDir dir;
  for (const char* suffix : {"", "-journal"})
    std::filesystem::copy_file(path + suffix, dir.Path("user.sqlite3") + suffix);
  Exec(board, "ROLLBACK");
  sqlite3_close(board);
  const Listing before = ListingOf(dir.Path(""));
  const ReadResult r = Read(dir.Path("user.sqlite3"));
  EXPECT_EQ(r.stop.code, kSharingViolation);
  EXPECT_EQ(ListingOf(dir.Path("")), before);
}

// A board that has its database open, with "late" committed to the WAL, until told to stop.
class RunningBoard {
 public:
  explicit RunningBoard(const std::string& path)
      : board([path](const Board& self) {
          sqlite3* db = nullptr;
          sqlite3_open(path.c_str(), &db);
          sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr);
          const int rc = sqlite3_exec(db, "INSERT INTO user (id, user_name) VALUES (2, 'late')",
                                      nullptr, nullptr, nullptr);
          self.Send(rc == SQLITE_OK ? 'r' : 'E');
          (void)self.Receive();
          sqlite3_close(db);
        }) {
    running = board.Receive() == 'r';
  }
  ~RunningBoard() { board.Send('q'); }
  bool running = false;

 private:
  Board board;
};

TEST(EnigmaSideFiles, ARunningBoardIsReadBesideItThroughAnyLink) {
  // The database named directly and through links, the link in the database's directory or in
  // another, one link leading to another: SQLite names the side files after the real database,
  // and the board's last commit, in its WAL, is read in every case.
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
    std::string open;
  } cases[] = {
      {"the database itself", {}, "db/user.sqlite3"},
      {"a link beside it", {{"db/current.sqlite3", "user.sqlite3"}}, "db/current.sqlite3"},
      {"a link in another directory",
       {{"etc/user.sqlite3", "../db/user.sqlite3"}},
       "etc/user.sqlite3"},
      {"a link to a link",
       {{"db/current.sqlite3", "user.sqlite3"}, {"etc/users", "../db/current.sqlite3"}},
       "etc/users"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::create_directory(dir.Path("db"));
    std::filesystem::create_directory(dir.Path("etc"));
    MakeEnigmaDb(dir.Path("db/user.sqlite3"), {{"sysop", "2", At("1970-01-01")}}, "wal");
    for (const auto& [link, target] : c.links)
      std::filesystem::create_symlink(target, dir.Path(link));
    const RunningBoard board(dir.Path("db/user.sqlite3"));
    ASSERT_TRUE(board.running);
    ASSERT_TRUE(std::filesystem::exists(dir.Path("db/user.sqlite3-shm")));
    // Read by the board's own user and, where the test may, by another one, with both
    // directories read-only (which a reader running as root passes over).
    std::filesystem::permissions(dir.Path(""), std::filesystem::perms(0755));
    for (const char* sub : {"db", "etc"})
      std::filesystem::permissions(dir.Path(sub), std::filesystem::perms(0555));
    const Listing db = ListingOf(dir.Path("db"));
    const Listing etc = ListingOf(dir.Path("etc"));
    std::vector<uid_t> readers = {geteuid()};
    if (geteuid() == 0) readers.push_back(65534);
    for (const uid_t reader : readers) {
      const auto [code, names] = ReadAs(reader, dir.Path(c.open));
      EXPECT_EQ(code, 0) << "as " << reader;
      EXPECT_EQ(names, "sysop,late,") << "as " << reader;
      EXPECT_EQ(ListingOf(dir.Path("db")), db) << "as " << reader;
      EXPECT_EQ(ListingOf(dir.Path("etc")), etc) << "as " << reader;
    }
    for (const char* sub : {"db", "etc"})
      std::filesystem::permissions(dir.Path(sub), std::filesystem::perms(0755));
  }
}

// ---- a hostile database costs bounded work ----

TEST(EnigmaHostile, TablesOfAnotherKindAreRefusedAndExtrasRead) {
  const struct {
    const char* name;
    const char* schema;
    DosError code;
  } cases[] = {
      {"a recursive view for user",
       "CREATE VIEW user AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n)"
       " SELECT i AS id, 'u' || i AS user_name FROM n;"
       "CREATE TABLE user_property (user_id INTEGER, prop_name VARCHAR, prop_value VARCHAR)",
       kInvalidData},
      {"a view for user_property",
       "CREATE TABLE user (id INTEGER PRIMARY KEY, user_name VARCHAR);"
       "CREATE VIEW user_property AS SELECT 1 AS user_id, 'birthdate' AS prop_name,"
       " randomblob(1000000) AS prop_value",
       kInvalidData},
      {"a generated value",
       "CREATE TABLE user (id INTEGER PRIMARY KEY, user_name VARCHAR);"
       "CREATE TABLE user_property (user_id INTEGER, prop_name VARCHAR,"
       " prop_value VARCHAR GENERATED ALWAYS AS (printf('%.*c', 1000000000, 'x')) VIRTUAL)",
       kInvalidData},
      {"a stored generated name",
       "CREATE TABLE user (id INTEGER PRIMARY KEY, n VARCHAR,"
       " user_name VARCHAR GENERATED ALWAYS AS (n || n) STORED);"
       "CREATE TABLE user_property (user_id INTEGER, prop_name VARCHAR, prop_value VARCHAR)",
       kInvalidData},
      {"a generated column beside those read",
       "CREATE TABLE user (id INTEGER PRIMARY KEY, user_name VARCHAR,"
       " x GENERATED ALWAYS AS (zeroblob(1000000000)));"
       "CREATE TABLE user_property (user_id INTEGER, prop_name VARCHAR, prop_value VARCHAR)",
       kInvalidData},
      {"a virtual table for user",
       "CREATE VIRTUAL TABLE user USING fts5(id, user_name);"
       "CREATE TABLE user_property (user_id INTEGER, prop_name VARCHAR, prop_value VARCHAR)",
       kInvalidData},
      {"no user_name",
       "CREATE TABLE user (id INTEGER PRIMARY KEY, name VARCHAR);"
       "CREATE TABLE user_property (user_id INTEGER, prop_name VARCHAR, prop_value VARCHAR)",
       kInvalidFormat},
      {"no user_property", "CREATE TABLE user (id INTEGER PRIMARY KEY, user_name VARCHAR)",
       kInvalidFormat},
      // What the board's tables may carry besides: read as ever.
      {"a column more, and a trigger of the table's name",
       "CREATE TABLE user (id INTEGER PRIMARY KEY, user_name VARCHAR, note VARCHAR DEFAULT 'x');"
       "CREATE TABLE user_property (user_id INTEGER, prop_name VARCHAR, prop_value VARCHAR);"
       "CREATE TRIGGER user AFTER INSERT ON user BEGIN SELECT 1; END;"
       "INSERT INTO user (id, user_name) VALUES (1, 'sysop')",
       kNoError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.Path("user.sqlite3");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    Exec(db, c.schema);
    sqlite3_close(db);
    const ReadResult r = Read(path);
    EXPECT_EQ(r.stop.code, c.code);
    if (c.code == kNoError) {
      EXPECT_EQ(r.users.size(), 1u);
    } else {
      EXPECT_EQ(r.stop.kind, Stop::Kind::kIoFailure);
      EXPECT_EQ(r.stop.site, site::kEnigmaQuery);
    }
  }
}

TEST(EnigmaHostile, UsersWithoutTheBoardsIndexesAreAllRead) {
  // Neither the index on (user_id, prop_name) nor the one its UNIQUE constraint brings: every
  // user and property is still found, each once (make bench times it).
  const ScopedTimeZone zone(kBoardZone);
  TempDir dir;
  const std::string path = dir.Path("user.sqlite3");
  constexpr int kUsers = 5000;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  Exec(db,
       "CREATE TABLE user (id INTEGER PRIMARY KEY, user_name VARCHAR NOT NULL);"
       "CREATE TABLE user_property (user_id INTEGER NOT NULL, prop_name VARCHAR NOT NULL,"
       " prop_value VARCHAR)");
  Exec(db, "BEGIN");
  // Users in reverse order, each with properties the reader passes over.
  for (int id = kUsers; id >= 1; --id) {
    InsertUser(
        db, id,
        {"user " + std::to_string(id), id % 7 == 0 ? "1" : "2",
         At(("19" + std::to_string(10 + id % 90) + "-03-10").c_str()), std::nullopt,
         id % 2 == 0 ? std::optional<std::string>("Real " + std::to_string(id)) : std::nullopt});
    Exec(db,
         "INSERT INTO user_property VALUES (" + std::to_string(id) + ", 'pw_pbkdf2_salt', 'x')");
  }
  Exec(db, "INSERT INTO user_property VALUES (99999, 'birthdate', '1970-01-01')");  // no user
  Exec(db, "COMMIT");
  sqlite3_close(db);

  const ReadResult r = Read(path, true);
  ASSERT_FALSE(r.stop) << r.stop.code;
  ASSERT_EQ(r.users.size(), static_cast<std::size_t>(kUsers));
  for (int id = 1; id <= kUsers; ++id) {
    const BoardUser& u = r.users[static_cast<std::size_t>(id - 1)];
    ASSERT_EQ(u.number, static_cast<uint32_t>(id));
    EXPECT_EQ(NameOf(u), (id % 2 == 0 ? "Real " : "user ") + std::to_string(id));
    EXPECT_EQ(u.birthDate, ChronoDay(10, 3, 1910 + id % 90));
    EXPECT_EQ(u.skip, id % 7 == 0 ? SkipReason::kInactive : SkipReason::kListed);
  }
}

TEST(EnigmaHostile, PastTheTimeOrTheMemoryLimitIsDamaged) {
  TempDir dir;
  const std::string path = dir.Path("user.sqlite3");
  std::vector<EnigmaTestUser> users = ManyUsers(300);
  users.push_back({"big", "2", At("1970-01-01"), std::nullopt, std::string(4 << 20, 'r')});
  MakeEnigmaDb(path, users);
  const struct {
    const char* name;
    EnigmaLimits limits;
  } cases[] = {
      {"no time at all", {int64_t{48} << 20, 0, 0}},
      {"a MiB of memory", {int64_t{1} << 20, 1000, 1000}},
      // However much each MiB may take, the time has a bound of its own.
      {"no time at all in the bound", {int64_t{48} << 20, 1000000, 1000000, 0}},
  };
  for (const auto& c : cases) {
    RealFilesPlatform platform;
    CollectUsers visitor;
    const Stop s = ReadEnigmaUsers(platform, EnigmaSource(path, true), visitor, c.limits);
    EXPECT_EQ(s.kind, Stop::Kind::kIoFailure) << c.name;
    EXPECT_EQ(s.code, kInvalidData) << c.name;
    EXPECT_EQ(platform.OpenRealFiles(), 0u);
  }
  // The same database within the limits of every run.
  const ReadResult r = Read(path, true);
  ASSERT_FALSE(r.stop) << r.stop.code << " at " << r.stop.site.offset;
  EXPECT_EQ(r.users.size(), users.size());
}

// A board's database of 512-byte pages whose user_property b-tree is made cross-linked: its
// root's children all lead to one interior page, whose children all lead to the next, five deep,
// down to one leaf, so that a scan meets that leaf's rows some 10^10 times. It stays 40 KB.
void MakeCrossLinkedDb(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  Exec(db, "PRAGMA page_size = 512; PRAGMA journal_mode = delete");
  Exec(db, kEnigmaUserSchema);
  Exec(db, "BEGIN");
  const std::vector<EnigmaTestUser> users = ManyUsers(60);
  sqlite3_int64 id = 0;
  for (const EnigmaTestUser& u : users) InsertUser(db, ++id, u);
  Exec(db, "COMMIT");
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'user_property'", -1, &s,
                     nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  const auto root = static_cast<std::size_t>(sqlite3_column_int(s, 0));
  sqlite3_finalize(s);
  sqlite3_close(db);

  constexpr std::size_t kPage = 512;
  std::string bytes = Bytes(path);
  const auto page = [&](std::size_t number) { return bytes.data() + (number - 1) * kPage; };
  const auto get16 = [](const char* p) {
    return static_cast<std::size_t>(static_cast<unsigned char>(p[0]) << 8 |
                                    static_cast<unsigned char>(p[1]));
  };
  const auto put32 = [](char* p, std::size_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(v >> (24 - 8 * i));
  };
  const auto get32 = [](const char* p) {
    std::size_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(p[i]);
    return v;
  };
  // The root is an interior page of the table (0x05) over its leaves.
  char* top = page(root);
  ASSERT_EQ(top[0], 0x05) << "user_property is one level deep";
  const std::size_t cells = get16(top + 3);
  std::vector<std::size_t> leaves;
  for (std::size_t i = 0; i < cells; ++i) leaves.push_back(get32(top + get16(top + 12 + 2 * i)));
  ASSERT_GE(leaves.size(), 6u);
  // Leaves 1 to 5 become interior pages of 60 cells each, every cell and the right-most pointer
  // leading to the next; the last leads to leaf 0.
  for (std::size_t level = 1; level <= 5; ++level) {
    char* p = page(leaves[level]);
    std::memset(p, 0, kPage);
    const std::size_t child = level < 5 ? leaves[level + 1] : leaves[0];
    constexpr std::size_t kCells = 60;
    p[0] = 0x05;
    p[3] = 0;
    p[4] = static_cast<char>(kCells);
    const std::size_t content = kPage - 5 * kCells;
    p[5] = static_cast<char>(content >> 8);
    p[6] = static_cast<char>(content & 0xFF);
    put32(p + 8, child);
    for (std::size_t i = 0; i < kCells; ++i) {
      const std::size_t at = content + 5 * i;
      p[12 + 2 * i] = static_cast<char>(at >> 8);
      p[13 + 2 * i] = static_cast<char>(at & 0xFF);
      put32(p + at, child);
      p[at + 4] = static_cast<char>(i + 1);  // the key, a one-byte varint
    }
  }
  // Every child of the root leads to the first of them.
  for (std::size_t i = 0; i < cells; ++i) put32(top + get16(top + 12 + 2 * i), leaves[1]);
  put32(top + 8, leaves[1]);
  WriteFile(path, bytes);
}

// The hostile database made sparse at 256 MiB: the time limit counts the 40 KB it holds, not
// its length, and its sort's spill into the temporary directory stops at 48 MiB and twice those
// 40 KB, so the read ends as damaged (13), leaving nothing behind there. A file size limit of
// 64 MiB in the child makes a larger spill fail at once instead of filling the disk (the write
// fault it gives, 161, is not the code wanted).
TEST(EnigmaHostile, ASparseCrossLinkedDatabaseEndsInsideItsBounds) {
  TempDir dir;
  const std::string path = dir.Path("user.sqlite3");
  MakeCrossLinkedDb(path);
  ASSERT_EQ(truncate(path.c_str(), off_t{256} << 20), 0);
  const std::string temporary = dir.Path("tmp");
  std::filesystem::create_directory(temporary);
  const auto [code, names] = ReadAs(geteuid(), path, [&] {
    setenv("SQLITE_TMPDIR", temporary.c_str(), 1);
    setenv("TMPDIR", temporary.c_str(), 1);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit fileSize{rlim_t{64} << 20, rlim_t{64} << 20};
    setrlimit(RLIMIT_FSIZE, &fileSize);
  });
  EXPECT_EQ(code, kInvalidData) << "202: still running after a minute";
  EXPECT_EQ(names, "");
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

// What the time limit counts: the bytes a file holds on its disk, not its length.
TEST(EnigmaHostile, TheTimeLimitCountsTheBytesTheFileHolds) {
  TempDir dir;
  const std::string path = dir.Path("user.sqlite3");
  MakeEnigmaDb(path, ManyUsers(50), "delete");
  const auto length = static_cast<int64_t>(std::filesystem::file_size(path));
  ASSERT_EQ(truncate(path.c_str(), off_t{1} << 30), 0);
  ASSERT_TRUE(LoadSqlite());
  RealFilesPlatform platform;
  const SqliteReadOnlyVfs vfs(platform, EnigmaLimits().temporaryBytes);
  ASSERT_NE(vfs.Name(), nullptr);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, vfs.Name()), SQLITE_OK);
  Exec(db, "SELECT count(*) FROM user");
  sqlite3_close(db);
  EXPECT_GT(vfs.BytesOpened(), 0);
  EXPECT_LE(vfs.BytesOpened(), length + 64 * 1024) << "at most its data and a few blocks more";
}

// ---- the library ----

TEST(SqliteLibrary, LoadedWholeOrNotAtAll) {
  const struct {
    const char* file;
    bool loads;
  } cases[] = {
      {kSqliteLibraryName, true},
      {"libzorbelin-no-such-library.so.0", false},
      {"libm.so.6", false},  // a library, but without SQLite's functions
      {"/dev/null", false},
  };
  for (const auto& c : cases) {
    SqliteFunctions functions;
    EXPECT_EQ(LoadSqliteFrom(c.file, functions), c.loads) << c.file;
    EXPECT_EQ(functions.open_v2 != nullptr, c.loads) << c.file;
    EXPECT_EQ(functions.vfs_unregister != nullptr, c.loads) << c.file;
  }
  // The table holds the library's own functions, as the tests' own SQLite calls them.
  SqliteFunctions functions;
  ASSERT_TRUE(LoadSqliteFrom(kSqliteLibraryName, functions));
  EXPECT_EQ(functions.open_v2, &sqlite3_open_v2);
  EXPECT_STREQ(reinterpret_cast<const char*>(functions.vfs_find(nullptr)->zName), "unix");
}

// ---- the fixture made by the board's own code ----

std::string FixtureCopy(const TempDir& dir) {
  const std::string path = dir.Path("user.sqlite3");
  std::filesystem::copy_file(ENIGMA_FIXTURE, path);
  return path;
}

TEST(EnigmaFixture, SkipsWhatTheBoardMarks) {
  const ScopedTimeZone zone(kBoardZone);
  TempDir dir;
  const ReadResult r = Read(FixtureCopy(dir));
  ASSERT_FALSE(r.stop) << r.stop.code;
  std::vector<std::pair<std::string, SkipReason>> skipped;
  for (const BoardUser& u : r.users)
    if (u.skip != SkipReason::kListed) skipped.emplace_back(NameOf(u), u.skip);
  const std::vector<std::pair<std::string, SkipReason>> expected = {
      {"Nobirth", SkipReason::kBirthDateIsSignupDay},   {"Inactive Ian", SkipReason::kInactive},
      {"Disabled Dora", SkipReason::kInactive},         {"Locked Lou", SkipReason::kInactive},
      {"Night Owl", SkipReason::kBirthDateIsSignupDay},
  };
  EXPECT_EQ(skipped, expected);
  EXPECT_EQ(r.users.size(), 18u);
}

// The listed users of the fixture as a USERFILE.DAT holds them: names in code page 437.
std::vector<TestUser> FixtureAsUserFile(bool realNames) {
  return {
      {realNames ? "Sam Sysop" : "sysop", Day(1, 1, 1970)},
      {realNames ? "Al Bundy" : "Al", Day(29, 2, 1984)},
      {"Zo\x89 Br\x94nt\x82", Day(31, 12, 1990)},
      {"S?ren ?deg\x86rd", Day(7, 3, 1975)},
      {"Abcdefghijklmnopqrstuvwx", Day(10, 3, 1988)},
      {realNames ? "Bart" : "Bartholomew Fitzgerald-Smythe", Day(4, 3, 1960)},
      {"Cake ? Fan", Day(1, 1, 1979)},
      {"Mar\x87o \x9Anal", Day(2, 1, 1995)},
      {realNames ? "Julia" : "Julia July", Day(4, 7, 1986)},
      {"New Year", Day(1, 1, 2000)},
      {realNames ? "Yuri" : "Young Yuri", Day(6, 3, 2025)},
      {realNames ? "Dan" : "Dec Dan", Day(28, 12, 1999)},
      {"Late Starter", Day(15, 1, 2024)},
  };
}

struct Bulletins {
  std::string week, month;
};

Bulletins FromUserFile(const std::vector<TestUser>& users, SystemDate today) {
  MemoryPlatform p;
  p.date = today;
  p.files["USERFILE.DAT"] = UserFile(users);
  auto state = std::make_unique<RunState>();
  EXPECT_EQ(FinishRun(p, state->settings, state->source, RunProgram(p, *state)), 0);
  return {p.File("ZORBELIN.WEK"), p.File("ZORBELIN.MON")};
}

Bulletins FromEnigma(const std::string& path, bool realNames, SystemDate today) {
  class Test : public BoardUserVisitor {
   public:
    Test(const RunWindows& w, RunLists& l) : windows(w), lists(l) {}
    void Visit(const BoardUser& user) override {
      if (user.skip == SkipReason::kListed) BirthdayTest(windows, lists, user.name, user.birthDate);
    }

   private:
    const RunWindows& windows;
    RunLists& lists;
  };
  RealFilesPlatform p;
  p.date = today;
  auto settings = std::make_unique<RunSettings>();
  auto windows = std::make_unique<RunWindows>();
  auto lists = std::make_unique<RunLists>();
  const auto source = std::make_unique<RunSource>();
  settings->WeekFileName = SettingFileName("ZORBELIN.WEK");
  settings->MonthFileName = SettingFileName("ZORBELIN.MON");
  ComputeWindows(*windows, DMYtoDayNumber(today.day, today.month, today.year));
  Test visitor(*windows, *lists);
  EXPECT_FALSE(ReadEnigmaUsers(p, EnigmaSource(path, realNames), visitor));
  EXPECT_FALSE(WriteBulletin(p, *settings, *lists, *source, BulletinKind::kMonth));
  EXPECT_FALSE(WriteBulletin(p, *settings, *lists, *source, BulletinKind::kWeek));
  return {p.File("ZORBELIN.WEK"), p.File("ZORBELIN.MON")};
}

TEST(EnigmaFixture, BulletinsEqualThoseOfTheSameUsersInAUserFile) {
  const ScopedTimeZone zone(kBoardZone);
  TempDir dir;
  const std::string path = FixtureCopy(dir);
  const struct {
    SystemDate today;
    std::vector<std::string> week;  // independently: the names the week bulletin must list
  } days[] = {
      {{1990, 3, 7}, {"S?ren ?deg\x86rd", "Abcdefghijklmnopq", "B. Fitzgerald-S", "Young Yuri"}},
      {{2024, 2, 29}, {"Al"}},
      {{2023, 2, 28}, {"B. Fitzgerald-S"}},  // the week runs into March
      {{2026, 12, 31},
       {"sysop", "Zo\x89 Br\x94nt\x82", "Cake ? Fan", "Mar\x87o \x9Anal", "New Year", "Dec Dan"}},
      {{2027, 1, 2},
       {"sysop", "Zo\x89 Br\x94nt\x82", "Cake ? Fan", "Mar\x87o \x9Anal", "New Year", "Dec Dan"}},
      {{1990, 7, 4}, {"Julia July"}},
      {{2024, 1, 16}, {"Late Starter"}},  // born in the year of signing up: listed
  };
  for (const bool realNames : {false, true}) {
    for (const auto& d : days) {
      SCOPED_TRACE(::testing::Message() << d.today.year << "-" << d.today.month << "-"
                                        << d.today.day << (realNames ? " real names" : ""));
      const Bulletins expected = FromUserFile(FixtureAsUserFile(realNames), d.today);
      const Bulletins got = FromEnigma(path, realNames, d.today);
      EXPECT_EQ(got.week, expected.week);
      EXPECT_EQ(got.month, expected.month);
      if (!realNames) {
        EXPECT_EQ(BulletinNames(got.week), d.week);
      }
    }
  }
}

}  // namespace
}  // namespace zorbelin::testing
