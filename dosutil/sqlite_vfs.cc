#include "dosutil/sqlite_vfs.h"

#include <cstdio>
#include <cstring>

#include "dosutil/file_role.h"
#include "dosutil/sqlite_library.h"

namespace zorbelin {

namespace {

using Shared = SqliteReadOnlyVfs::Shared;

// How the database's shared index is reached: not yet asked for, the board's DB-shm read-only,
// or this process's memory.
enum class Index : uint8_t { kUndecided, kShared, kPrivate };

// A file as SQLite sees it; the host's own file follows it in the same block.
struct File {
  sqlite3_file base;
  Shared* shared;
  const char* name;  // the database's full name, for DB-shm; nullptr for the others
  Index index;
  int64_t end;  // a temporary file: the bytes written to it, up to its last
};

constexpr std::size_t kFileBytes = (sizeof(File) + 7) / 8 * 8;

File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* RealOf(sqlite3_file* f) {
  return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kFileBytes);
}
const sqlite3_io_methods* Real(sqlite3_file* f) { return RealOf(f)->pMethods; }

// ---- a file of the database: read through, never written ----

int Close(sqlite3_file* f) { return Real(f)->xClose(RealOf(f)); }
int Read(sqlite3_file* f, void* bytes, int count, sqlite3_int64 offset) {
  return Real(f)->xRead(RealOf(f), bytes, count, offset);
}
int Refuse(sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_READONLY; }
int RefuseTruncate(sqlite3_file*, sqlite3_int64) { return SQLITE_READONLY; }
int Sync(sqlite3_file*, int) { return SQLITE_OK; }  // nothing was written
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->xFileSize(RealOf(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->xLock(RealOf(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->xUnlock(RealOf(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->xCheckReservedLock(RealOf(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->xFileControl(RealOf(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->xSectorSize(RealOf(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->xDeviceCharacteristics(RealOf(f)); }

// True when name is there but no regular file: a FIFO, a device, a socket or a directory,
// which SQLite's own open would wait on or fail on later.
bool NoRegularFile(const Shared& shared, const char* name) {
  uint16_t attributes = 0;
  return shared.host->QueryFileAttributes(name, attributes) &&
         (attributes & (kAttrDevice | kAttrDirectory)) != 0;
}

// DB-shm exists as SQLite names it, beside the database's full name, as a regular file.
bool SharedIndexExists(const Shared& shared) {
  char shm[4096 + 8];
  if (shared.database == nullptr ||
      std::snprintf(shm, sizeof shm, "%s-shm", shared.database) >= static_cast<int>(sizeof shm))
    return false;
  int exists = 0;
  return shared.real->xAccess(shared.real, shm, SQLITE_ACCESS_EXISTS, &exists) == SQLITE_OK &&
         exists != 0 && !NoRegularFile(shared, shm);
}

// Decided once, at the first map, and kept until the unmap: SQLite requires that a map that
// once said read-only says so until then.
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** mapped) {
  File& file = *Of(f);
  const bool deciding = file.index == Index::kUndecided;
  if (deciding) {
    file.index = file.name != nullptr && file.shared->walOpened && SharedIndexExists(*file.shared)
                     ? Index::kShared
                     : Index::kPrivate;
  }
  if (file.index == Index::kShared) {
    const int rc = Real(f)->xShmMap(RealOf(f), region, size, extend, mapped);
    // DB-shm gone, or no regular file any more, between the look and the open: passed over,
    // as if it had not been there.
    if (!deciding || (rc & 0xFF) != SQLITE_CANTOPEN) return rc;
    file.index = Index::kPrivate;
  }
  // No DB-shm, nobody to share an index with: SQLite builds one of its own from DB-wal.
  *mapped = nullptr;
  return SQLITE_READONLY_CANTINIT;
}
int ShmLock(sqlite3_file* f, int offset, int count, int flags) {
  if (Of(f)->index != Index::kShared) return SQLITE_OK;
  return Real(f)->xShmLock(RealOf(f), offset, count, flags);
}
void ShmBarrier(sqlite3_file* f) {
  if (Of(f)->index == Index::kShared) Real(f)->xShmBarrier(RealOf(f));
}
int ShmUnmap(sqlite3_file* f, int /*deleteFlag: DB-shm is never removed*/) {
  const Index index = Of(f)->index;
  Of(f)->index = Index::kUndecided;
  if (index != Index::kShared) return SQLITE_OK;
  return Real(f)->xShmUnmap(RealOf(f), 0);
}

constexpr sqlite3_io_methods kFileMethods = {
    2,
    Close,
    Read,
    Refuse,
    RefuseTruncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    nullptr,
    nullptr,
};

// ---- a temporary file of SQLite's own: read and written through ----

// What all the temporary files hold together is counted, and a write past their bound fails as
// past the memory limit (a sort's spill is the memory it saves).
int64_t TemporaryBound(const Shared& shared) {
  return shared.temporaryBase + 2 * shared.bytesOpened;
}
int Write(sqlite3_file* f, const void* bytes, int count, sqlite3_int64 offset) {
  File& file = *Of(f);
  const int64_t end = offset + count;
  if (end > file.end) {
    if (file.shared->temporaryBytes + (end - file.end) > TemporaryBound(*file.shared))
      return SQLITE_NOMEM;
    file.shared->temporaryBytes += end - file.end;
    file.end = end;
  }
  return Real(f)->xWrite(RealOf(f), bytes, count, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  File& file = *Of(f);
  const int rc = Real(f)->xTruncate(RealOf(f), size);
  if (rc == SQLITE_OK && size < file.end) {
    file.shared->temporaryBytes -= file.end - size;
    file.end = size;
  }
  return rc;
}
int SyncThrough(sqlite3_file* f, int flags) { return Real(f)->xSync(RealOf(f), flags); }
int CloseTemporary(sqlite3_file* f) {
  Of(f)->shared->temporaryBytes -= Of(f)->end;
  Of(f)->end = 0;
  return Close(f);
}

constexpr sqlite3_io_methods kTemporaryMethods = {
    1,
    CloseTemporary,
    Read,
    Write,
    Truncate,
    SyncThrough,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// ---- a missing DB-wal: an empty file that stays empty ----

int AbsentClose(sqlite3_file*) { return SQLITE_OK; }
int AbsentRead(sqlite3_file*, void* bytes, int count, sqlite3_int64) {
  std::memset(bytes, 0, static_cast<std::size_t>(count));
  return SQLITE_IOERR_SHORT_READ;
}
int AbsentSize(sqlite3_file*, sqlite3_int64* size) {
  *size = 0;
  return SQLITE_OK;
}
int AbsentLock(sqlite3_file*, int) { return SQLITE_OK; }
int AbsentReserved(sqlite3_file*, int* out) {
  *out = 0;
  return SQLITE_OK;
}
int AbsentControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int AbsentSector(sqlite3_file*) { return 512; }
int AbsentCharacteristics(sqlite3_file*) { return 0; }

constexpr sqlite3_io_methods kAbsentMethods = {
    1,
    AbsentClose,
    AbsentRead,
    Refuse,
    RefuseTruncate,
    Sync,
    AbsentSize,
    AbsentLock,
    AbsentLock,
    AbsentReserved,
    AbsentControl,
    AbsentSector,
    AbsentCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// ---- a WAL's header, as SQLite's recovery judges it ----

uint32_t BigEndian32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
uint32_t LittleEndian32(const unsigned char* p) {
  return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// A header SQLite's recovery reads as no WAL at all: the magic number, the page size (a power of
// two from 512 to 65536) or the header's checksum wrong. The checksum's words are big-endian
// where the magic number's last bit is set, little-endian where it is not. A WAL too short for
// a header is left to SQLite, which reads it as empty.
bool WalHeaderDamaged(sqlite3_file* wal) {
  unsigned char h[32];
  if (wal->pMethods->xRead(wal, h, sizeof h, 0) != SQLITE_OK) return false;
  const uint32_t magic = BigEndian32(h);
  const uint32_t pageSize = BigEndian32(h + 8);
  if ((magic & 0xFFFFFFFE) != 0x377F0682) return true;
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return true;
  const bool big = (magic & 1) != 0;
  uint32_t s1 = 0;
  uint32_t s2 = 0;
  for (int i = 0; i < 24; i += 8) {
    s1 += (big ? BigEndian32(h + i) : LittleEndian32(h + i)) + s2;
    s2 += (big ? BigEndian32(h + i + 4) : LittleEndian32(h + i + 4)) + s1;
  }
  return s1 != BigEndian32(h + 24) || s2 != BigEndian32(h + 28);
}

// ---- the VFS ----

Shared& SharedOf(sqlite3_vfs* vfs) { return *static_cast<Shared*>(vfs->pAppData); }
sqlite3_vfs* RealVfs(sqlite3_vfs* vfs) { return SharedOf(vfs).real; }

constexpr int kDatabaseFiles =
    SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL;
constexpr int kWritingFlags =
    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_DELETEONCLOSE;

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  Shared& shared = SharedOf(vfs);
  File& file = *Of(f);
  file = File{{nullptr}, &shared, nullptr, Index::kUndecided, 0};
  sqlite3_file* real = RealOf(f);
  real->pMethods = nullptr;
  // The sort's and the statements' own temporary files are SQLite's, away from the database.
  if ((flags & kDatabaseFiles) == 0 || name == nullptr) {
    const int rc = shared.real->xOpen(shared.real, name, real, flags, outFlags);
    if (real->pMethods != nullptr) file.base.pMethods = &kTemporaryMethods;
    return rc;
  }
  flags = (flags & ~kWritingFlags) | SQLITE_OPEN_READONLY;
  if (shared.lookFirst && NoRegularFile(shared, name)) return SQLITE_CANTOPEN;
  (void)SqliteRegularOpens::TakeBytesHeld();  // SQLite may reuse a descriptor, opening nothing
  const int rc = shared.real->xOpen(shared.real, name, real, flags, outFlags);
  const int64_t held = SqliteRegularOpens::TakeBytesHeld();
  if (rc == SQLITE_OK && (flags & SQLITE_OPEN_WAL) != 0 && WalHeaderDamaged(real) &&
      !SharedIndexExists(shared)) {
    // Ignored, as SQLite's own recovery ignores it: the database is read as it stands.
    real->pMethods->xClose(real);
    real->pMethods = nullptr;
    file.base.pMethods = &kAbsentMethods;
    if (outFlags != nullptr) *outFlags = flags;
    return SQLITE_OK;
  }
  if (rc != SQLITE_OK) {
    if (real->pMethods != nullptr) real->pMethods->xClose(real);
    real->pMethods = nullptr;
    // A DB-wal that is not there reads as an empty one. (One that is there but empty, as a
    // running board may leave it after a checkpoint, opened above like any other.)
    int exists = 1;
    if ((flags & SQLITE_OPEN_WAL) == 0 ||
        shared.real->xAccess(shared.real, name, SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK ||
        exists != 0)
      return rc;
    file.base.pMethods = &kAbsentMethods;
    if (outFlags != nullptr) *outFlags = flags;
    return SQLITE_OK;
  }
  file.base.pMethods = &kFileMethods;
  if ((flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)) != 0) {
    sqlite3_int64 size = 0;
    if (held >= 0)
      shared.bytesOpened += held;
    else if (real->pMethods->xFileSize(real, &size) == SQLITE_OK)
      shared.bytesOpened += size;
  }
  if ((flags & SQLITE_OPEN_MAIN_DB) != 0) file.name = shared.database = name;
  if ((flags & SQLITE_OPEN_WAL) != 0) shared.walOpened = true;
  return SQLITE_OK;
}

// Nothing beside the database is ever removed (SQLite would remove a DB-wal or a journal
// beside an empty database).
int Delete(sqlite3_vfs*, const char*, int) { return SQLITE_IOERR_DELETE; }
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return RealVfs(vfs)->xAccess(RealVfs(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return RealVfs(vfs)->xFullPathname(RealVfs(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char*) { return nullptr; }
void DlError(sqlite3_vfs*, int size, char* out) {
  if (size > 0) out[0] = '\0';
}
void (*DlSym(sqlite3_vfs*, void*, const char*))(void) { return nullptr; }
void DlClose(sqlite3_vfs*, void*) {}
int Randomness(sqlite3_vfs* vfs, int size, char* out) {
  return RealVfs(vfs)->xRandomness(RealVfs(vfs), size, out);
}
int Sleep(sqlite3_vfs* vfs, int microseconds) {
  return RealVfs(vfs)->xSleep(RealVfs(vfs), microseconds);
}
int CurrentTime(sqlite3_vfs* vfs, double* now) {
  return RealVfs(vfs)->xCurrentTime(RealVfs(vfs), now);
}
int GetLastError(sqlite3_vfs* vfs, int size, char* out) {
  return RealVfs(vfs)->xGetLastError != nullptr
             ? RealVfs(vfs)->xGetLastError(RealVfs(vfs), size, out)
             : 0;
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
  sqlite3_vfs* real = RealVfs(vfs);
  if (real->iVersion >= 2 && real->xCurrentTimeInt64 != nullptr)
    return real->xCurrentTimeInt64(real, now);
  double days = 0;
  const int rc = real->xCurrentTime(real, &days);
  *now = static_cast<sqlite3_int64>(days * 86400000.0);
  return rc;
}

}  // namespace

SqliteReadOnlyVfs::SqliteReadOnlyVfs(FileRole& host, int64_t temporaryBytes) {
  shared.host = &host;
  shared.temporaryBase = temporaryBytes;
  if (Sqlite().initialize() != SQLITE_OK) return;
  shared.real = Sqlite().vfs_find(nullptr);
  if (shared.real == nullptr) return;
  shared.lookFirst = !opens.Install(shared.real);
  std::snprintf(name, sizeof name, "zorbelin-read-only-%p", static_cast<void*>(this));
  vfs.iVersion = 2;
  vfs.szOsFile = static_cast<int>(kFileBytes) + shared.real->szOsFile;
  vfs.mxPathname = shared.real->mxPathname;
  vfs.zName = name;
  vfs.pAppData = &shared;
  vfs.xOpen = Open;
  vfs.xDelete = Delete;
  vfs.xAccess = Access;
  vfs.xFullPathname = FullPathname;
  vfs.xDlOpen = DlOpen;
  vfs.xDlError = DlError;
  vfs.xDlSym = DlSym;
  vfs.xDlClose = DlClose;
  vfs.xRandomness = Randomness;
  vfs.xSleep = Sleep;
  vfs.xCurrentTime = CurrentTime;
  vfs.xGetLastError = GetLastError;
  vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  registered = Sqlite().vfs_register(&vfs, 0) == SQLITE_OK;
}

SqliteReadOnlyVfs::~SqliteReadOnlyVfs() {
  if (registered) Sqlite().vfs_unregister(&vfs);
}

}  // namespace zorbelin
