// SQLite's own opens of a board's database and of the files beside it, made so that the look at
// what a name holds and its open are one step: a FIFO (or a device) put in a file's place between
// a look and SQLite's open would keep that open waiting for a writer for good.
#pragma once

#include <sqlite3.h>

#include <cstdint>

namespace zorbelin {

// While installed, every file the host's own SQLite file layer opens is opened without waiting,
// looked at through the descriptor just opened, and refused (the open fails, as for a name that
// cannot be opened) unless it is a regular file; its reads then block as SQLite expects. One
// installation at a time, for the length of one read.
class SqliteRegularOpens {
 public:
  SqliteRegularOpens() = default;
  SqliteRegularOpens(const SqliteRegularOpens&) = delete;
  SqliteRegularOpens& operator=(const SqliteRegularOpens&) = delete;
  ~SqliteRegularOpens();

  // Takes over the opens of real, the host's own layer; false where that layer takes no such open
  // (then each name is to be looked at before SQLite opens it).
  [[nodiscard]] bool Install(sqlite3_vfs* real);

  // The bytes the file opened last through the layer holds on its disk (its blocks, at most its
  // length: a sparse file's holes do not count), once; -1 when no file was opened since the last
  // call, or the host cannot say.
  [[nodiscard]] static int64_t TakeBytesHeld();

 private:
  sqlite3_vfs* real = nullptr;
  sqlite3_syscall_ptr previous = nullptr;
};

}  // namespace zorbelin
