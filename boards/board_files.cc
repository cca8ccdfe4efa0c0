/*
 * Reads board files through the platform's handle calls, builds paths beside a user database, and
 * steps through a file of fixed-size records that may grow meanwhile. RecordWalk::Next fills the
 * walk's buffer through ReadLocked, which takes a shared lock where asked and reads with
 * ReadFullAt. When a record fails its check, MayBeWriting decides whether reading it again is
 * worth the pause. The calls share offset, pos and filled: offset + pos is the file position of
 * the next record. A caller goes on calling Next until length is 0 or a Stop comes back.
 */
#include "boards/board_files.h"

#include <cstring>

namespace zorbelin {

DosError ReadFullAt(FileRole& platform, FileHandle handle, uint64_t offset, unsigned char* bytes,
                    std::size_t count, std::size_t& got) {
  got = 0;
  while (got < count) {
    std::size_t n = 0;
    if (DosError e = platform.ReadAt(handle, offset + got, bytes + got, count - got, n)) return e;
    // No bytes and no error is the end of the file. The caller learns of it from got < count, not
    // from an error.
    if (n == 0) break;
    got += n;
  }
  return kNoError;
}

bool PathBeside(const char* database, int up, const char* name, char (&out)[kMaxPathLength]) {
  std::size_t dir = 0;  // length of the directory part, its separator included
  for (std::size_t i = 0; database[i] != '\0'; ++i) {
    if (database[i] == '/' || database[i] == '\\') dir = i + 1;
  }
  // For "data/user/user.tab", up 2 and "ctrl/main.ini", dir is 10 and need is 10 + 6 + 13 = 29,
  // giving "data/user/../../ctrl/main.ini". The terminator is not in need, hence >= below. A path
  // without a separator has dir 0.
  const std::size_t need = dir + static_cast<std::size_t>(up) * 3 + std::strlen(name);
  if (need >= kMaxPathLength) return false;
  std::memcpy(out, database, dir);
  std::size_t at = dir;
  for (int i = 0; i < up; ++i) {
    std::memcpy(out + at, "../", 3);
    at += 3;
  }
  std::strcpy(out + at, name);
  return true;
}

bool ConfigPathOf(const char* database, const char* found, const ConfigBeside& config,
                  char (&out)[kMaxPathLength]) {
  if (found[0] != '\0') {
    std::strcpy(out, found);
    return true;
  }
  return config.name != nullptr && PathBeside(database, config.up, config.name, out);
}

Stop ReadBoardConfig(FileRole& platform, const char* path, const char* named, unsigned char* bytes,
                     std::size_t capacity, std::size_t& length, const BoardSites& sites) {
  length = 0;
  BoardFile file(platform);
  // An early return leaves the closing to BoardFile's destructor. The success path closes
  // explicitly, so that a failed close is reported too.
  if (Stop s = Checked(file.Open(path), sites.configOpen, FileStep::kOpen, named)) return s;
  if (Stop s = Checked(ReadFullAt(platform, file.Handle(), 0, bytes, capacity, length),
                       sites.configRead, FileStep::kRead, named))
    return s;
  return Checked(file.Close(), sites.configClose, FileStep::kClose, named);
}

// The handle is copied here, so file must already be open and stay open for the whole walk.
RecordWalk::RecordWalk(FileRole& files, const BoardFile& file, std::size_t recordBytes,
                       RecordCheck recordCheck, int rereadLimit, bool withLocks,
                       const BoardSites& boardSites)
    : platform(files),
      handle(file.Handle()),
      path(file.Path()),
      recordSize(recordBytes),
      check(recordCheck),
      rereads(rereadLimit),
      locking(withLocks),
      sites(boardSites) {}

Stop RecordWalk::ReadLocked(uint64_t from, unsigned char* bytes, std::size_t count,
                            std::size_t& got) {
  if (locking) {
    // Starting as a violation lets the first attempt run. Any other result, success or error, ends
    // the loop at once.
    DosError e = kLockViolation;
    for (int attempt = 0; attempt < kBusyRetries && e == kLockViolation; ++attempt) {
      if (attempt > 0) platform.Pause();
      e = platform.LockShared(handle);
    }
    if (Stop s = Checked(e, sites.lock, FileStep::kLock, path)) return s;
  }
  if (Stop s = Checked(ReadFullAt(platform, handle, from, bytes, count, got), sites.read,
                       FileStep::kRead, path))
    return s;
  if (locking) return Checked(platform.Unlock(handle), sites.unlock, FileStep::kUnlock, path);
  return {};
}

Stop RecordWalk::MayBeWriting(bool& writing) {
  const uint64_t at = offset + pos;
  // Appended since the walk first came to the end: the size is still changing.
  writing = at + recordSize > firstEnd;
  if (writing || pos + 2 * recordSize <= filled) return {};
  writing = true;
  if (reachedEnd) return {};  // the last whole record: the one being appended, maybe
  // The buffer ends with this record; one byte tells whether a whole record follows.
  unsigned char byte = 0;
  std::size_t got = 0;
  // This is the last byte of the following record: for a record of 100 bytes at 500 it is byte
  // 699. Getting it proves that 600 to 699 exist, so the damaged record is not the last.
  if (Stop s = ReadLocked(at + 2 * recordSize - 1, &byte, 1, got)) return s;
  writing = got == 0;
  return {};
}

Stop RecordWalk::Next(const unsigned char*& record, std::size_t& length, bool& sound) {
  record = nullptr;
  length = 0;
  sound = false;
  if (done) return {};
  if (filled - pos < recordSize) {
    offset += pos;
    pos = filled = 0;
    // Rounded down to whole records: a size of 1000 gives 65000. The size must be from 1 to
    // kBufferSize, as a larger one makes chunk 0 and ends the walk at once.
    const std::size_t chunk = kBufferSize / recordSize * recordSize;
    if (Stop s = ReadLocked(offset, buffer, chunk, filled)) return s;
    reachedEnd = filled < chunk;
    if (reachedEnd && offset + filled < firstEnd) firstEnd = offset + filled;
    // A record being appended right now: asked for again before it counts as cut short.
    for (int i = 0; i < rereads && filled > 0 && filled < recordSize; ++i) {
      platform.Pause();
      if (Stop s = ReadLocked(offset, buffer, recordSize, filled)) return s;
    }
    if (filled == 0) {
      done = true;
      return {};
    }
    if (filled < recordSize) {
      done = true;
      record = buffer;
      length = filled;
      return {};
    }
  }
  // The record handed out lies in the buffer, so it is good only until the next call.
  unsigned char* at = buffer + pos;
  sound = check(at, recordSize);
  bool writing = false;
  if (!sound && rereads > 0) {
    if (Stop s = MayBeWriting(writing)) return s;
  }
  for (int i = 0; i < rereads && !sound && writing; ++i) {
    platform.Pause();
    std::size_t got = 0;
    if (Stop s = ReadLocked(offset + pos, at, recordSize, got)) return s;
    if (got < recordSize) {  // the file was cut short meanwhile: this is its end
      done = true;
      record = at;
      length = got;
      return {};
    }
    sound = check(at, recordSize);
  }
  // A record still damaged after its rereads is passed as well, so it cannot hold up the walk.
  pos += recordSize;
  record = at;
  length = recordSize;
  return {};
}

}  // namespace zorbelin
