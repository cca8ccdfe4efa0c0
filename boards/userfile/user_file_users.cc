#include "boards/userfile/user_file_users.h"

#include "dosutil/dos_queries.h"
#include "dosutil/reading_role.h"
#include "dosutil/record_file.h"

namespace zorbelin {

Stop ReadUserFileRecords(ReadingRole& platform, const char* path, UserRecordVisitor& visitor,
                         bool named) {
  const uint8_t mode =
      DosVersion(platform) >= kSharingDosVersion ? kOpenReadDenyNone : kOpenReadCompatibility;
  RecordFileReader<kUserRecordSize, kRecordsReadAhead> file(platform);
  if (Stop s = Checked(file.Open(path, mode), site::kUserFileOpen)) return s;

  // Each record is handed on where it lies in the read-ahead buffer.
  const unsigned char* record = nullptr;
  bool atEnd = false;
  if (Stop s = Checked(file.AtEnd(atEnd), site::kUserFileEndTest0)) return s;
  if (named && atEnd) return Checked(kInvalidFormat, site::kUserFileFormat);
  if (!atEnd) {
    // Record 0 belongs to the board, not to a user.
    const DosError e = file.Next(record);
    if (named && e == kShortRead) return Checked(kInvalidFormat, site::kUserFileFormat);
    if (Stop s = Checked(e, site::kUserFileReadRecord0)) return s;
  }
  for (;;) {
    if (Stop s = Checked(file.AtEnd(atEnd), site::kUserFileEndTest)) return s;
    if (atEnd) break;
    if (Stop s = Checked(file.Next(record), site::kUserFileReadRecord)) return s;
    // The records behind it in the read-ahead buffer: for each of them the end test and the
    // read would answer at once, without the host, so they are handed on together with it.
    const unsigned char* buffered = nullptr;
    std::size_t count = 0;
    file.TakeBuffered(buffered, count);
    visitor.Visit(record, 1 + count);
  }
  return Checked(file.Close(), site::kUserFileClose);
}

}  // namespace zorbelin
