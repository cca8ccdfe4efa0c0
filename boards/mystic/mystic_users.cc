#include "boards/mystic/mystic_users.h"

#include <cstdio>

#include "boards/board_files.h"

namespace zorbelin {

namespace {

constexpr std::size_t kFlags = 4, kHandle = 8, kRealName = 39, kBirthday = 185, kFirstOn = 1044;
constexpr std::size_t kNameCapacityMystic = 30;
constexpr uint32_t kLockedOutFlag = 0x01, kDeletedFlag = 0x04, kQwkNetworkFlag = 0x100;
constexpr int kRereads = 1;

uint32_t Le32(const unsigned char* b) {
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

// The day of a packed DOS date and time (the date in the high 16 bits), or BadDate when the
// date part is no date.
DayNumber DosDateDay(uint32_t packed) {
  const uint32_t date = packed >> 16;
  return DMYtoDayNumber(static_cast<int16_t>(date & 0x1F), static_cast<int16_t>((date >> 5) & 0x0F),
                        static_cast<int16_t>(1980 + (date >> 9)));
}

}  // namespace

bool MysticRecordSound(const unsigned char* record, std::size_t length) {
  // Mystic never stores a user without a handle (a new user's is "Unknown" until given).
  return length == kMysticRecordLength && record[kHandle] >= 1 &&
         record[kHandle] <= kNameCapacityMystic && record[kRealName] <= kNameCapacityMystic;
}

BoardUser ParseMysticRecord(const unsigned char* record, uint32_t number, bool realNames) {
  BoardUser u;
  u.number = number;
  const unsigned char* name =
      realNames && record[kRealName] > 0 ? record + kRealName : record + kHandle;
  u.name = NameText::FromBytes(name + 1, name[0]);
  const auto julian = static_cast<int32_t>(Le32(record + kBirthday));
  char text[24];
  std::snprintf(text, sizeof text, "julian day %ld", static_cast<long>(julian));
  u.birthDateAsRead = text;
  const int64_t day = int64_t{julian} - kJulianDayOfDayZero;
  if (day >= kFirstValidDay && day <= kLastValidDay) u.birthDate = static_cast<DayNumber>(day);
  const uint32_t flags = Le32(record + kFlags);
  if (flags & kDeletedFlag)
    u.skip = SkipReason::kDeleted;
  else if (flags & kLockedOutFlag)
    u.skip = SkipReason::kLockedOut;
  else if (flags & kQwkNetworkFlag)
    u.skip = SkipReason::kNetworkNode;
  else if (u.birthDate == BadDate)
    u.skip = SkipReason::kNoBirthDate;
  else if (u.birthDate == DosDateDay(Le32(record + kFirstOn)))
    // A new user's record starts with today as Birthday and as FirstOn; only the day of
    // signing up is the board's default. A year is no test: the board's date entry stores a
    // two-digit year below 20 as 20YY, so a caller born in 1915 has 2015 on file.
    u.skip = SkipReason::kBirthDateIsSignupDay;
  return u;
}

Stop ReadMysticUsers(ReadingRole& platform, const BoardSource& source, BoardUserVisitor& visitor) {
  const BoardSites& sites = kMysticSites;
  BoardFile file(platform);
  if (Stop s = Checked(file.Open(source.path), sites.open, FileStep::kOpen, source.path)) return s;
  RecordWalk walk(platform, file, kMysticRecordLength, MysticRecordSound, kRereads, false, sites);
  return VisitRecords(file, walk, false, sites, visitor,
                      [&](const unsigned char* record, uint32_t number) {
                        return ParseMysticRecord(record, number, source.realNames);
                      });
}

}  // namespace zorbelin
