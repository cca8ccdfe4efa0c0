#include <dlfcn.h>
#include <ini.h>

#include "boards/ini_text.h"
#include "dosutil/dlopen_note.h"

namespace zorbelin {

namespace {

// libinih is loaded when a board's INI file is read (--board on a Synchronet board), not
// before: no other run maps it. What packaging tools read of it (dlopen_note.h):
constexpr char kNoteJson[] =
    R"json([{"feature":"board","description":"Finding a Synchronet board's database",)json"
    R"json("priority":"required","soname":["libinih.so.1"]}])json";
[[gnu::used, gnu::section(".note.dlopen")]] alignas(4) const
    auto kDlopenNote = DlopenNoteOf(kNoteJson);

using IniParseString = decltype(&ini_parse_string);

// The library's ini_parse_string, resolved once; null when the library cannot be had.
IniParseString LoadedParser() {
  static const IniParseString parse = []() -> IniParseString {
    void* library = dlopen("libinih.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    const auto found = reinterpret_cast<IniParseString>(dlsym(library, "ini_parse_string"));
    // Kept loaded for the rest of the process once found.
    if (found == nullptr) dlclose(library);
    return found;
  }();
  return parse;
}

}  // namespace

int ParseIniText(const char* text, IniEntry entry, void* user) {
  // libinih reads a line in pieces of its buffer's size, the rest as a line of its own: a line
  // that does not fit (its line end included) is refused as not parsed, never read in halves.
  int line = 1;
  int length = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\n') {
      ++line;
      length = 0;
    } else if (++length > INI_MAX_LINE - 2) {
      return line;
    }
  }
  const IniParseString parse = LoadedParser();
  if (parse == nullptr) return kNoIniLibrary;
  return parse(text, entry, user);
}

}  // namespace zorbelin
