// ENiGMA½ user databases for tests, made through SQLite with the board's own table
// definitions (core/database.js), and a host whose opens are the real file system's.
#pragma once

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board_file_builder.h"
#include "boards/board_user.h"
#include "dosutil/error_map-posix.h"
#include "memory_platform.h"
#include "scoped_time_zone.h"
#include "scratch_directory.h"

namespace zorbelin::testing {

// The board's tables, as core/database.js creates them.
inline constexpr char kEnigmaUserSchema[] = R"(
  CREATE TABLE IF NOT EXISTS user (
      id          INTEGER PRIMARY KEY,
      user_name   VARCHAR NOT NULL,
      UNIQUE(user_name)
  );
  CREATE TABLE IF NOT EXISTS user_property (
      user_id     INTEGER NOT NULL,
      prop_name   VARCHAR NOT NULL,
      prop_value  VARCHAR,
      UNIQUE(user_id, prop_name),
      FOREIGN KEY(user_id) REFERENCES user(id) ON DELETE CASCADE
  );
  CREATE INDEX IF NOT EXISTS user_property_id_and_name_index0
      ON user_property (user_id, prop_name);
)";

// One user as the test writes it; an empty optional is a property that is not there.
struct EnigmaTestUser {
  std::string name;
  std::optional<std::string> status = "2";
  std::optional<std::string> birthdate;
  std::optional<std::string> created;
  std::optional<std::string> realName;
};

inline void Exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << (message ? message : "?");
    sqlite3_free(message);
  }
}

inline void InsertUser(sqlite3* db, sqlite3_int64 id, const EnigmaTestUser& u) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO user (id, user_name) VALUES (?, ?)", -1, &s, nullptr);
  sqlite3_bind_int64(s, 1, id);
  sqlite3_bind_text(s, 2, u.name.data(), static_cast<int>(u.name.size()), SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db);
  sqlite3_finalize(s);
  const std::pair<const char*, const std::optional<std::string>*> props[] = {
      {"account_status", &u.status},
      {"birthdate", &u.birthdate},
      {"account_created", &u.created},
      {"real_name", &u.realName},
  };
  for (const auto& [prop, value] : props) {
    if (!value->has_value()) continue;
    sqlite3_prepare_v2(db, "INSERT INTO user_property VALUES (?, ?, ?)", -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, id);
    sqlite3_bind_text(s, 2, prop, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 3, (*value)->data(), static_cast<int>((*value)->size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(s);
  }
}

// Writes a database of these users, ids 1, 2, ...; journal is "wal" or "delete".
inline void MakeEnigmaDb(const std::string& path, const std::vector<EnigmaTestUser>& users,
                         const char* journal = "wal") {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  Exec(db, std::string("PRAGMA journal_mode = ") + journal);
  Exec(db, kEnigmaUserSchema);
  Exec(db, "BEGIN");
  sqlite3_int64 id = 0;
  for (const EnigmaTestUser& u : users) InsertUser(db, ++id, u);
  Exec(db, "COMMIT");
  sqlite3_close(db);
}

// A scratch directory whose files are named by their paths as text.
class TempDir {
 public:
  [[nodiscard]] std::string Path(const std::string& name) const {
    return (dir.Path() / name).string();
  }

 private:
  ScratchDirectory dir;
};

// The in-memory host, but an absolute name is opened for reading and closed in the real file
// system, the way the POSIX host does it, and instants are dated in the real local time zone.
class RealFilesPlatform : public MemoryPlatform {
 public:
  DosError OpenRead(const char* name, uint8_t mode, FileHandle& handle) override {
    if (name[0] != '/') return MemoryPlatform::OpenRead(name, mode, handle);
    // Never waiting on a FIFO, and what is no regular file counts as missing.
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return DosErrorFromErrno(errno, name, IoContext::kOther);
    struct stat st {};
    if (fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
      ::close(fd);
      return S_ISDIR(st.st_mode) ? DosErrorFromErrno(EISDIR, name, IoContext::kOther)
                                 : kFileNotFound;
    }
    (void)fcntl(fd, F_SETFL, 0);
    handle = fd;
    real.insert(fd);
    return kNoError;
  }
  DosError Close(FileHandle handle) override {
    if (real.erase(handle) == 0) return MemoryPlatform::Close(handle);
    return ::close(handle) == 0 ? kNoError : DosErrorFromErrno(errno, nullptr, IoContext::kOther);
  }
  DosError ReadAt(FileHandle handle, uint64_t offset, unsigned char* bytes, std::size_t count,
                  std::size_t& got) override {
    if (real.count(handle) == 0) return MemoryPlatform::ReadAt(handle, offset, bytes, count, got);
    const ssize_t n = ::pread(handle, bytes, count, static_cast<off_t>(offset));
    if (n < 0) return DosErrorFromErrno(errno, nullptr, IoContext::kRead);
    got = static_cast<std::size_t>(n);
    return kNoError;
  }
  // The real host's local time, in the zone that ScopedTimeZone sets.
  bool LocalDateOfInstant(int64_t secondsSince1970, SystemDate& local) override {
    return HostFilePlatform().LocalDateOfInstant(secondsSince1970, local);
  }
  bool QueryFileAttributes(const char* name, uint16_t& attributes) override {
    if (name[0] != '/') return MemoryPlatform::QueryFileAttributes(name, attributes);
    struct stat st {};
    if (stat(name, &st) != 0) return false;
    attributes = S_ISDIR(st.st_mode)   ? kAttrDirectory
                 : S_ISREG(st.st_mode) ? kAttrArchive
                                       : kAttrDevice;
    return true;
  }
  [[nodiscard]] std::size_t OpenRealFiles() const { return real.size(); }

 private:
  std::set<FileHandle> real;
};

class CollectUsers : public BoardUserVisitor {
 public:
  void Visit(const BoardUser& user) override { users.push_back(user); }
  std::vector<BoardUser> users;
};

inline BoardSource EnigmaSource(const std::string& path, bool realNames = false) {
  BoardSource s;
  s.format = BoardFormat::kEnigma;
  std::snprintf(s.path, sizeof s.path, "%s", path.c_str());
  s.realNames = realNames;
  return s;
}

inline std::string NameOf(const BoardUser& u) { return std::string(u.name.View()); }

}  // namespace zorbelin::testing
