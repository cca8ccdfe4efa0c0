// The record reader on small records and a small read-ahead buffer, so that records meet the
// buffer's edges and the host's short reads at every offset.
#include "dosutil/record_file.h"

#include <gtest/gtest.h>

#include <string>

#include "memory_platform.h"

namespace zorbelin::testing {
namespace {

constexpr std::size_t kSize = 5;
using SmallReader = RecordFileReader<kSize, 3>;

// Record k holds the bytes k*5 .. k*5+4, so a record out of place or out of order shows.
Bytes Records(std::size_t count, std::size_t extra) {
  Bytes b(count * kSize + extra);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i);
  return b;
}

struct WalkCase {
  std::size_t records;
  std::size_t extra;  // bytes of a partial record at the end
  std::size_t chunk;  // the host's largest read (0: all that is asked)
};

class RecordWalk : public ::testing::TestWithParam<WalkCase> {};

// Next alone, and Next followed by TakeBuffered for what the buffer holds, in turn: both give
// every record whole and in order, then the end or, for a partial record, the short read.
TEST_P(RecordWalk, EveryRecordWholeAndInOrder) {
  const WalkCase c = GetParam();
  MemoryPlatform platform;
  platform.maxReadChunk = c.chunk;
  platform.files["F"] = Records(c.records, c.extra);
  SmallReader reader(platform);
  ASSERT_EQ(reader.Open("F", 0), kNoError);
  std::string seen;
  DosError last = kNoError;
  for (std::size_t k = 0;; ++k) {
    bool atEnd = false;
    ASSERT_EQ(reader.AtEnd(atEnd), kNoError);
    if (atEnd) break;
    const unsigned char* record = nullptr;
    last = reader.Next(record);
    if (last != kNoError) break;
    seen.append(reinterpret_cast<const char*>(record), kSize);
    if (k % 2 == 1) {
      std::size_t count = 0;
      reader.TakeBuffered(record, count);
      seen.append(reinterpret_cast<const char*>(record), count * kSize);
    }
  }
  const Bytes whole = Records(c.records, 0);
  EXPECT_EQ(seen, ToString(whole));
  EXPECT_EQ(last, c.extra == 0 ? kNoError : kShortRead);
  EXPECT_EQ(platform.pauses, c.extra == 0 ? 0 : kPartialRecordRetries);
  EXPECT_EQ(reader.Close(), kNoError);
}

INSTANTIATE_TEST_SUITE_P(SizesAndChunks, RecordWalk,
                         ::testing::Values(WalkCase{0, 0, 0}, WalkCase{1, 0, 0}, WalkCase{3, 0, 0},
                                           WalkCase{7, 0, 0}, WalkCase{7, 0, 1}, WalkCase{7, 0, 4},
                                           WalkCase{7, 0, 6}, WalkCase{7, 0, 11}, WalkCase{7, 2, 0},
                                           WalkCase{7, 4, 3}, WalkCase{0, 1, 0},
                                           WalkCase{6, 3, 7}));

// A record in place stays as it was read until the next call, even when the host has since
// changed the file: the buffer, not the file, is what it points into.
TEST(RecordInPlace, IsTheBytesOfItsReadUntilTheNextCall) {
  MemoryPlatform platform;
  platform.files["F"] = Records(3, 0);
  SmallReader reader(platform);
  ASSERT_EQ(reader.Open("F", 0), kNoError);
  const unsigned char* first = nullptr;
  ASSERT_EQ(reader.Next(first), kNoError);
  platform.files["F"] = Bytes(3 * kSize, 0xEE);
  EXPECT_EQ(ToString(Bytes(first, first + kSize)), ToString(Records(1, 0)));
  const unsigned char* second = nullptr;
  ASSERT_EQ(reader.Next(second), kNoError);
  EXPECT_EQ(second[0], kSize);
  EXPECT_EQ(reader.Close(), kNoError);
}

}  // namespace
}  // namespace zorbelin::testing
