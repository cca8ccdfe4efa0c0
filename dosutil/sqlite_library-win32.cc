#include "dosutil/sqlite_library.h"

namespace zorbelin {

namespace {

// The library is built into the program: its functions are the table.
constexpr SqliteFunctions BuiltIn() {
  SqliteFunctions functions;
#define ZORBELIN_SQLITE_BUILT_IN(name) functions.name = &::sqlite3_##name;
  ZORBELIN_SQLITE_FUNCTIONS(ZORBELIN_SQLITE_BUILT_IN)
#undef ZORBELIN_SQLITE_BUILT_IN
  return functions;
}

const SqliteFunctions g_functions = BuiltIn();

}  // namespace

bool LoadSqliteFrom(const char*, SqliteFunctions& functions) {
  functions = g_functions;
  return true;
}

bool LoadSqlite() { return true; }

const SqliteFunctions& Sqlite() { return g_functions; }

}  // namespace zorbelin
