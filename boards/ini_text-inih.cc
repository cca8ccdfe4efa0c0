#include <ini.h>

#include "boards/ini_text.h"

namespace zorbelin {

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
  return ini_parse_string(text, entry, user);
}

}  // namespace zorbelin
