#include "bulletin/user_database.h"

#include "bulletin/birthday_windows.h"
#include "dosutil/dos_queries.h"
#include "dosutil/file_name.h"
#include "dosutil/record_file.h"

namespace zorbelin {

Stop ReadUserDatabase(Platform& platform, RunState& state) {
  return ReadUserDatabase(platform, state, ZeroTerminatedName(state.UserFileName).CStr());
}

Stop ReadUserDatabase(Platform& platform, RunState& state, const char* path, bool named) {
  const uint8_t mode =
      DosVersion(platform) >= kSharingDosVersion ? kOpenReadDenyNone : kOpenReadCompatibility;
  RecordFileReader<kUserRecordSize, kRecordsReadAhead> file(platform);
  if (Stop s = Checked(file.Open(path, mode), site::kUserFileOpen)) return s;

  // Each record is tested where it lies in the read-ahead buffer.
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
    BirthdayTest(state, UserRecordView(record));
    // The records behind it in the read-ahead buffer: for each of them the end test and the
    // read would answer at once, without the host, so they are taken together.
    std::size_t buffered = 0;
    file.TakeBuffered(record, buffered);
    for (std::size_t i = 0; i < buffered; ++i)
      BirthdayTest(state, UserRecordView(record + i * kUserRecordSize));
  }
  return Checked(file.Close(), site::kUserFileClose);
}

}  // namespace zorbelin
