#include <ini.h>

#include "boards/ini_text.h"

namespace zorbelin {

int ParseIniText(const char* text, IniEntry entry, void* user) {
  return ini_parse_string(text, entry, user);
}

}  // namespace zorbelin
