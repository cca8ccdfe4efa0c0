#include "bulletin/user_database.h"

#include "bulletin/birthday_windows.h"
#include "dosutil/file_exists.h"
#include "dosutil/file_name.h"
#include "dosutil/record_file.h"

namespace zorbelin {

Stop ReadUserDatabase(Platform& platform, RunState& state) {
  return ReadUserDatabase(platform, state, ZeroTerminatedName(state.UserFileName).CStr());
}

Stop ReadUserDatabase(Platform& platform, RunState& state, const char* path) {
  const uint8_t mode =
      DosVersion(platform) >= kSharingDosVersion ? kOpenReadDenyNone : kOpenReadCompatibility;
  RecordFileReader<kUserRecordSize, kRecordsReadAhead> file(platform);
  if (Stop s = Checked(file.Open(path, mode), site::kUserFileOpen)) return s;

  bool atEnd = false;
  if (Stop s = Checked(file.AtEnd(atEnd), site::kUserFileEndTest0)) return s;
  if (!atEnd) {
    // Record 0 belongs to the board, not to a user.
    if (Stop s = Checked(file.Read(state.Record.bytes), site::kUserFileReadRecord0)) return s;
  }
  for (;;) {
    if (Stop s = Checked(file.AtEnd(atEnd), site::kUserFileEndTest)) return s;
    if (atEnd) break;
    if (Stop s = Checked(file.Read(state.Record.bytes), site::kUserFileReadRecord)) return s;
    BirthdayTest(state, state.Record);
  }
  return Checked(file.Close(), site::kUserFileClose);
}

}  // namespace zorbelin
