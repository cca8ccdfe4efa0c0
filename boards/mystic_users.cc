/*
 * Turns the fixed-length records of a Mystic user file into BoardUser values for a visitor.
 * ReadMysticUsers opens the file and sets up a record walk with MysticRecordSound as its test, and
 * ParseMysticRecord makes the user. Parsing uses the name length bytes unchecked, so a record must
 * have passed that test first.
 */
#include "boards/mystic_users.h"

#include <cstdio>

#include "boards/board_files.h"

namespace zorbelin {

namespace {

constexpr std::size_t kFlags = 4, kHandle = 8, kRealName = 39, kBirthday = 185, kFirstOn = 1044;
constexpr std::size_t kNameCapacityMystic = 30;
constexpr uint32_t kDeletedFlag = 0x04;
constexpr int kRereads = 1;

uint32_t Le32(const unsigned char* b) {
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

// The year of a packed DOS date and time (the date in the high 16 bits), or 0 when the date
// part is no date.
int DosDateYear(uint32_t packed) {
  // A date part of 0x5821 gives month 1, day 1 and 44 years after 1980, so 2024.
  const uint32_t date = packed >> 16;
  const uint32_t month = (date >> 5) & 0x0F, day = date & 0x1F;
  if (month < 1 || month > 12 || day < 1) return 0;
  return 1980 + static_cast<int>(date >> 9);
}

}  // namespace

bool MysticRecordSound(const unsigned char* record, std::size_t length) {
  // The length is compared first, so a short record is never indexed.
  return length == kMysticRecordLength && record[kHandle] <= kNameCapacityMystic &&
         record[kRealName] <= kNameCapacityMystic;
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
  // Subtracted in 64 bits, since a field near the lowest int32_t would overflow in 32. Julian day
  // 2451545 becomes day 146097, 1 January 2000.
  const int64_t day = int64_t{julian} - kJulianDayOfDayZero;
  if (day >= kFirstValidDay && day <= kLastValidDay) u.birthDate = static_cast<DayNumber>(day);
  const int signupYear = DosDateYear(Le32(record + kFirstOn));

  // BadDate is ruled out before DayNumberToDMY is called; a signup year of 0 turns the last test
  // off.
  if (Le32(record + kFlags) & kDeletedFlag)
    u.skip = SkipReason::kDeleted;
  else if (u.birthDate == BadDate)
    u.skip = SkipReason::kNoBirthDate;
  else if (signupYear != 0 && DayNumberToDMY(u.birthDate).year >= signupYear)
    u.skip = SkipReason::kBirthDateNotBeforeSignup;
  return u;
}

Stop ReadMysticUsers(Platform& platform, const BoardSource& source, BoardUserVisitor& visitor) {
  const BoardSites& sites = kMysticSites;
  BoardFile file(platform);
  if (Stop s = Checked(file.Open(source.path), sites.open)) return s;
  RecordWalk walk(platform, file.Handle(), kMysticRecordLength, MysticRecordSound, kRereads, false,
                  sites);
  return VisitRecords(file, walk, false, sites, visitor,
                      [&](const unsigned char* record, uint32_t number) {
                        return ParseMysticRecord(record, number, source.realNames);
                      });
}

}  // namespace zorbelin
