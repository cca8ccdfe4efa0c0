// Mystic's reader of users.dat, on files built from the board's record definitions, with
// expected dates from the standard library's calendar.
#include "boards/mystic/mystic_users.h"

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

// --- Mystic ------------------------------------------------------------------------------

TEST(Mystic, NamesFlagsDatesAndTheSignupTrap) {
  MemoryPlatform p;
  // Thirty characters fill a Mystic handle completely, so this user shows what happens to the
  // longest name a record can hold.
  const std::string name30 = Repeat('M', 30);
  MysticUser deleted{"Gone", "", 0x04, JulianDay(8, 3, 1970)};
  MysticUser lockedOut{"Locked", "", 0x01, JulianDay(8, 3, 1970)};
  MysticUser qwk{"Hub", "", 0x100, JulianDay(8, 3, 1970)};
  // Bits 0x02, 0x08 and 0x20 must not cause a skip, alone or together; this user comes back as
  // kListed.
  MysticUser otherFlags{"NoRatio", "", 0x02 | 0x08 | 0x20, JulianDay(8, 3, 1970)};
  // The signup date stays at the builder's default, which has to be this same 15 June 2020 for the
  // skip expected below.
  MysticUser signupDay{"Newbie", "", 0, JulianDay(15, 6, 2020)};
  MysticUser later{"Later", "", 0, JulianDay(1, 1, 2021)};
  // With the user above, this brackets the signup day: a birth date later or earlier than signup
  // is kept, and only an equal one is refused.
  MysticUser yearBefore{"JustBefore", "", 0, JulianDay(31, 12, 2019)};
  // Same birth date as signupDay, but the last field, the signup date, is 0. With no signup date
  // to match, the birth date counts as real and the user is listed.
  MysticUser noSignup{"NoSignup", "", 0, JulianDay(15, 6, 2020), 0};
  MysticUser noDate{"NoDate", "", 0, 0};
  // The order here fixes the record numbers expected below, which count from 1. The record without
  // a handle still uses up number 2, so name30 is 3 and otherFlags is 13.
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
  // A damaged, deleted or locked record is reported to the recorder with its reason and does not
  // stop the read.
  ASSERT_FALSE(ReadBoardUsers(p, Source(BoardFormat::kMystic, "users.dat"), seen));
  // The 30-character handle arrives cut to 24, and bytes above 0x7F arrive unchanged. Skipped
  // users keep their name and any birth date they have.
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
  // Index 2 is record 3, whose real name is empty: the handle stands in for it, under the same cut
  // to 24.
  EXPECT_EQ(reals.users.at(2).name, Repeat('M', 24));
}

// users.dat written through Mystic's own RecUser and date routines
// (tests/fixtures/mystic/make-users-dat).
TEST(Mystic, EveryUserAsTheBoardsOwnDefinitionsWroteIt) {
  std::ifstream in(std::string(FIXTURES_DIR) + "/mystic/users.dat", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An absent fixture would read as zero bytes and fail here, before the reader is blamed for it.
  ASSERT_EQ(file.size(), 16u * 1536u);
  for (const bool realNames : {false, true}) {
    MemoryPlatform p;
    p.files["users.dat"] = file;
    BoardSource s = Source(BoardFormat::kMystic, "users.dat");
    s.realNames = realNames;
    Recorder seen;
    ASSERT_FALSE(ReadBoardUsers(p, s, seen));
    const auto L = SkipReason::kListed, kSignup = SkipReason::kBirthDateIsSignupDay;
    // Only records 1 and 10 change with realNames. Records 6 and 15 match different signup days,
    // so the comparison is with each user's own date.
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
  // One more than the 30 characters a handle can hold, so the length itself proves the record bad.
  bad.handleLengthByte = 31;
  p.files["users.dat"] = MysticFile({{"Ann", "", 0, JulianDay(8, 3, 1970)}, bad});
  Recorder seen;
  ASSERT_FALSE(ReadBoardUsers(p, Source(BoardFormat::kMystic, "users.dat"), seen));
  ASSERT_EQ(seen.users.size(), 2u);
  EXPECT_EQ(seen.users[1], (Seen{2, "", kNone, SkipReason::kDamaged}));
  // One pause means one retry: the reader waits, looks again, and then gives the record up as
  // damaged.
  EXPECT_EQ(p.pauses, 1);

  // The board finishes its write before the second look.
  MysticUser good{"Bob", "", 0, JulianDay(9, 3, 1970)};
  const Bytes fixed = MysticFile({{"Ann", "", 0, JulianDay(8, 3, 1970)}, good});
  int reads = 0;
  p.beforeRead = [&](const std::string&) {
    // The hook runs before each read, so the first still gets the bad record and the second, the
    // retry, gets the repaired file.
    if (++reads == 2) p.files["users.dat"] = fixed;
  };
  Recorder again;
  ASSERT_FALSE(ReadBoardUsers(p, Source(BoardFormat::kMystic, "users.dat"), again));
  EXPECT_EQ(again.users.at(1), (Seen{2, "Bob", ChronoDay(9, 3, 1970), SkipReason::kListed}));
}

TEST(Mystic, NothingButDamageIsNoMysticFile) {
  MemoryPlatform p;
  // Every length byte is 255 here, so neither of the two records is usable. One good record, as in
  // the test above, is enough for the read to succeed.
  p.files["users.dat"] = Bytes(1536 * 2, 0xFF);
  Recorder seen;
  const Stop s = ReadBoardUsers(p, Source(BoardFormat::kMystic, "users.dat"), seen);
  EXPECT_EQ(s.code, kInvalidFormat);
  EXPECT_EQ(s.site, (OpSite{0x000A, 0x0060}));
  const Stop missing = ReadBoardUsers(p, Source(BoardFormat::kMystic, "nothere.dat"), seen);
  EXPECT_EQ(missing.code, kFileNotFound);
  // The differing second number tells a file that could not be found from one whose contents were
  // rejected.
  EXPECT_EQ(missing.site, (OpSite{0x000A, 0x0010}));
}

}  // namespace
}  // namespace zorbelin::testing
