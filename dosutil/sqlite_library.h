// The SQLite library, reached only by the ENiGMA½ reader: on Linux it is loaded the first time
// an ENiGMA½ database is read (so that a run reading any other user database loads no SQLite at
// all), on Windows it is built into the program. Each function the reader calls is resolved once,
// into one table; the programs call SQLite through that table alone.
#pragma once

#include <sqlite3.h>

namespace zorbelin {

// The SQLite functions the ENiGMA½ reader and its file layer call, one line each: the table's
// member of the same name without the "sqlite3_" prefix.
#define ZORBELIN_SQLITE_FUNCTIONS(X) \
  X(busy_handler)                    \
  X(close)                           \
  X(column_bytes)                    \
  X(column_int)                      \
  X(column_int64)                    \
  X(column_text)                     \
  X(db_config)                       \
  X(exec)                            \
  X(extended_errcode)                \
  X(finalize)                        \
  X(hard_heap_limit64)               \
  X(initialize)                      \
  X(open_v2)                         \
  X(prepare_v2)                      \
  X(progress_handler)                \
  X(sleep)                           \
  X(soft_heap_limit64)               \
  X(step)                            \
  X(stricmp)                         \
  X(vfs_find)                        \
  X(vfs_register)                    \
  X(vfs_unregister)

struct SqliteFunctions {
#define ZORBELIN_SQLITE_POINTER(name) decltype(&::sqlite3_##name) name = nullptr;
  ZORBELIN_SQLITE_FUNCTIONS(ZORBELIN_SQLITE_POINTER)
#undef ZORBELIN_SQLITE_POINTER
};

// The name the Linux build loads the library by (its soname, as the package's dependency on
// libsqlite3-0 provides it).
inline constexpr char kSqliteLibraryName[] = "libsqlite3.so.0";

// Loads the library on the first call and resolves every function of the table, once for the
// process; false when the library is missing or lacks one of them (then Sqlite() is not to be
// called).
[[nodiscard]] bool LoadSqlite();

// The table LoadSqlite() filled.
[[nodiscard]] const SqliteFunctions& Sqlite();

// Loads the library file (a name as dlopen takes it) and fills functions from it: false, and
// functions left as they were, when it cannot be loaded or lacks a function. LoadSqlite() does
// this with kSqliteLibraryName; on Windows the built-in library is always there.
[[nodiscard]] bool LoadSqliteFrom(const char* file, SqliteFunctions& functions);

}  // namespace zorbelin
