#include <dlfcn.h>

#include "dosutil/dlopen_note.h"
#include "dosutil/sqlite_library.h"
#include "dosutil/syscalls-posix.h"

namespace zorbelin {

namespace {

// What packaging tools read of the library loaded below (dlopen_note.h).
constexpr char kNoteJson[] =
    R"([{"feature":"enigma","description":"Reading ENiGMA½ user databases",)"
    R"("priority":"required","soname":["libsqlite3.so.0"]}])";
[[gnu::used, gnu::section(".note.dlopen")]] alignas(4) const
    auto kDlopenNote = DlopenNoteOf(kNoteJson);

SqliteFunctions g_functions;

}  // namespace

bool LoadSqliteFrom(const char* file, SqliteFunctions& functions) {
  void* library = sys::Dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  SqliteFunctions loaded;
  bool all = true;
#define ZORBELIN_SQLITE_RESOLVE(name)                                                           \
  loaded.name = reinterpret_cast<decltype(loaded.name)>(sys::Dlsym(library, "sqlite3_" #name)); \
  all = all && loaded.name != nullptr;
  ZORBELIN_SQLITE_FUNCTIONS(ZORBELIN_SQLITE_RESOLVE)
#undef ZORBELIN_SQLITE_RESOLVE
  if (!all) {
    (void)sys::Dlclose(library);
    return false;
  }
  // Kept loaded for the rest of the process: its functions may be called to the end.
  functions = loaded;
  return true;
}

bool LoadSqlite() {
  static const bool loaded = LoadSqliteFrom(kSqliteLibraryName, g_functions);
  return loaded;
}

const SqliteFunctions& Sqlite() { return g_functions; }

}  // namespace zorbelin
