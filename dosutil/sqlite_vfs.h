// The way SQLite reaches the files of a board's database while Zorbelin reads it: the host's
// own SQLite file layer, wrapped so that nothing beside the database is ever created, written,
// deleted or truncated, whatever state the board left its files in.
//
// SQLite keeps a WAL database's recent commits in DB-wal and its readers' shared index in
// DB-shm, named after the real database (the end of any chain of links, as SQLite itself
// resolves the name). A reader of its own accord would create both when they are missing, and
// rebuild a stale DB-shm in place. Here every file is opened read-only and never created; the
// shared index is used only where DB-shm exists and then read-only (the URI parameter
// readonly_shm, which joins a running board as one more reader and sees its last commits);
// where DB-shm is missing (the board stopped uncleanly, or a restore brought back DB-wal alone)
// the index is built in this process's memory from DB-wal, SQLite's own way of reading a WAL
// whose shared index cannot be trusted; where DB-wal is missing, or its header is damaged
// (SQLite's own recovery ignores such a WAL), it stands in as an empty file and the database is
// read as it stands. Every file is opened in one step with the look at what it is
// (dosutil/sqlite_open.h): what is no regular file is never read, and a FIFO's open never
// waits. Temporary files (a sort too large for memory) go where SQLite puts them, in the
// temporary directory, removed as soon as they are made; together they may hold a bound of
// their own and twice the bytes the database holds, past which a write fails as past the
// memory limit.
#pragma once

#include <sqlite3.h>

#include <cstdint>

#include "dosutil/sqlite_open.h"

namespace zorbelin {

class FileRole;

// One registration for the length of one read; the object owns all the state its files
// share, and unregisters itself when it goes. Where the host's SQLite layer cannot take the
// open that looks as it opens (Windows), host is asked what a name holds before SQLite opens it.
// Needs the SQLite library loaded (LoadSqlite).
class SqliteReadOnlyVfs {
 public:
  // temporaryBytes: the temporary files' bound, before twice the database's bytes are added.
  SqliteReadOnlyVfs(FileRole& host, int64_t temporaryBytes);
  SqliteReadOnlyVfs(const SqliteReadOnlyVfs&) = delete;
  SqliteReadOnlyVfs& operator=(const SqliteReadOnlyVfs&) = delete;
  ~SqliteReadOnlyVfs();

  // The name to open the database with; nullptr when the host has no SQLite file layer.
  [[nodiscard]] const char* Name() const { return registered ? name : nullptr; }
  // The bytes the database and its DB-wal hold on their disk (a sparse file's holes left out),
  // as they were when SQLite opened them.
  [[nodiscard]] int64_t BytesOpened() const { return shared.bytesOpened; }

  // What the files opened through this VFS share.
  struct Shared {
    sqlite3_vfs* real = nullptr;  // the host's own
    FileRole* host = nullptr;
    int64_t bytesOpened = 0;
    bool walOpened = false;          // DB-wal was there and is open
    bool lookFirst = true;           // the host's opens do not look as they open
    const char* database = nullptr;  // the database's full name, once open
    int64_t temporaryBase = 0;       // the temporary files' bound, less the database's part
    int64_t temporaryBytes = 0;      // what they hold now
  };

 private:
  SqliteRegularOpens opens;
  Shared shared;
  sqlite3_vfs vfs{};
  char name[40] = {};
  bool registered = false;
};

}  // namespace zorbelin
