#include "boards/enigma/enigma_users.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "boards/enigma/enigma_timestamp.h"
#include "dosutil/sqlite_library.h"
#include "dosutil/sqlite_vfs.h"
#include "textutil/cp437.h"

namespace zorbelin {

namespace {

// One row per user, in the order of their ids, with the four properties read. The users and
// their properties are read in one pass each and brought together by one sort, so that the
// work grows with the database whatever indexes it has or lacks.
constexpr char kUserQuery[] =
    "SELECT id, max(user_name), max(account_status), max(birthdate), max(account_created),"
    " max(real_name) FROM ("
    "  SELECT id, 1 AS is_user, user_name, NULL AS account_status, NULL AS birthdate,"
    "   NULL AS account_created, NULL AS real_name FROM main.user"
    "  UNION ALL"
    "  SELECT user_id, 0, NULL,"
    "   CASE prop_name WHEN 'account_status' THEN prop_value END,"
    "   CASE prop_name WHEN 'birthdate' THEN prop_value END,"
    "   CASE prop_name WHEN 'account_created' THEN prop_value END,"
    "   CASE prop_name WHEN 'real_name' THEN prop_value END"
    "  FROM main.user_property"
    "  WHERE prop_name IN ('account_status', 'birthdate', 'account_created', 'real_name'))"
    " GROUP BY id HAVING max(is_user) = 1 ORDER BY id";

enum Column : int { kId, kUserName, kAccountStatus, kBirthDate, kAccountCreated, kRealName };

constexpr int kActiveStatus = 2;

// The DOS code for an SQLite result.
DosError DosErrorFromSqlite(int result) {
  // A running board's shared index caught being rebuilt, or a rollback journal that only a
  // writer may play back (a board stopped in the middle of a write): busy, until the board
  // has its database open again.
  if (result == SQLITE_READONLY_RECOVERY || result == SQLITE_READONLY_CANTINIT ||
      result == SQLITE_READONLY_ROLLBACK)
    return kSharingViolation;
  switch (result & 0xFF) {
    case SQLITE_OK:
      return kNoError;
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // no such table or column: not the board's user database
    case SQLITE_MISMATCH:
      return kInvalidFormat;
    case SQLITE_CORRUPT:
    case SQLITE_TOOBIG:
    case SQLITE_INTERRUPT:  // past the time limit
    case SQLITE_NOMEM:      // past the memory limit
      return kInvalidData;
    case SQLITE_BUSY:
    case SQLITE_PROTOCOL:
      return kSharingViolation;
    case SQLITE_LOCKED:
      return kLockViolation;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
      return kAccessDenied;
    case SQLITE_NOTFOUND:
      return kFileNotFound;
    case SQLITE_FULL:
      return kDiskFull;
    case SQLITE_IOERR:
      return kReadFault;
    default:
      return kGeneralFailure;
  }
}

// The connection and its one statement, released on every way out.
class Connection {
 public:
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    Sqlite().finalize(statement);
    Sqlite().close(db);
  }
  // The stop for the failure just reported by the connection, a read of the database; never an
  // empty one.
  [[nodiscard]] Stop Failure(OpSite site) const {
    const DosError code =
        db == nullptr ? kGeneralFailure : DosErrorFromSqlite(Sqlite().extended_errcode(db));
    return Checked(code == kNoError ? kGeneralFailure : code, site, FileStep::kRead, path);
  }
  // Finalizes the statement and closes, reporting the close's outcome.
  [[nodiscard]] DosError Close() {
    Sqlite().finalize(statement);
    statement = nullptr;
    const int result = Sqlite().close(db);
    if (result == SQLITE_OK) db = nullptr;
    return DosErrorFromSqlite(result);
  }

  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  const char* path = nullptr;  // the database, as a stop names it
};

struct ColumnText {
  const unsigned char* bytes = nullptr;  // nullptr for NULL
  std::size_t count = 0;
};

ColumnText TextOf(sqlite3_stmt* statement, int column) {
  ColumnText t;
  t.bytes = Sqlite().column_text(statement, column);
  if (t.bytes != nullptr)
    t.count = static_cast<std::size_t>(Sqlite().column_bytes(statement, column));
  return t;
}

bool HasNonBlank(const ColumnText& t) {
  for (std::size_t i = 0; i < t.count; ++i)
    if (t.bytes[i] != ' ') return true;
  return false;
}

// account_status as the board writes it: digits, or digits with ".0" where a number went
// through a REAL binding.
bool IsActive(const ColumnText& t) {
  std::size_t i = 0;
  while (i < t.count && t.bytes[i] == ' ') ++i;
  int value = 0;
  std::size_t digits = 0;
  for (; i < t.count && t.bytes[i] >= '0' && t.bytes[i] <= '9' && digits < 9; ++i, ++digits)
    value = value * 10 + (t.bytes[i] - '0');
  if (digits == 0) return false;
  if (i < t.count && t.bytes[i] == '.') {
    for (++i; i < t.count && t.bytes[i] == '0';) ++i;
  }
  while (i < t.count && t.bytes[i] == ' ') ++i;
  return i == t.count && value == kActiveStatus;
}

DayNumber LocalDayOf(ClockRole& platform, const ColumnText& t) {
  if (t.bytes == nullptr) return BadDate;
  return LocalDayOfTimestamp(platform, ParseStoredTimestamp(t.bytes, t.count));
}

void ReadRow(ClockRole& platform, sqlite3_stmt* statement, const BoardSource& source,
             BoardUser& user) {
  const sqlite3_int64 id = Sqlite().column_int64(statement, kId);
  user.number = id < 0 ? 0 : id > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(id);

  const ColumnText realName = TextOf(statement, kRealName);
  const ColumnText name =
      source.realNames && HasNonBlank(realName) ? realName : TextOf(statement, kUserName);
  user.name = Cp437TextFromUtf8<NameText::kMax>(name.bytes, name.count);

  const ColumnText birth = TextOf(statement, kBirthDate);
  user.birthDateAsRead =
      Cp437TextFromUtf8<decltype(user.birthDateAsRead)::kMax>(birth.bytes, birth.count);
  user.birthDate = LocalDayOf(platform, birth);

  const DayNumber signup = LocalDayOf(platform, TextOf(statement, kAccountCreated));
  if (!IsActive(TextOf(statement, kAccountStatus))) {
    user.skip = SkipReason::kInactive;
  } else if (user.birthDate == BadDate) {
    user.skip = SkipReason::kNoBirthDate;
  } else if (user.birthDate == signup) {
    // The new-user form stores the moment of signing up when no birth date is given.
    user.skip = SkipReason::kBirthDateIsSignupDay;
  } else {
    user.skip = SkipReason::kListed;
  }
}

// The host's own open tells a missing file, a missing directory and a refusal apart, with the
// codes of every other file; SQLite's open only says it cannot. The probe is closed before
// SQLite opens the file, so that it cannot drop SQLite's locks.
Stop ProbeFile(FileRole& platform, const char* path) {
  FileHandle file = kNoFile;
  if (Stop s = Checked(platform.OpenRead(path, kOpenReadDenyNone, file), site::kEnigmaOpen,
                       FileStep::kOpen, path))
    return s;
  return Checked(platform.Close(file), site::kEnigmaOpen, FileStep::kOpen, path);
}

// DB-wal and DB-shm beside the database's name, where they are there, are looked at by the
// host's own open before SQLite opens them: a link to a file that the run may not follow
// (another owner's, by a board user's link) is refused as the database itself would be. A
// side file missing, or no regular file, is SQLite's own to take as it does. (SQLite names
// them after the end of the database's links; where the name given is a link, what lies
// beside its end is SQLite's own open's to check.)
Stop ProbeSideFiles(FileRole& platform, const char* path) {
  for (const char* suffix : {"-wal", "-shm"}) {
    char side[kMaxPathLength];
    if (std::snprintf(side, sizeof side, "%s%s", path, suffix) >= static_cast<int>(sizeof side))
      continue;
    FileHandle file = kNoFile;
    const DosError e = platform.OpenRead(side, kOpenReadDenyNone, file);
    if (e == kNoError) (void)platform.Close(file);
    if (e != kAccessDenied) continue;
    uint16_t attributes = 0;
    const bool directory = platform.QueryFileAttributes(side, attributes) &&
                           (attributes & kAttrDirectory) != 0;  // SQLite's to refuse
    if (!directory) return Checked(e, site::kEnigmaOpen, FileStep::kOpen, path);
  }
  return {};
}

// "file:" and the path with the characters a URI gives a meaning to escaped, then the query.
bool UriOf(const char* path, const char* query, char* uri, std::size_t size) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t n = 0;
  const auto put = [&](char c) {
    if (n + 1 < size) uri[n] = c;
    ++n;
  };
  for (const char* p = "file:"; *p != '\0'; ++p) put(*p);
  for (const char* p = path; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '%' || c == '?' || c == '#' || c < 0x20) {
      put('%');
      put(kHex[c >> 4]);
      put(kHex[c & 0x0F]);
    } else {
      put(*p);
    }
  }
  for (const char* p = query; *p != '\0'; ++p) put(*p);
  if (n >= size) return false;
  uri[n] = '\0';
  return true;
}

// What a read may cost. The time counts the work only, not the waits for a busy database; the
// memory is SQLite's, for the whole process, restored to what it was when the read ends.
class Budget {
 public:
  Budget(const EnigmaLimits& enigmaLimits, const SqliteReadOnlyVfs& readOnlyVfs)
      : limits(enigmaLimits),
        vfs(readOnlyVfs),
        start(std::chrono::steady_clock::now()),
        priorHard(Sqlite().hard_heap_limit64(-1)),
        priorSoft(Sqlite().soft_heap_limit64(-1)) {
    Sqlite().hard_heap_limit64(enigmaLimits.heapBytes);
  }
  Budget(const Budget&) = delete;
  Budget& operator=(const Budget&) = delete;
  ~Budget() {
    Sqlite().hard_heap_limit64(priorHard);
    Sqlite().soft_heap_limit64(priorSoft);
  }

  void Watch(sqlite3* db) {
    Sqlite().progress_handler(db, kStepsPerLook, OverTime, this);
    Sqlite().busy_handler(db, WaitWhileBusy, this);
  }

 private:
  // SQLite's virtual machine steps between two looks at the clock.
  static constexpr int kStepsPerLook = 1000;
  static constexpr int64_t kBytesPerMiB = 1 << 20;

  static int OverTime(void* self) {
    const Budget& b = *static_cast<const Budget*>(self);
    const int64_t mib = (b.vfs.BytesOpened() + kBytesPerMiB - 1) / kBytesPerMiB;
    const int64_t work = std::min(b.limits.baseMilliseconds + b.limits.millisecondsPerMiB * mib,
                                  b.limits.maxMilliseconds);
    const auto allowed = std::chrono::milliseconds(work) + b.waited;
    return std::chrono::steady_clock::now() - b.start > allowed ? 1 : 0;
  }
  // SQLite's own busy timeout, its waits kept apart from the work.
  static int WaitWhileBusy(void* self, int count) {
    static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int kLast = sizeof kDelays / sizeof kDelays[0] - 1;
    Budget& b = *static_cast<Budget*>(self);
    const auto budget = std::chrono::milliseconds(kEnigmaBusyTimeoutMilliseconds);
    if (b.waited >= budget) return 0;
    const auto step = std::chrono::milliseconds(kDelays[count < kLast ? count : kLast]);
    const auto before = std::chrono::steady_clock::now();
    Sqlite().sleep(static_cast<int>(
        std::min(step, budget - std::chrono::duration_cast<std::chrono::milliseconds>(b.waited))
            .count()));
    b.waited += std::chrono::steady_clock::now() - before;
    return 1;
  }

  const EnigmaLimits& limits;
  const SqliteReadOnlyVfs& vfs;
  std::chrono::steady_clock::time_point start;
  std::chrono::steady_clock::duration waited{};
  sqlite3_int64 priorHard;
  sqlite3_int64 priorSoft;
};

// The columns each of the two tables must have.
struct TableShape {
  const char* name;
  const char* columns[3];
};
constexpr TableShape kTables[] = {
    {"user", {"id", "user_name", nullptr}},
    {"user_property", {"user_id", "prop_name", "prop_value"}},
};

// Runs one statement of the table checks, handing each row to take.
template <typename Take>
Stop EachRow(Connection& c, const char* sql, Take take) {
  if (Sqlite().prepare_v2(c.db, sql, -1, &c.statement, nullptr) != SQLITE_OK)
    return c.Failure(site::kEnigmaQuery);
  for (int stepped; (stepped = Sqlite().step(c.statement)) != SQLITE_DONE;) {
    if (stepped != SQLITE_ROW) return c.Failure(site::kEnigmaQuery);
    take(c.statement);
  }
  Sqlite().finalize(c.statement);
  c.statement = nullptr;
  return {};
}

// user and user_property are the board's: tables (not views or virtual tables, whose reading
// runs whatever their definitions compute) with the columns read, none of them generated. A
// table or column that is missing is not the board's database (11); one of another kind is
// a damaged or a hostile one (13).
Stop CheckTables(Connection& c) {
  for (const TableShape& table : kTables) {
    // A virtual table is a table without pages of its own.
    char sql[160];
    std::snprintf(sql, sizeof sql,
                  "SELECT type = 'table' AND rootpage > 0 FROM main.sqlite_master"
                  " WHERE type IN ('table', 'view') AND name = '%s' COLLATE NOCASE",
                  table.name);
    bool found = false;
    bool isTable = true;
    if (Stop s = EachRow(c, sql, [&](sqlite3_stmt* row) {
          found = true;
          isTable = isTable && Sqlite().column_int(row, 0) != 0;
        }))
      return s;
    if (!found) return Checked(kInvalidFormat, site::kEnigmaQuery, FileStep::kRead, c.path);
    if (!isTable) return Checked(kInvalidData, site::kEnigmaQuery, FileStep::kRead, c.path);

    // table_xinfo's columns: cid, name, type, notnull, dflt_value, pk, hidden (0 for a plain
    // column, 2 and 3 for generated ones, 1 for a virtual table's hidden one).
    std::snprintf(sql, sizeof sql, "PRAGMA main.table_xinfo('%s')", table.name);
    bool has[3] = {};
    bool plain = true;
    if (Stop s = EachRow(c, sql, [&](sqlite3_stmt* row) {
          plain = plain && Sqlite().column_int(row, 6) == 0;
          const auto* name = reinterpret_cast<const char*>(Sqlite().column_text(row, 1));
          for (int i = 0; i < 3; ++i)
            if (name != nullptr && table.columns[i] != nullptr &&
                Sqlite().stricmp(name, table.columns[i]) == 0)
              has[i] = true;
        }))
      return s;
    if (!plain) return Checked(kInvalidData, site::kEnigmaQuery, FileStep::kRead, c.path);
    for (int i = 0; i < 3; ++i)
      if (table.columns[i] != nullptr && !has[i])
        return Checked(kInvalidFormat, site::kEnigmaQuery, FileStep::kRead, c.path);
  }
  return {};
}

}  // namespace

Stop ReadEnigmaUsers(ReadingRole& platform, const BoardSource& source, BoardUserVisitor& visitor) {
  return ReadEnigmaUsers(platform, source, visitor, EnigmaLimits());
}

namespace {

// Opens the database read-only (see ReadEnigmaUsers) and begins the read transaction.
Stop OpenForReading(const char* path, const SqliteReadOnlyVfs& vfs, Budget& budget, Connection& c) {
  char uri[3 * kMaxPathLength + 32];
  if (vfs.Name() == nullptr || !UriOf(path, "?mode=ro&readonly_shm=1", uri, sizeof uri))
    return Checked(kGeneralFailure, site::kEnigmaOpen, FileStep::kOpen, path);
  c.path = path;
  const int opened =
      Sqlite().open_v2(uri, &c.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs.Name());
  if (opened != SQLITE_OK)
    return Checked(DosErrorFromSqlite(opened), site::kEnigmaOpen, FileStep::kOpen, path);
  // Nothing the database's own definitions name runs on reading it.
  Sqlite().db_config(c.db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  budget.Watch(c.db);
  if (Sqlite().exec(c.db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
    return c.Failure(site::kEnigmaBegin);
  return {};
}

}  // namespace

Stop CheckEnigmaTables(FileRole& platform, const char* path) {
  if (Stop s = ProbeFile(platform, path)) return s;
  if (Stop s = ProbeSideFiles(platform, path)) return s;
  // Loading the library the reader needs is part of opening the database.
  if (!LoadSqlite()) return Checked(kModuleNotFound, site::kEnigmaLoad, FileStep::kOpen, path);
  platform.NeverReplaceSideFiles(path);
  const SqliteReadOnlyVfs vfs(platform, EnigmaLimits().temporaryBytes);
  Budget budget(EnigmaLimits(), vfs);
  Connection c;
  if (Stop s = OpenForReading(path, vfs, budget, c)) return s;
  if (Stop s = CheckTables(c)) return s;
  if (Sqlite().exec(c.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    return c.Failure(site::kEnigmaEnd);
  return Checked(c.Close(), site::kEnigmaClose, FileStep::kClose, c.path);
}

Stop ReadEnigmaUsers(ReadingRole& platform, const BoardSource& source, BoardUserVisitor& visitor,
                     const EnigmaLimits& limits) {
  if (Stop s = ProbeFile(platform, source.path)) return s;
  if (Stop s = ProbeSideFiles(platform, source.path)) return s;
  if (!LoadSqlite())
    return Checked(kModuleNotFound, site::kEnigmaLoad, FileStep::kOpen, source.path);
  // The WAL, the shared memory and the journal hold committed users too: no bulletin may
  // take their place.
  platform.NeverReplaceSideFiles(source.path);

  // Read-only through a file layer that never creates, changes or removes a file beside the
  // database (dosutil/sqlite_vfs.h): a running board is joined as one more reader of its shared
  // index, read-only; a WAL left without its index is read through an index of this
  // process's own.
  const SqliteReadOnlyVfs vfs(platform, limits.temporaryBytes);
  Budget budget(limits, vfs);
  Connection c;
  if (Stop s = OpenForReading(source.path, vfs, budget, c)) return s;
  if (Stop s = CheckTables(c)) return s;
  if (Sqlite().prepare_v2(c.db, kUserQuery, -1, &c.statement, nullptr) != SQLITE_OK)
    return c.Failure(site::kEnigmaQuery);

  BoardUser user;
  for (;;) {
    const int stepped = Sqlite().step(c.statement);
    if (stepped == SQLITE_DONE) break;
    if (stepped != SQLITE_ROW) return c.Failure(site::kEnigmaReadUser);
    user = BoardUser();
    ReadRow(platform, c.statement, source, user);
    visitor.Visit(user);
  }
  if (Sqlite().finalize(c.statement) != SQLITE_OK) {
    c.statement = nullptr;
    return c.Failure(site::kEnigmaReadUser);
  }
  c.statement = nullptr;
  if (Sqlite().exec(c.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    return c.Failure(site::kEnigmaEnd);
  return Checked(c.Close(), site::kEnigmaClose, FileStep::kClose, c.path);
}

}  // namespace zorbelin
