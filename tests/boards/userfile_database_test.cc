/*
 * Runs the walk over USERFILE.DAT, a file of 258-byte records whose record 0 belongs to the board,
 * mostly on an in-memory platform that can cut reads short, change the file between reads or fail
 * a chosen operation. The fixture sets today to 7 March 1990 and passes the records to the
 * birthday visitor, so most tests judge the walk by the names that end up in the month's list. Two
 * tests read a fixture file through the real host instead. The lists are filled across calls to
 * Read and are emptied only by SetUp.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "boards/userfile/user_file_users.h"
#include "bulletin/birthday_windows.h"
#include "calendar/today.h"
#include "civil_days.h"
#include "dosutil/platform.h"
#include "dosutil/record_file.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

class UserDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    platform = MemoryPlatform();
    windows = std::make_unique<RunWindows>();
    lists = std::make_unique<RunLists>();
    // These variables live outside the fixture, so they are set for each test instead of keeping
    // what an earlier one left. They match the month of the day given to ComputeWindows.
    DefaultYear = 1990;
    DefaultMonth = 3;
    ComputeWindows(*windows, Day(7, 3, 1990));
  }
  // The walk as the run makes it, its birthday test included.
  Stop Read() {
    // The visitor is new for each walk but writes into lists, which outlives it; names from two
    // walks in one test would add up.
    BirthdayVisitor visitor(*windows, *lists);
    return ReadUserFileRecords(platform, "USERFILE.DAT", visitor);
  }
  std::vector<std::string> MonthNames() const {
    std::vector<std::string> names;
    // The slots in use run from 1 to MonthCount inclusive. An empty list has a count of 0 and
    // skips the loop.
    for (int i = 1; i <= lists->MonthCount; ++i)
      names.emplace_back(lists->MonthList.slot[i].View());
    return names;
  }

  MemoryPlatform platform;
  std::unique_ptr<RunWindows> windows;
  std::unique_ptr<RunLists> lists;
};

// 20 March: within the month of the fixture's 7 March but well past its week, so these users show
// up in the month's list.
const DayNumber kInMonth = Day(20, 3, 1960);

TEST_F(UserDatabase, RecordZeroIsNeverTested) {
  platform.files["USERFILE.DAT"] =
      UserFile({{"One", kInMonth}, {"Two", kInMonth}}, {"Board record", kInMonth});
  EXPECT_FALSE(Read());
  EXPECT_EQ(MonthNames(), (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(platform.OpenHandles(), 0u);
}

// Every record's name and birth date as the walk hands them on.
class FieldRecorder final : public UserRecordVisitor {
 public:
  // Records arrive in blocks of count, one right after the other. Each name is copied into a
  // string, so users does not point into the block once the call is over.
  void Visit(const unsigned char* first, std::size_t count) override {
    for (std::size_t i = 0; i < count; ++i) {
      const UserRecordView r(first + i * kUserRecordSize);
      users.emplace_back(std::string(UserName(r).View()), BirthDate(r));
    }
  }
  std::vector<std::pair<std::string, DayNumber>> users;
};

// The record layout held by a file written byte by byte from its description rather than by
// the code that reads it (fixtures/userfile/make-userfile-dat), read through the real host:
// the dates are the standard library's.
TEST_F(UserDatabase, AFileWrittenByHandFromTheRecordsDescription) {
  // The macro and the path are joined as adjacent literals, which works only while FIXTURES_DIR is
  // itself a string literal.
  const std::string path = FIXTURES_DIR "/userfile/USERFILE.DAT";
  FieldRecorder fields;
  ASSERT_FALSE(ReadUserFileRecords(HostFilePlatform(), path.c_str(), fields));
  // Covers the edges of the record: a name of the full 24 characters, a birth date that is none,
  // and the years 1600 and 3999.
  EXPECT_EQ(fields.users, (std::vector<std::pair<std::string, DayNumber>>{
                              {"Ann Lee", ChronoDay(8, 3, 1970)},
                              {"Bartholomew Featherstone", ChronoDay(29, 2, 1996)},
                              {"Cy", BadDate},
                              {"Dee", ChronoDay(31, 12, 3999)},
                              {"Eve", ChronoDay(1, 1, 1600)}}));
  // The run's own walk: record 0, the board's, has a birthday this week too, and is no user.
  BirthdayVisitor visitor(*windows, *lists);
  ASSERT_FALSE(ReadUserFileRecords(HostFilePlatform(), path.c_str(), visitor));
  EXPECT_EQ(MonthNames(), std::vector<std::string>{"Ann Lee"});
}

// A user file cut to a size, and what the walk makes of it.
struct FileSizeCase {
  // Also becomes part of the test's name, where GoogleTest takes only letters, digits and
  // underscores.
  const char* what;
  Bytes file;
  DosError code;
  // The names listed when the walk ends, also when it ends in an error.
  std::vector<std::string> names;
};

// GoogleTest finds this by the type's namespace and prints the label; otherwise it would dump the
// bytes of the struct.
void PrintTo(const FileSizeCase& c, std::ostream* os) { *os << c.what; }

std::vector<FileSizeCase> FileSizeCases() {
  const Bytes three = UserFile({{"One", kInMonth}, {"Two", kInMonth}});
  Bytes partial = three;
  // Three whole records are 774 bytes; this makes 874, so 100 bytes of a fourth follow them.
  partial.resize(3 * 258 + 100, 0);
  return {
      {"empty", {}, kNoError, {}},
      {"record_0_alone", Bytes(258, 0), kNoError, {}},
      {"three_records", three, kNoError, {"One", "Two"}},
      {"a_partial_fourth_record", partial, kShortRead, {"One", "Two"}},
      {"1_byte", Bytes(1, 0), kShortRead, {}},
      {"257_bytes", Bytes(257, 0), kShortRead, {}},
      {"259_bytes", Bytes(259, 0), kShortRead, {}},
  };
}

class UserFileSize : public UserDatabase, public ::testing::WithParamInterface<FileSizeCase> {};

TEST_P(UserFileSize, WholeRecordsAreReadAndAPartialOneIsTheShortRead) {
  const FileSizeCase& c = GetParam();
  platform.files["USERFILE.DAT"] = c.file;
  const Stop s = Read();
  EXPECT_EQ(s.code, c.code);
  if (c.code != kNoError) {
    // The site tells which record was cut: 257 bytes do not fill record 0, while 259 hold all of
    // it and one byte of record 1.
    EXPECT_EQ(s.site, c.file.size() < 258 ? site::kUserFileReadRecord0 : site::kUserFileReadRecord);
  }
  EXPECT_EQ(MonthNames(), c.names);
}

INSTANTIATE_TEST_SUITE_P(Sizes, UserFileSize, ::testing::ValuesIn(FileSizeCases()),
                         [](const ::testing::TestParamInfo<FileSizeCase>& param) {
                           return std::string(param.param.what);
                         });

TEST_F(UserDatabase, APartialRecordIsAskedForAgainBeforeItCountsAsShort) {
  Bytes file = UserFile({{"One", kInMonth}});
  file.resize(file.size() + 100, 0);
  platform.files["USERFILE.DAT"] = file;
  EXPECT_EQ(Read().code, kShortRead);
  // One pause for each retry. The file never grows here, so the reader uses up all its retries
  // before it reports the short read.
  EXPECT_EQ(platform.pauses, kPartialRecordRetries);
}

TEST_F(UserDatabase, ARecordWhoseSecondHalfArrivesWhileTheReaderWaitsIsReadWhole) {
  const Bytes whole = UserFile({{"One", kInMonth}, {"Two", kInMonth}});
  // Cuts 100 bytes off the last record and leaves 158 of it, so "Two" can be read only if the
  // reader comes back for the rest.
  platform.files["USERFILE.DAT"] = Bytes(whole.begin(), whole.end() - 100);
  int reads = 0;
  platform.beforeRead = [&](const std::string& name) {
    if (++reads == 3) platform.files[name] = whole;
  };
  EXPECT_FALSE(Read());
  EXPECT_EQ(MonthNames(), (std::vector<std::string>{"One", "Two"}));
}

TEST_F(UserDatabase, NameLengthByteAndCharactersAreTakenAsTheyAre) {
  // Names are neither trimmed nor checked: 30 letters are cut to 24, an empty name is listed and
  // spaces stay. The third user's length byte is set to 30 over a name of 5, so the 19 zeros after
  // it become part of the name. The last has no valid date and must not be listed.
  platform.files["USERFILE.DAT"] = UserFile({{"Abcdefghijklmnopqrstuvwxyz0123", kInMonth},
                                             {"", kInMonth},
                                             {"Short", kInMonth, 30},
                                             {"  Pad  ", kInMonth},
                                             {"x", BadDate}});
  EXPECT_FALSE(Read());
  // A length byte of 30 takes bytes 5 to 28 whatever they hold.
  EXPECT_EQ(MonthNames(),
            (std::vector<std::string>{"Abcdefghijklmnopqrstuvwx", "",
                                      std::string("Short") + std::string(19, '\0'), "  Pad  "}));
}

TEST_F(UserDatabase, OpensReadOnlyInTheModeTheDosVersionChooses) {
  platform.files["USERFILE.DAT"] = UserFile({});
  // The high byte of the version is the major number, so 0x021E is 2.30. Mode 64 is read access
  // with sharing allowed to all; DOS has sharing modes from 3.0 on, so older versions get plain 0.
  const struct {
    uint16_t version;
    const char* open;
  } cases[] = {{0x0500, "open USERFILE.DAT 64"},
               {0x0300, "open USERFILE.DAT 64"},
               {0x021E, "open USERFILE.DAT 0"},
               {0x0000, "open USERFILE.DAT 0"}};
  for (const auto& c : cases) {
    // Each round looks at the first entry of the log, which has to be this round's open.
    platform.log.clear();
    platform.dosVersion = c.version;
    EXPECT_FALSE(Read());
    EXPECT_EQ(platform.log.front(), c.open);
    for (const std::string& entry : platform.log) EXPECT_NE(entry.rfind("create", 0), 0u);
  }
}

TEST_F(UserDatabase, ReadsAheadInWholeRecordsUnderA128KiBBuffer) {
  std::vector<TestUser> users(1000, {"U", kInMonth});
  platform.files["USERFILE.DAT"] = UserFile(users);
  EXPECT_FALSE(Read());
  EXPECT_EQ(lists->MonthCount, 1000);
  int reads = 0;
  for (const std::string& entry : platform.log)
    if (entry.rfind("read ", 0) == 0) {
      ++reads;
      // The number after "read " is the size asked for. 508 records are 131064 bytes, the most
      // whole ones that fit in 131072.
      EXPECT_EQ(std::stoul(entry.substr(5)) % 258, 0u);
      EXPECT_LE(std::stoul(entry.substr(5)), 131072u);
    }
  EXPECT_LE(reads, 3);  // 1001 records in 508-record blocks, and the read that finds the end
}

TEST_F(UserDatabase, HostsThatHandOutShortReadsLoseNothing) {
  // A record then takes at least three reads (100, 100 and 58 bytes), so a short answer from the
  // host must not be taken for the end of the file.
  platform.maxReadChunk = 100;
  platform.files["USERFILE.DAT"] = UserFile(std::vector<TestUser>(7, {"U", kInMonth}));
  EXPECT_FALSE(Read());
  EXPECT_EQ(lists->MonthCount, 7);
}

TEST_F(UserDatabase, AFileThatGrowsWhileReadIsReadOn) {
  // Two records for each read, which is the whole file at first. The third is appended before the
  // second read, so the walk finds it only if it does not rely on the size seen at the start.
  platform.maxReadChunk = 258 * 2;
  platform.files["USERFILE.DAT"] = UserFile({{"First", kInMonth}});
  int reads = 0;
  platform.beforeRead = [&](const std::string& name) {
    if (++reads == 2) {
      const Bytes more = UserRecordBytes({"Signed up", kInMonth});
      platform.files[name].insert(platform.files[name].end(), more.begin(), more.end());
    }
  };
  EXPECT_FALSE(Read());
  EXPECT_EQ(MonthNames(), (std::vector<std::string>{"First", "Signed up"}));
}

TEST_F(UserDatabase, AFileCutToARecordBoundaryWhileReadEndsThereWithoutError) {
  platform.maxReadChunk = 258 * 2;
  platform.files["USERFILE.DAT"] = UserFile(std::vector<TestUser>(6, {"U", kInMonth}));
  int reads = 0;
  platform.beforeRead = [&](const std::string& name) {
    // Cuts seven records to four after the first two were read. One of the four is record 0, which
    // leaves three users.
    if (++reads == 2) platform.files[name].resize(258 * 4);
  };
  EXPECT_FALSE(Read());
  EXPECT_EQ(lists->MonthCount, 3);
}

// The Nth checked operation of a walk over one user fails: open, read (fills the buffer),
// read (finds the end), close.
struct FailingOperation {
  int n;
  OpSite site;
};

void PrintTo(const FailingOperation& c, std::ostream* os) { *os << "operation " << c.n; }

class UserFileFailure : public UserDatabase,
                        public ::testing::WithParamInterface<FailingOperation> {};

TEST_P(UserFileFailure, StopsTheWalkWithItsCodeAndSite) {
  platform.files["USERFILE.DAT"] = UserFile({{"U", kInMonth}});
  // Operations count from 1. The file is sound, so the injected failure is the only thing that can
  // stop the walk.
  platform.failAt = GetParam().n;
  platform.failCode = kReadFault;
  const Stop s = Read();
  EXPECT_EQ(s.code, kReadFault);
  EXPECT_EQ(s.site, GetParam().site);
  EXPECT_EQ(platform.OpenHandles(), 0u);
}

// A read that fails outright stops at an end-test site, unlike a record that comes up short, which
// has the read-record sites checked above.
INSTANTIATE_TEST_SUITE_P(Operations, UserFileFailure,
                         ::testing::Values(FailingOperation{1, site::kUserFileOpen},
                                           FailingOperation{2, site::kUserFileEndTest0},
                                           FailingOperation{3, site::kUserFileEndTest},
                                           FailingOperation{4, site::kUserFileClose}));

TEST_F(UserDatabase, MissingFileIsTheOpensFailure) {
  // Nothing is stored and no failure is injected: the platform itself reports the missing file.
  const Stop s = Read();
  EXPECT_EQ(s.code, kFileNotFound);
  EXPECT_EQ(s.site, site::kUserFileOpen);
}

}  // namespace
}  // namespace zorbelin::testing
