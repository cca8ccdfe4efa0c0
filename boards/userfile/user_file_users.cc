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
  if (Stop s = Checked(file.Open(path, mode), site::kUserFileOpen, FileStep::kOpen, path)) return s;

  // Each record is handed on where it lies in the read-ahead buffer.
  const unsigned char* record = nullptr;
  bool atEnd = false;
  if (Stop s = Checked(file.AtEnd(atEnd), site::kUserFileEndTest0, FileStep::kRead, path)) return s;
  if (named && atEnd) return Checked(kInvalidFormat, site::kUserFileFormat, FileStep::kRead, path);
  if (!atEnd) {
    // Record 0 belongs to the board, not to a user.
    const DosError e = file.Next(record);
    if (named && e == kShortRead)
      return Checked(kInvalidFormat, site::kUserFileFormat, FileStep::kRead, path);
    if (Stop s = Checked(e, site::kUserFileReadRecord0, FileStep::kRead, path)) return s;
  }
  // The stop is made only on a failure, so that the walk's loop carries none.
  for (;;) {
    if (const DosError e = file.AtEnd(atEnd))
      return Checked(e, site::kUserFileEndTest, FileStep::kRead, path);
    if (atEnd) break;
    if (const DosError e = file.Next(record))
      return Checked(e, site::kUserFileReadRecord, FileStep::kRead, path);
    // The records behind it in the read-ahead buffer: for each of them the end test and the
    // read would answer at once, without the host, so they are handed on together with it.
    const unsigned char* buffered = nullptr;
    std::size_t count = 0;
    file.TakeBuffered(buffered, count);
    visitor.Visit(record, 1 + count);
  }
  return Checked(file.Close(), site::kUserFileClose, FileStep::kClose, path);
}

}  // namespace zorbelin
