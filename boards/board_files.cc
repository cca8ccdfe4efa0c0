#include "boards/board_files.h"

#include <cstring>

namespace zorbelin {

DosError ReadFullAt(FileRole& platform, FileHandle handle, uint64_t offset, unsigned char* bytes,
                    std::size_t count, std::size_t& got) {
  got = 0;
  while (got < count) {
    std::size_t n = 0;
    if (DosError e = platform.ReadAt(handle, offset + got, bytes + got, count - got, n)) return e;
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
  if (Stop s = Checked(file.Open(path), sites.configOpen, FileStep::kOpen, named)) return s;
  if (Stop s = Checked(ReadFullAt(platform, file.Handle(), 0, bytes, capacity, length),
                       sites.configRead, FileStep::kRead, named))
    return s;
  return Checked(file.Close(), sites.configClose, FileStep::kClose, named);
}

RecordWalk::RecordWalk(FileRole& platform, const BoardFile& file, std::size_t recordSize,
                       RecordCheck check, int rereads, bool locking, const BoardSites& sites)
    : platform_(platform),
      handle_(file.Handle()),
      path_(file.Path()),
      recordSize_(recordSize),
      check_(check),
      rereads_(rereads),
      locking_(locking),
      sites_(sites) {}

Stop RecordWalk::ReadLocked(uint64_t offset, unsigned char* bytes, std::size_t count,
                            std::size_t& got) {
  if (locking_) {
    DosError e = kLockViolation;
    for (int attempt = 0; attempt < kBusyRetries && e == kLockViolation; ++attempt) {
      if (attempt > 0) platform_.Pause();
      e = platform_.LockShared(handle_);
    }
    if (Stop s = Checked(e, sites_.lock, FileStep::kLock, path_)) return s;
  }
  if (Stop s = Checked(ReadFullAt(platform_, handle_, offset, bytes, count, got), sites_.read,
                       FileStep::kRead, path_))
    return s;
  if (locking_) return Checked(platform_.Unlock(handle_), sites_.unlock, FileStep::kUnlock, path_);
  return {};
}

Stop RecordWalk::MayBeWriting(bool& writing) {
  const uint64_t at = offset_ + pos_;
  // Appended since the walk first came to the end: the size is still changing.
  writing = at + recordSize_ > firstEnd_;
  if (writing || pos_ + 2 * recordSize_ <= filled_) return {};
  writing = true;
  if (reachedEnd_) return {};  // the last whole record: the one being appended, maybe
  // The buffer ends with this record; one byte tells whether a whole record follows.
  unsigned char byte = 0;
  std::size_t got = 0;
  if (Stop s = ReadLocked(at + 2 * recordSize_ - 1, &byte, 1, got)) return s;
  writing = got == 0;
  return {};
}

Stop RecordWalk::Next(const unsigned char*& record, std::size_t& length, bool& sound) {
  record = nullptr;
  length = 0;
  sound = false;
  if (done_) return {};
  if (filled_ - pos_ < recordSize_) {
    offset_ += pos_;
    pos_ = filled_ = 0;
    const std::size_t chunk = kBufferSize / recordSize_ * recordSize_;
    if (Stop s = ReadLocked(offset_, buffer_, chunk, filled_)) return s;
    reachedEnd_ = filled_ < chunk;
    if (reachedEnd_ && offset_ + filled_ < firstEnd_) firstEnd_ = offset_ + filled_;
    // A record being appended right now: asked for again before it counts as cut short.
    for (int i = 0; i < rereads_ && filled_ > 0 && filled_ < recordSize_; ++i) {
      platform_.Pause();
      if (Stop s = ReadLocked(offset_, buffer_, recordSize_, filled_)) return s;
    }
    if (filled_ == 0) {
      done_ = true;
      return {};
    }
    if (filled_ < recordSize_) {
      done_ = true;
      record = buffer_;
      length = filled_;
      return {};
    }
  }
  unsigned char* at = buffer_ + pos_;
  sound = check_(at, recordSize_);
  bool writing = false;
  if (!sound && rereads_ > 0) {
    if (Stop s = MayBeWriting(writing)) return s;
  }
  for (int i = 0; i < rereads_ && !sound && writing; ++i) {
    platform_.Pause();
    std::size_t got = 0;
    if (Stop s = ReadLocked(offset_ + pos_, at, recordSize_, got)) return s;
    if (got < recordSize_) {  // the file was cut short meanwhile: this is its end
      done_ = true;
      record = at;
      length = got;
      return {};
    }
    sound = check_(at, recordSize_);
  }
  pos_ += recordSize_;
  record = at;
  length = recordSize_;
  return {};
}

}  // namespace zorbelin
