/*
 * Turns WWIV 5's user.lst into BoardUser entries for a visitor. ReadWwivUsers first settles the
 * record length, from config.json when that file exists and gives one and from the default
 * otherwise, because the place of each record in the file depends on it. It then opens user.lst
 * and walks it, with WwivRecordSound as the walk's test of a record and ParseWwivRecord making the
 * user from it. A step that fails ends the call at once with its Stop.
 */
#include "boards/wwiv/wwiv_users.h"

#include <cstdio>
#include <cstring>

#include "boards/board_files.h"
#include "dosutil/dos_queries.h"

namespace zorbelin {

namespace {

constexpr std::size_t kName = 0, kNameBytes = 31;
constexpr std::size_t kRealName = 31, kRealNameBytes = 21;
constexpr std::size_t kInactive = 576;
constexpr std::size_t kBirthMonth = 630, kBirthDay = 631, kBirthYear = 632;
constexpr uint8_t kDeletedFlag = 0x01, kInactiveFlag = 0x02;
constexpr int kRereads = 1;
constexpr std::size_t kConfigBytes = 64 * 1024;

// Gives the length before the first NUL, or width when there is none; a result equal to width is
// how WwivRecordSound recognises a field that does not end.
std::size_t NulEnded(const unsigned char* bytes, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    if (bytes[i] == 0) return i;
  }
  return width;
}

bool IsGuest(const unsigned char* name, std::size_t length) {
  constexpr char kGuest[] = "GUEST";
  if (length != sizeof kGuest - 1) return false;
  for (std::size_t i = 0; i < length; ++i) {
    // Clearing bit 0x20 folds lower case onto upper: g, 0x67, becomes G, 0x47. No byte but the two
    // cases of a letter can match it.
    if ((name[i] & 0xDF) != static_cast<unsigned char>(kGuest[i])) return false;
  }
  return true;
}

}  // namespace

// Searches the raw bytes for the quoted key instead of parsing the JSON, so nesting plays no part.
// recordLength is written only for kValid.
WwivRecordLength ParseWwivRecordLength(const unsigned char* text, std::size_t length,
                                       uint32_t& recordLength) {
  constexpr char kKey[] = "\"userreclen\"";
  constexpr std::size_t kKeyLength = sizeof kKey - 1;
  const auto blank = [&](std::size_t i) {
    return text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n';
  };
  for (std::size_t at = 0; at + kKeyLength <= length; ++at) {
    std::size_t k = 0;
    while (k < kKeyLength && text[at + k] == static_cast<unsigned char>(kKey[k])) ++k;
    if (k < kKeyLength) continue;
    std::size_t i = at + kKeyLength;
    while (i < length && blank(i)) ++i;
    if (i >= length || text[i] != ':') continue;  // the name as a value, not as a key
    ++i;
    while (i < length && blank(i)) ++i;
    // Digits alone: a sign, a fraction, an exponent or a string is no record length. The
    // value is capped once it is past the largest, so that any number of digits stays exact.
    uint32_t v = 0;
    const std::size_t start = i;
    // v is multiplied only while it is 65535 or less, so it cannot pass 655359 and cannot
    // overflow.
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
      v = v > kWwivMaxRecordLength ? v : v * 10 + static_cast<uint32_t>(text[i] - '0');
    // 1024 before a comma is taken as 1024; 1024.5 stops at the point, which is no end of a number
    // here, and is invalid rather than cut to 1024.
    const bool ended = i == length || blank(i) || text[i] == ',' || text[i] == '}';
    if (i == start || !ended || v < kWwivMinRecordLength || v > kWwivMaxRecordLength)
      return WwivRecordLength::kInvalid;
    recordLength = v;
    return WwivRecordLength::kValid;
  }
  return WwivRecordLength::kAbsent;
}

bool WwivRecordSound(const unsigned char* record, std::size_t length) {
  // The length is tested first: it ensures that both name fields, and the birth bytes that
  // ParseWwivRecord reads, lie inside the record.
  return length >= kWwivMinRecordLength && NulEnded(record + kName, kNameBytes) < kNameBytes &&
         NulEnded(record + kRealName, kRealNameBytes) < kRealNameBytes;
}

BoardUser ParseWwivRecord(const unsigned char* record, uint32_t number, bool realNames) {
  BoardUser u;
  u.number = number;
  const std::size_t nameLength = NulEnded(record + kName, kNameBytes);
  const std::size_t realLength = NulEnded(record + kRealName, kRealNameBytes);
  if (realNames && realLength > 0)
    u.name = NameText::FromBytes(record + kRealName, realLength);
  else
    u.name = NameText::FromBytes(record + kName, nameLength);
  const int month = record[kBirthMonth], day = record[kBirthDay], year = record[kBirthYear];
  // Month 7, day 4 and year 85 give 07/04/1985: the text has the month first, while DMYtoDayNumber
  // takes the day first.
  if (month != 0 || day != 0 || year != 0) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", month, day, 1900 + year);
    u.birthDateAsRead = text;
    u.birthDate = DMYtoDayNumber(static_cast<int16_t>(day), static_cast<int16_t>(month),
                                 static_cast<int16_t>(1900 + year));
  }
  // The first reason that applies wins, so a deleted guest counts as deleted. The guest test uses
  // the name at 0 even when u.name holds the real name.
  const uint8_t inact = record[kInactive];
  if (inact & kDeletedFlag)
    u.skip = SkipReason::kDeleted;
  else if (inact & kInactiveFlag)
    u.skip = SkipReason::kInactive;
  else if (IsGuest(record + kName, nameLength))
    u.skip = SkipReason::kGuest;
  else if (u.birthDate == BadDate)
    u.skip = SkipReason::kNoBirthDate;
  return u;
}

Stop ReadWwivUsers(ReadingRole& platform, const BoardSource& source, BoardUserVisitor& visitor) {
  const BoardSites& sites = kWwivSites;
  std::size_t recordLength = kWwivDefaultRecordLength;
  char config[kMaxPathLength];
  // config.json where --board found it (or the run named it beside user.lst), else beside
  // user.lst.
  const bool found = source.config[0] != '\0';
  if (ConfigPathOf(source.path, source.config, kWwivConfigJson, config) &&
      FileExists(platform, config)) {
    unsigned char text[kConfigBytes];
    std::size_t length = 0;
    if (Stop s = ReadBoardConfig(platform, config, found ? source.config : nullptr, text,
                                 sizeof text, length, sites))
      return s;
    uint32_t fromConfig = 0;
    switch (ParseWwivRecordLength(text, length, fromConfig)) {
      case WwivRecordLength::kAbsent:
        break;
      case WwivRecordLength::kValid:
        recordLength = fromConfig;
        break;
      case WwivRecordLength::kInvalid:
        return Checked(kInvalidFormat, sites.format, FileStep::kRead, source.path);
    }
  }

  BoardFile file(platform);
  if (Stop s = Checked(file.Open(source.path), sites.open, FileStep::kOpen, source.path)) return s;
  // recordLength is 1024 or a value ParseWwivRecordLength accepted, so never below the 633 bytes a
  // record needs.
  RecordWalk walk(platform, file, recordLength, WwivRecordSound, kRereads, true, sites);
  return VisitRecords(file, walk, true, sites, visitor,
                      [&](const unsigned char* record, uint32_t number) {
                        return ParseWwivRecord(record, number, source.realNames);
                      });
}

}  // namespace zorbelin
