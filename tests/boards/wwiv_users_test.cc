// WWIV's reader of user.lst, on files built from the board's record definition, with expected
// dates from the standard library's calendar.
#include "boards/wwiv/wwiv_users.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "board_file_builder.h"
#include "board_users_recorder.h"
#include "boards/board_reader.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

// --- WWIV --------------------------------------------------------------------------------

class Wwiv : public ::testing::Test {
 protected:
  static constexpr const char* kPath = "wwiv/data/user.lst";
  // The configuration sits one directory above user.lst, and its key is spelled with the ".." left
  // in. The tests that store a config.json depend on the reader finding it under exactly this
  // name.
  static constexpr const char* kConfig = "wwiv/data/../config.json";
  // The ".." path is entered as a directory of its own, next to the two plain ones, because
  // kConfig runs through it.
  void SetUp() override { platform.directories = {"wwiv", "wwiv/data", "wwiv/data/.."}; }
  // Hands back the Stop unchecked: it tests false after a complete read, otherwise it carries the
  // code and site that the refusal tests compare. The users themselves arrive in seen.
  Stop Read(bool realNames = false) {
    BoardSource s = Source(BoardFormat::kWwiv, kPath);
    s.realNames = realNames;
    return ReadBoardUsers(platform, s, seen);
  }
  MemoryPlatform platform;
  Recorder seen;
};

// The numbers in each entry are the flag byte, then month, day and year, while ChronoDay takes
// day, month, year: 3, 8, 1970 is 8 March and comes back as ChronoDay(8, 3, 1970).
TEST_F(Wwiv, NamesFlagsAndDates) {
  const std::string name30 = Repeat('W', 30);
  platform.files[kPath] = WwivList({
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
  // User numbers start at 1, since record 0 holds no user. The 30-character name is cut to 24, and
  // an empty name is still listed. Deleted, inactive and guest users keep their birth date beside
  // the reason for skipping them. The guest name matches in either case but only as a whole, so
  // GUESTS is listed. A date the calendar lacks, such as 30 February, counts as no birth date and
  // does not stop the read.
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
  EXPECT_EQ(seen.users, expected);
  // asRead counts from 0, so entry 0 belongs to user 1 and entry 9 to user 10, whose all-zero date
  // is passed on as empty text.
  EXPECT_EQ(seen.asRead[0], "03/08/1970");
  EXPECT_EQ(seen.asRead[9], "");
}

// user.lst written through WWIV's own userrec (tests/fixtures/wwiv/make-user-lst).
TEST_F(Wwiv, EveryUserAsTheBoardsOwnDefinitionWroteIt) {
  std::ifstream in(std::string(FIXTURES_DIR) + "/wwiv/user.lst", std::ios::binary);
  platform.files[kPath] =
      Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Record 0 and eleven users make 12 records of 1024 bytes. The check also stops the test here if
  // the fixture could not be opened, as the file would then be empty.
  ASSERT_EQ(platform.files[kPath].size(), 12u * 1024u);
  for (const bool realNames : {false, true}) {
    // A fresh recorder for each pass keeps the users of the first reading out of the second
    // comparison.
    seen = Recorder();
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
    EXPECT_EQ(seen.users, expected) << realNames;
  }
}

// With records of 1100 bytes ANN starts at byte 1100 and BOB at 2200, so a reader that stayed with
// 1024 would look in the wrong places. BOB has no real name and falls back to his handle even
// though real names are asked for.
TEST_F(Wwiv, RealNamesAndTheRecordLengthOfTheConfiguration) {
  // The blank before the colon and the comma before the closing brace are accepted, though strict
  // JSON forbids such a comma.
  platform.files[kConfig] = ToBytes("{\n  \"config\": {\n    \"userreclen\" : 1100,\n  }\n}\n");
  platform.files[kPath] =
      WwivList({{"ANN", "Ann Real", 0, 3, 8, 1970}, {"BOB", "", 0, 3, 9, 1970}}, 1100);
  ASSERT_FALSE(Read(true));
  const std::vector<Seen> expected = {{1, "Ann Real", ChronoDay(8, 3, 1970), SkipReason::kListed},
                                      {2, "BOB", ChronoDay(9, 3, 1970), SkipReason::kListed}};
  EXPECT_EQ(seen.users, expected);
}

// config.json's "userreclen": an integer from 633 to 65535 is the record length, no key
// keeps 1024, and any other value is no WWIV configuration (code 11 at 0009:0060).
struct RecordLengthCase {
  const char* config;        // nullptr: no config.json at all
  std::size_t recordLength;  // the length user.lst is read with; 0: refused
};

TEST_F(Wwiv, TheRecordLengthIsAnIntegerFrom633To65535) {
  // Both ends of the range are tried from both sides: 633 and 65535 pass, 632 and 65536 do not. In
  // the "note" case the word userreclen appears first as a value and must not be taken for the
  // key. 4294968320 would wrap to an acceptable 1024 in 32 bits, so it shows that the number is
  // not truncated before the range check. 700.0 and 7e2 are refused for their form, whatever their
  // value.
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
    // The platform outlives each case, so the configuration of the case before has to go, or the
    // nullptr case would read it.
    platform.files.erase(kConfig);
    if (c.config != nullptr) platform.files[kConfig] = ToBytes(c.config);
    // For a refused length the list is still a good one with 1024-byte records, so the refusal can
    // come only from config.json.
    platform.files[kPath] =
        WwivList({{"ANN", "", 0, 3, 8, 1970}}, c.recordLength == 0 ? 1024 : c.recordLength);
    seen = Recorder();
    const Stop s = Read();
    if (c.recordLength == 0) {
      EXPECT_EQ(s.code, kInvalidFormat) << label;
      EXPECT_EQ(s.site, (OpSite{0x0009, 0x0060})) << label;
      EXPECT_TRUE(seen.users.empty()) << label;
    } else {
      EXPECT_FALSE(s) << label;
      const std::vector<Seen> expected = {{1, "ANN", ChronoDay(8, 3, 1970), SkipReason::kListed}};
      EXPECT_EQ(seen.users, expected) << label;
    }
    // Checked after refusals as well as successes: neither way out may leave a file open.
    EXPECT_EQ(platform.OpenHandles(), 0u) << label;
  }
}

TEST_F(Wwiv, EveryReadHoldsASharedLockJustForItself) {
  platform.files[kPath] = WwivList({{"ANN", "", 0, 3, 8, 1970}});
  ASSERT_FALSE(Read());
  int reads = 0, locks = 0;
  bool held = false;
  // Replays the platform's log in order, with held following the lock. A second lock while one is
  // held, a read outside a lock, or a close before the unlock each fails.
  for (const std::string& entry : platform.log) {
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
  // Without these two counts a log with no locks or reads in it would pass the loop above
  // unnoticed.
  EXPECT_GE(locks, 1);
  EXPECT_GE(reads, 1);
  EXPECT_TRUE(platform.sharedLocks.empty());
}

TEST_F(Wwiv, AWriterHoldingTheFileIsWaitedFor) {
  platform.files[kPath] = WwivList({{"ANN", "", 0, 3, 8, 1970}});
  // The other program's lock gives way after a while, and the reader has to pause at least five
  // times before it gets its own.
  platform.exclusiveLocks[kPath] = 5;
  ASSERT_FALSE(Read());
  EXPECT_EQ(seen.users.size(), 1u);
  EXPECT_GE(platform.pauses, 5);
}

TEST_F(Wwiv, ALockThatNeverComesStopsTheRun) {
  platform.files[kPath] = WwivList({{"ANN", "", 0, 3, 8, 1970}});
  // Here the lock is never released, so the reader must give up by itself, with a lock violation,
  // no user reported and the file closed.
  platform.exclusiveLocks[kPath] = -1;
  const Stop s = Read();
  EXPECT_EQ(s.code, kLockViolation);
  EXPECT_EQ(s.site, (OpSite{0x0009, 0x0020}));
  EXPECT_TRUE(seen.users.empty());
  EXPECT_EQ(platform.OpenHandles(), 0u);
}

TEST_F(Wwiv, DamagedAndCutRecords) {
  Bytes file = WwivList({{"ANN", "", 0, 3, 8, 1970}, {"BOB", "", 0, 3, 9, 1970}});
  // User 2 starts at 2 * 1024 = 2048, and its name field is 31 bytes: up to 30 characters and the
  // NUL. Filling all 31 leaves the name without an end.
  for (std::size_t i = 0; i < 31; ++i) file[2048 + i] = 'B';  // no NUL in the name
  // The file grows from 3072 to 3172 bytes, so user 3 has 100 of its 1024 bytes. Both bad records
  // are reported as damaged, without name or date, and the read still ends without a Stop.
  file.resize(file.size() + 100, 0);                          // a record cut short
  platform.files[kPath] = file;
  ASSERT_FALSE(Read());
  const std::vector<Seen> expected = {{1, "ANN", ChronoDay(8, 3, 1970), SkipReason::kListed},
                                      {2, "", kNone, SkipReason::kDamaged},
                                      {3, "", kNone, SkipReason::kDamaged}};
  EXPECT_EQ(seen.users, expected);
}

// An empty list still contains record 0, which must be passed over and not reported as a user.
TEST_F(Wwiv, OnlyRecordZeroMeansNoUsers) {
  platform.files[kPath] = WwivList({});
  ASSERT_FALSE(Read());
  EXPECT_TRUE(seen.users.empty());
}

}  // namespace
}  // namespace zorbelin::testing
