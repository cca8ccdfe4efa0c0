// A file of fixed-size records, read from start to end. The file is at its end when no byte
// is left at the current position; a read delivers one whole record or fails with kShortRead.
//
// Records are fetched from the host many at a time, by offset, into a read-ahead buffer held
// by the reader (its size a whole number of records), and handed out where they lie, one by
// one or all that the buffer holds at once. The end test asks the host for more only when the
// buffer is used up, so a file that grows while it is read is read on, and one that shrinks
// ends where the host says it ends.
#pragma once

#include <cstddef>
#include <cstring>

#include "dosutil/dos_error.h"
#include "dosutil/file_role.h"

namespace zorbelin {

inline constexpr int kPartialRecordRetries = 3;

template <std::size_t kRecordSize, std::size_t kRecordsAhead>
class RecordFileReader {
  static_assert(kRecordSize > 0 && kRecordsAhead > 0);

 public:
  explicit RecordFileReader(FileRole& files) : platform(files) {}
  RecordFileReader(const RecordFileReader&) = delete;
  RecordFileReader& operator=(const RecordFileReader&) = delete;
  ~RecordFileReader() {
    if (handle != kNoFile) (void)platform.Close(handle);
  }

  // Opens an existing file for reading only, with a DOS open-mode byte.
  [[nodiscard]] DosError Open(const char* name, uint8_t mode) {
    pos = filled = 0;
    offset = 0;
    return platform.OpenRead(name, mode, handle);
  }

  // atEnd is true when no byte is left to read.
  [[nodiscard]] DosError AtEnd(bool& atEnd) {
    if (pos == filled) {
      if (DosError e = Fill()) return e;
    }
    atEnd = pos == filled;
    return kNoError;
  }

  // Points record at the next whole record where it lies in the read-ahead buffer, valid
  // until the next call of AtEnd, Next or TakeBuffered; kShortRead when fewer bytes than a
  // record remain. A partial record at the end is asked for again a few times, a pause apart,
  // first: a record that another program is appending at this moment is seen whole, not as an
  // error.
  [[nodiscard]] DosError Next(const unsigned char*& record) {
    int retries = 0;
    while (filled - pos < kRecordSize) {
      const std::size_t before = filled - pos;
      if (DosError e = Fill()) return e;
      if (filled - pos == before) {
        if (retries++ == kPartialRecordRetries) return kShortRead;
        platform.Pause();
      }
    }
    record = buffer + pos;
    pos += kRecordSize;
    return kNoError;
  }

  // The whole records already in the read-ahead buffer, count of them from first (0 when
  // none), taken at once without asking the host: what Next would hand out one by one before
  // it next has to read. Valid until the next call of AtEnd, Next or TakeBuffered.
  void TakeBuffered(const unsigned char*& first, std::size_t& count) {
    first = buffer + pos;
    count = (filled - pos) / kRecordSize;
    pos += count * kRecordSize;
  }

  [[nodiscard]] DosError Close() {
    const FileHandle h = handle;
    handle = kNoFile;
    return platform.Close(h);
  }

 private:
  // Moves what is left to the front of the buffer and reads more behind it.
  [[nodiscard]] DosError Fill() {
    const std::size_t left = filled - pos;
    std::memmove(buffer, buffer + pos, left);
    pos = 0;
    filled = left;
    std::size_t got = 0;
    if (DosError e = platform.ReadAt(handle, offset, buffer + left, sizeof buffer - left, got))
      return e;
    filled += got;
    offset += got;
    return kNoError;
  }

  FileRole& platform;
  FileHandle handle = kNoFile;
  uint64_t offset = 0;  // of the first byte not yet read from the file
  std::size_t pos = 0;
  std::size_t filled = 0;
  unsigned char buffer[kRecordSize * kRecordsAhead];
};

}  // namespace zorbelin
