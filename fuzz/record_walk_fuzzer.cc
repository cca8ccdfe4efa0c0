// The walk through the user database on arbitrary file bytes.
#include <cstdlib>
#include <memory>

#include "boards/userfile/user_file_users.h"
#include "bulletin/birthday_windows.h"
#include "calendar/today.h"
#include "memory_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorbelin;
  testing::MemoryPlatform platform;
  platform.files["U"] = testing::Bytes(data, data + size);
  if (size > 0) platform.maxReadChunk = 1 + data[0] * 97u;  // hosts that hand out less
  auto windows = std::make_unique<RunWindows>();
  auto lists = std::make_unique<RunLists>();
  DefaultYear = 1990;
  DefaultMonth = 3;
  ComputeWindows(*windows, DMYtoDayNumber(7, 3, 1990));
  BirthdayVisitor visitor(*windows, *lists);
  const Stop s = ReadUserFileRecords(platform, "U", visitor);
  const std::size_t records = size / kUserRecordSize;
  const bool partial = size % kUserRecordSize != 0;
  if (partial != (s.kind == Stop::Kind::kIoFailure && s.code == kShortRead)) std::abort();
  if (!partial && s) std::abort();
  const std::size_t users = records > 0 ? records - 1 : 0;
  if (lists->MonthCount > users || lists->WeekCount > users) std::abort();
  if (lists->MonthCount > kMonthSlots || lists->WeekCount > kWeekSlots) std::abort();
  // The week of 4 to 10 March lies inside March: a week match is a month match.
  if (lists->WeekCount > lists->MonthCount) std::abort();
  for (int i = lists->MonthCount + 1; i <= kMonthSlots; ++i)
    if (!lists->MonthList.slot[i].Empty()) std::abort();
  if (platform.OpenHandles() != 0) std::abort();
  return 0;
}
