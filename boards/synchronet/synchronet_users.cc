/*
 * Reads the users of user.tab and user.dat along one path. ReadRecords settles the date order,
 * opens the database and has its fixed-size records walked, each going through a parser to the
 * visitor. Both parsers cut a record into spans and end in MakeUser, which picks the name, reads
 * the birth date and decides whether the user is skipped. The date order has to come first,
 * because the parsers read birth dates by it.
 */
#include "boards/synchronet/synchronet_users.h"

#include "boards/board_files.h"
#include "boards/synchronet/synchronet_birth.h"
#include "boards/synchronet/synchronet_date_order.h"

namespace zorbelin {

namespace {

constexpr int kRereads = 3;

// Field numbers in a user.tab line.
constexpr int kAliasField = 1;
constexpr int kNameField = 2;
constexpr int kBirthField = 12;
constexpr int kMiscField = 16;
constexpr int kRestrictionsField = 55;
// ParseSynchronetLine splits no further than this field, so reading a later one means raising this
// as well.
constexpr int kLastFieldRead = kRestrictionsField;

// Offsets and widths in a user.dat record.
constexpr std::size_t kDatAlias = 0, kDatAliasWidth = 25;
constexpr std::size_t kDatName = 25, kDatNameWidth = 25;
constexpr std::size_t kDatBirth = 338, kDatBirthWidth = 8;
// DatField does not check offsets against the record, so offset plus width must stay within its
// 834 bytes; the furthest field here ends at 538 + 8 = 546.
constexpr std::size_t kDatRestrictions = 525, kDatMisc = 538, kDatHexWidth = 8;

constexpr uint32_t kDeleted = 0x01;
constexpr uint32_t kInactive = 0x40;
// G is bit 6 (0x40) and Q bit 16 (0x10000). The guest bit has the same value as kInactive but
// belongs to the restrictions, not to MISC, so the two words must not be swapped.
constexpr uint32_t kGuestFlag = uint32_t{1} << ('G' - 'A');
constexpr uint32_t kNetworkNodeFlag = uint32_t{1} << ('Q' - 'A');

// Borrowed bytes with no NUL at the end, valid only while the record's buffer is.
struct Span {
  const unsigned char* bytes = nullptr;
  std::size_t length = 0;
};

int HexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hexadecimal digits from the start (after blanks and an optional "0x"), up to the first
// other character; 32 bits kept.
uint32_t Hex(Span s) {
  std::size_t i = 0;
  while (i < s.length && (s.bytes[i] == ' ' || s.bytes[i] == '\t')) ++i;
  if (i + 1 < s.length && s.bytes[i] == '0' && (s.bytes[i + 1] | 0x20) == 'x') i += 2;
  uint32_t v = 0;
  // "41" gives 0x41, deleted and inactive at once. An empty field gives 0, so no flag is set; a
  // ninth digit pushes the first one out.
  for (; i < s.length && HexDigit(s.bytes[i]) >= 0; ++i)
    v = v << 4 | static_cast<uint32_t>(HexDigit(s.bytes[i]));
  return v;
}

// Restriction letters, either case, as bits A = 0 to Z = 25.
uint32_t Letters(Span s) {
  uint32_t v = 0;
  for (std::size_t i = 0; i < s.length; ++i) {
    // Clearing bit 0x20 makes "g" (0x67) into "G" (0x47); whatever is then not a letter is passed
    // over.
    const unsigned char c = s.bytes[i] & 0xDF;
    if (c >= 'A' && c <= 'Z') v |= uint32_t{1} << (c - 'A');
  }
  return v;
}

BoardUser MakeUser(uint32_t number, Span alias, Span name, Span birth, uint32_t misc,
                   uint32_t restrictions, const SynchronetOptions& options) {
  BoardUser u;
  u.number = number;
  // A user without a real name is still shown by the alias, even when real names are asked for.
  const Span shown = options.realNames && name.length > 0 ? name : alias;
  u.name = NameText::FromBytes(shown.bytes, shown.length);
  u.birthDateAsRead = Text<40>::FromBytes(birth.bytes, birth.length);
  u.birthDate = SynchronetBirthDate(birth.bytes, birth.length, options.order, options.currentYear);
  // The first match wins: MISC 0x41 counts as deleted, and a guest without a birth date as a
  // guest. The missing date comes last, so it is given as the reason only for accounts that
  // nothing else rules out.
  if (misc & kDeleted)
    u.skip = SkipReason::kDeleted;
  else if (misc & kInactive)
    u.skip = SkipReason::kInactive;
  else if (restrictions & kGuestFlag)
    u.skip = SkipReason::kGuest;
  else if (restrictions & kNetworkNodeFlag)
    u.skip = SkipReason::kNetworkNode;
  else if (u.birthDate == BadDate)
    u.skip = SkipReason::kNoBirthDate;
  return u;
}

// A fixed-width user.dat field, up to its first ETX, CR or LF.
Span DatField(const unsigned char* record, std::size_t offset, std::size_t width) {
  // A field that fills its width has no end mark, so the width ends it: a 25-byte alias is taken
  // whole.
  std::size_t n = 0;
  while (n < width) {
    const unsigned char c = record[offset + n];
    if (c == 3 || c == '\r' || c == '\n') break;
    ++n;
  }
  return {record + offset, n};
}

using Parser = BoardUser (*)(const unsigned char*, uint32_t, const SynchronetOptions&);

Stop ReadRecords(FileRole& platform, const BoardSource& source, BoardUserVisitor& visitor,
                 const BoardSites& sites, std::size_t recordSize, RecordCheck whole, Parser parse) {
  BoardDateOrder order;
  if (Stop s = SynchronetDateOrder(platform, source, kSynchronetMainIni, sites, order)) return s;
  // The visitor learns the order, and where it came from, before the first user arrives.
  visitor.DateOrderUsed(order.order, order.from);
  SynchronetOptions options;
  options.realNames = source.realNames;
  options.order = order.order;
  options.currentYear = source.runYear;

  BoardFile file(platform);
  if (Stop s = Checked(file.Open(source.path), sites.open, FileStep::kOpen, source.path)) return s;
  RecordWalk walk(platform, file, recordSize, whole, kRereads, false, sites);
  return VisitRecords(
      file, walk, false, sites, visitor,
      [&](const unsigned char* record, uint32_t number) { return parse(record, number, options); });
}

}  // namespace

bool SynchronetLineWhole(const unsigned char* line, std::size_t length) {
  // The length is compared first, so the last byte is looked at only in a line of full size.
  return length == kSynchronetLineLength && line[length - 1] == '\n';
}

bool SynchronetDatRecordWhole(const unsigned char* record, std::size_t length) {
  return length == kSynchronetDatRecordLength && record[length - 2] == '\r' &&
         record[length - 1] == '\n';
}

BoardUser ParseSynchronetLine(const unsigned char* line, uint32_t number,
                              const SynchronetOptions& options) {
  // The search ends at byte 999 at the latest, which keeps the closing line feed out of the last
  // field. The line must have its full 1000 bytes.
  std::size_t end = 0;
  while (end < kSynchronetLineLength - 1 && line[end] != 0) ++end;
  Span field[kLastFieldRead + 1];
  std::size_t pos = 0;
  // Fields count from 0, so "x", tab, "Ann", tab, "Ann Lee" puts "Ann" in field 1. When the text
  // runs out, pos stays at end and the remaining fields come out empty.
  for (int i = 0; i <= kLastFieldRead; ++i) {
    std::size_t stop = pos;
    while (stop < end && line[stop] != '\t') ++stop;
    field[i] = {line + pos, stop - pos};
    pos = stop < end ? stop + 1 : end;
  }
  return MakeUser(number, field[kAliasField], field[kNameField], field[kBirthField],
                  Hex(field[kMiscField]), Letters(field[kRestrictionsField]), options);
}

BoardUser ParseSynchronetDatRecord(const unsigned char* record, uint32_t number,
                                   const SynchronetOptions& options) {
  // Restrictions are hexadecimal here but letters in user.tab; "10040" and "GQ" give the same
  // bits.
  return MakeUser(number, DatField(record, kDatAlias, kDatAliasWidth),
                  DatField(record, kDatName, kDatNameWidth),
                  DatField(record, kDatBirth, kDatBirthWidth),
                  Hex(DatField(record, kDatMisc, kDatHexWidth)),
                  Hex(DatField(record, kDatRestrictions, kDatHexWidth)), options);
}

Stop ReadSynchronetUsers(ReadingRole& platform, const BoardSource& source,
                         BoardUserVisitor& visitor) {
  // Size, check and parser belong together: the parser relies on the record having the size given
  // here.
  return ReadRecords(platform, source, visitor, kSynchronetTabSites, kSynchronetLineLength,
                     SynchronetLineWhole, ParseSynchronetLine);
}

Stop ReadSynchronetDatUsers(ReadingRole& platform, const BoardSource& source,
                            BoardUserVisitor& visitor) {
  return ReadRecords(platform, source, visitor, kSynchronetDatSites, kSynchronetDatRecordLength,
                     SynchronetDatRecordWhole, ParseSynchronetDatRecord);
}

}  // namespace zorbelin
