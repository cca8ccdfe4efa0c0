#include <dlfcn.h>

#include <cstdint>

#include "dosutil/sqlite_library.h"

namespace zorbelin {

namespace {

// The ELF note through which packaging tools see the library that dlopen will ask for (the
// format systemd gives its optional libraries: a note of type 0x407c0c0a, owner "FDO", in the
// section .note.dlopen, holding a JSON array).
constexpr char kNoteOwner[] = "FDO";
constexpr char kNoteJson[] =
    R"([{"feature":"enigma","description":"Reading ENiGMA½ user databases",)"
    R"("priority":"required","soname":["libsqlite3.so.0"]}])";
constexpr uint32_t kNoteType = 0x407c0c0a;
constexpr uint32_t Padded(uint32_t n) { return (n + 3) / 4 * 4; }

struct DlopenNote {
  uint32_t ownerSize;
  uint32_t descriptionSize;
  uint32_t type;
  char owner[Padded(sizeof kNoteOwner)];
  char description[Padded(sizeof kNoteJson)];
};

constexpr DlopenNote MakeNote() {
  DlopenNote note{sizeof kNoteOwner, sizeof kNoteJson, kNoteType, {}, {}};
  for (uint32_t i = 0; i < sizeof kNoteOwner; ++i) note.owner[i] = kNoteOwner[i];
  for (uint32_t i = 0; i < sizeof kNoteJson; ++i) note.description[i] = kNoteJson[i];
  return note;
}

[[gnu::used, gnu::section(".note.dlopen")]] alignas(4) const DlopenNote kDlopenNote = MakeNote();

SqliteFunctions g_functions;

}  // namespace

bool LoadSqliteFrom(const char* file, SqliteFunctions& functions) {
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  SqliteFunctions loaded;
  bool all = true;
#define ZORBELIN_SQLITE_RESOLVE(name)                                                      \
  loaded.name = reinterpret_cast<decltype(loaded.name)>(dlsym(library, "sqlite3_" #name)); \
  all = all && loaded.name != nullptr;
  ZORBELIN_SQLITE_FUNCTIONS(ZORBELIN_SQLITE_RESOLVE)
#undef ZORBELIN_SQLITE_RESOLVE
  if (!all) {
    dlclose(library);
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
