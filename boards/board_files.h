// What every reader of a board's files does alike: opening them shared, reading a range of
// bytes at an offset, finding a file that lives beside the user database, and walking a file
// of fixed-size records while the board may be writing it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "boards/board_user.h"
#include "dosutil/platform.h"
#include "stop/op_sites.h"
#include "stop/stop.h"

namespace zorbelin {

// Attempts, a pause (about a millisecond) apart, before a held lock fails.
inline constexpr int kBusyRetries = 1000;

// Reads up to count bytes at offset, going on after short reads until count bytes or the end.
[[nodiscard]] DosError ReadFullAt(FileRole& platform, FileHandle handle, uint64_t offset,
                                  unsigned char* bytes, std::size_t count, std::size_t& got);

// The path of a file near the user database: the database's own directory, then `up` times
// "..", then name. False when the result does not fit.
[[nodiscard]] bool PathBeside(const char* database, int up, const char* name,
                              char (&out)[kMaxPathLength]);

// A file the board keeps beside its user database, found from the database's path: up levels
// above its directory, then name. name is null for a format that keeps none.
struct ConfigBeside {
  int up = 0;
  const char* name = nullptr;
};

// The board's configuration the reader of database takes its settings from: found (where
// --board found it) when not empty, else config's file beside the database. False when there
// is none: config names no file, or its path does not fit.
[[nodiscard]] bool ConfigPathOf(const char* database, const char* found, const ConfigBeside& config,
                                char (&out)[kMaxPathLength]);

// Reads the start of a board's own configuration file (Synchronet main.ini, WWIV config.json):
// at most capacity bytes, the rest left unread. A stop names named, the same path kept where it
// outlives the stop (nullptr where it is not).
[[nodiscard]] Stop ReadBoardConfig(FileRole& platform, const char* path, const char* named,
                                   unsigned char* bytes, std::size_t capacity, std::size_t& length,
                                   const BoardSites& sites);

// A file that is closed when its holder goes out of scope, unless Close was called.
class BoardFile {
 public:
  explicit BoardFile(FileRole& files) : platform(files) {}
  BoardFile(const BoardFile&) = delete;
  BoardFile& operator=(const BoardFile&) = delete;
  ~BoardFile() {
    if (handle != kNoFile) (void)platform.Close(handle);
  }
  // Opens a board's file for reading only, shared; name must outlive the file's stops.
  [[nodiscard]] DosError Open(const char* name) {
    path = name;
    return platform.OpenRead(name, kOpenReadDenyNone, handle);
  }
  [[nodiscard]] DosError Close() {
    const FileHandle h = handle;
    handle = kNoFile;
    return platform.Close(h);
  }
  [[nodiscard]] FileHandle Handle() const { return handle; }
  // The path opened, which its stops name.
  [[nodiscard]] const char* Path() const { return path; }

 private:
  FileRole& platform;
  FileHandle handle = kNoFile;
  const char* path = nullptr;
};

// Tells whether a whole record is sound as the format defines it.
using RecordCheck = bool (*)(const unsigned char* record, std::size_t size);

// Walks a file of fixed-size records from its start, reading many at a time by offset into
// its own buffer. A record that fails the check where the board may be writing is read again
// alone, a pause apart, up to `rereads` times, so that one written at this moment is seen
// whole: the last whole record of the file (the one being appended), and any record past the
// end the walk first came to (appended while it read). A damaged record with whole records
// after it costs no pause, so a file of damaged records is read about as fast as a sound one.
// A partial record at the end is asked for again the same way. With locking, every read holds
// a shared lock on the file for just that read.
class RecordWalk {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  RecordWalk(FileRole& platform, const BoardFile& file, std::size_t recordSize, RecordCheck check,
             int rereads, bool locking, const BoardSites& sites);

  // The next record: length is the record size for a whole record, less for a partial one
  // at the end (the last one handed out), 0 at the end. sound is the check's verdict.
  [[nodiscard]] Stop Next(const unsigned char*& record, std::size_t& length, bool& sound);
  [[nodiscard]] std::size_t RecordSize() const { return recordSize; }

 private:
  [[nodiscard]] Stop ReadLocked(uint64_t offset, unsigned char* bytes, std::size_t count,
                                std::size_t& got);
  // Whether the board may be writing the damaged record at pos (see the class comment).
  [[nodiscard]] Stop MayBeWriting(bool& writing);

  FileRole& platform;
  FileHandle handle;
  const char* path;  // the file's, which its stops name
  std::size_t recordSize;
  RecordCheck check;
  int rereads;
  bool locking;
  const BoardSites& sites;
  uint64_t offset = 0;  // file offset of buffer[0]
  std::size_t pos = 0;
  std::size_t filled = 0;
  bool done = false;
  bool reachedEnd = false;         // the last fill stopped at the file's end
  uint64_t firstEnd = UINT64_MAX;  // where the walk first found the end
  unsigned char buffer[kBufferSize];
};

// Walks every record of an open board file and hands each to the visitor: a sound one as
// parse(record, number) makes it, a damaged one as a user skipped for that. Users are numbered
// from 1, or from 0 when the first record belongs to no user (it is then passed over). Closes
// the file; one whose every record is damaged is not of the format (kInvalidFormat).
template <typename Parse>
[[nodiscard]] Stop VisitRecords(BoardFile& file, RecordWalk& walk, bool firstIsNoUser,
                                const BoardSites& sites, BoardUserVisitor& visitor, Parse parse) {
  uint32_t records = 0, damaged = 0, whole = 0;
  for (uint32_t index = 0;; ++index) {
    const unsigned char* record = nullptr;
    std::size_t length = 0;
    bool sound = false;
    if (Stop s = walk.Next(record, length, sound)) return s;
    if (length == 0) break;
    if (length == walk.RecordSize()) ++whole;
    if (firstIsNoUser && index == 0) continue;
    ++records;
    const uint32_t number = firstIsNoUser ? index : index + 1;
    if (sound) {
      visitor.Visit(parse(record, number));
    } else {
      ++damaged;
      BoardUser u;
      u.number = number;
      u.skip = SkipReason::kDamaged;
      visitor.Visit(u);
    }
  }
  if (Stop s = Checked(file.Close(), sites.close, FileStep::kClose, file.Path())) return s;
  // Not one record of the format (an empty file, one shorter than a record) or nothing but
  // damage: the file named is not of that format.
  const bool foreign = whole == 0 || (records > 0 && damaged == records);
  return Checked(foreign ? kInvalidFormat : kNoError, sites.format, FileStep::kRead, file.Path());
}

}  // namespace zorbelin
