#include "boards/enigma_users.h"

#include <sqlite3.h>

#include <cstdio>

#include "boards/enigma_timestamp.h"
#include "textutil/cp437.h"

namespace zorbelin {

namespace {

// One row per user, its properties looked up through the board's index on (user_id,
// prop_name). A database lacking the tables or columns fails to prepare this.
constexpr char kUserQuery[] =
    "SELECT u.id, u.user_name,"
    " (SELECT p.prop_value FROM user_property p"
    "   WHERE p.user_id = u.id AND p.prop_name = 'account_status'),"
    " (SELECT p.prop_value FROM user_property p"
    "   WHERE p.user_id = u.id AND p.prop_name = 'birthdate'),"
    " (SELECT p.prop_value FROM user_property p"
    "   WHERE p.user_id = u.id AND p.prop_name = 'account_created'),"
    " (SELECT p.prop_value FROM user_property p"
    "   WHERE p.user_id = u.id AND p.prop_name = 'real_name')"
    " FROM user u ORDER BY u.id";

enum Column : int { kId, kUserName, kAccountStatus, kBirthDate, kAccountCreated, kRealName };

constexpr int kActiveStatus = 2;

// The DOS code for an SQLite result.
DosError DosErrorFromSqlite(int result) {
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
    sqlite3_finalize(statement);
    sqlite3_close(db);
  }
  // The stop for the failure just reported by the connection; never an empty one.
  [[nodiscard]] Stop Failure(OpSite site) const {
    const DosError code =
        db == nullptr ? kGeneralFailure : DosErrorFromSqlite(sqlite3_extended_errcode(db));
    return Checked(code == kNoError ? kGeneralFailure : code, site);
  }
  // Finalizes the statement and closes, reporting the close's outcome.
  [[nodiscard]] DosError Close() {
    sqlite3_finalize(statement);
    statement = nullptr;
    const int result = sqlite3_close(db);
    if (result == SQLITE_OK) db = nullptr;
    return DosErrorFromSqlite(result);
  }

  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
};

struct ColumnText {
  const unsigned char* bytes = nullptr;  // nullptr for NULL
  std::size_t count = 0;
};

ColumnText TextOf(sqlite3_stmt* statement, int column) {
  ColumnText t;
  t.bytes = sqlite3_column_text(statement, column);
  if (t.bytes != nullptr)
    t.count = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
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

DayNumber LocalDayOf(const ColumnText& t) {
  if (t.bytes == nullptr) return BadDate;
  return LocalDayOfTimestamp(ParseStoredTimestamp(t.bytes, t.count));
}

void ReadRow(sqlite3_stmt* statement, const BoardSource& source, BoardUser& user) {
  const sqlite3_int64 id = sqlite3_column_int64(statement, kId);
  user.number = id < 0 ? 0 : id > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(id);

  const ColumnText realName = TextOf(statement, kRealName);
  const ColumnText name =
      source.realNames && HasNonBlank(realName) ? realName : TextOf(statement, kUserName);
  user.name = Cp437TextFromUtf8<NameText::kMax>(name.bytes, name.count);

  const ColumnText birth = TextOf(statement, kBirthDate);
  user.birthDateAsRead =
      Cp437TextFromUtf8<decltype(user.birthDateAsRead)::kMax>(birth.bytes, birth.count);
  user.birthDate = LocalDayOf(birth);

  const DayNumber signup = LocalDayOf(TextOf(statement, kAccountCreated));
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

// What the probe learns from the file's first bytes.
struct Probe {
  bool closedWal = false;  // a WAL database that no connection has open
};

// SQLite's database header: the magic text, then at 18 and 19 the write and read versions, 2
// for WAL.
constexpr unsigned char kSqliteMagic[] = "SQLite format 3";
constexpr std::size_t kHeaderBytes = 20;

Stop ProbeFile(Platform& platform, const char* path, Probe& probe) {
  // The host's own open tells a missing file, a missing directory and a refusal apart, with
  // the codes of every other file; SQLite's open only says it cannot. The probe is closed
  // before SQLite opens the file, so that it cannot drop SQLite's locks.
  FileHandle file = kNoFile;
  if (Stop s = Checked(platform.OpenRead(path, kOpenReadDenyNone, file), site::kEnigmaOpen))
    return s;
  unsigned char header[kHeaderBytes] = {};
  std::size_t got = 0;
  while (got < kHeaderBytes) {
    std::size_t part = 0;
    const DosError e = platform.Read(file, header + got, kHeaderBytes - got, part);
    if (e != kNoError) {
      (void)platform.Close(file);
      return Checked(e, site::kEnigmaOpen);
    }
    if (part == 0) break;
    got += part;
  }
  if (Stop s = Checked(platform.Close(file), site::kEnigmaOpen)) return s;

  bool sqlite = got == kHeaderBytes;
  for (std::size_t i = 0; sqlite && i < sizeof kSqliteMagic; ++i)
    sqlite = header[i] == kSqliteMagic[i];
  if (!sqlite || header[18] != 2 || header[19] != 2) return {};
  // While the board has the database open its WAL file exists; SQLite removes it when the
  // last connection closes.
  char wal[kMaxPathLength + 4];
  std::snprintf(wal, sizeof wal, "%s-wal", path);
  uint16_t attributes = 0;
  probe.closedWal = !platform.QueryFileAttributes(wal, attributes);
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

}  // namespace

Stop ReadEnigmaUsers(Platform& platform, const BoardSource& source, BoardUserVisitor& visitor) {
  Probe probe;
  if (Stop s = ProbeFile(platform, source.path, probe)) return s;

  // A WAL database that nobody has open is read as it lies, through a URI that says it will
  // not change: a read-only connection would otherwise create the -wal and -shm files beside
  // it, owned by Zorbelin's user, and, being read-only, leave them there for the board to
  // trip over. Otherwise (the board running, or a rollback-journal database) it is opened
  // read-only with shared locks, as one more reader.
  Connection c;
  char uri[3 * kMaxPathLength + 32];
  int opened;
  if (probe.closedWal && UriOf(source.path, "?mode=ro&immutable=1", uri, sizeof uri)) {
    opened = sqlite3_open_v2(uri, &c.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  } else {
    opened = sqlite3_open_v2(source.path, &c.db, SQLITE_OPEN_READONLY, nullptr);
  }
  if (opened != SQLITE_OK) return Checked(DosErrorFromSqlite(opened), site::kEnigmaOpen);
  if (Stop s =
          Checked(DosErrorFromSqlite(sqlite3_busy_timeout(c.db, kEnigmaBusyTimeoutMilliseconds)),
                  site::kEnigmaOpen))
    return s;

  if (sqlite3_exec(c.db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
    return c.Failure(site::kEnigmaBegin);
  if (sqlite3_prepare_v2(c.db, kUserQuery, -1, &c.statement, nullptr) != SQLITE_OK)
    return c.Failure(site::kEnigmaQuery);

  BoardUser user;
  for (;;) {
    const int stepped = sqlite3_step(c.statement);
    if (stepped == SQLITE_DONE) break;
    if (stepped != SQLITE_ROW) return c.Failure(site::kEnigmaReadUser);
    user = BoardUser();
    ReadRow(c.statement, source, user);
    visitor.Visit(user);
  }
  if (sqlite3_finalize(c.statement) != SQLITE_OK) {
    c.statement = nullptr;
    return c.Failure(site::kEnigmaReadUser);
  }
  c.statement = nullptr;
  if (sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    return c.Failure(site::kEnigmaEnd);
  return Checked(c.Close(), site::kEnigmaClose);
}

}  // namespace zorbelin
