#include "bulletin/confined_name.h"

#include <cstddef>

namespace zorbelin {

namespace {

bool Separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

bool StaysInRunDirectory(const char* name) {
  if (Separator(name[0])) return false;
  const bool letter = (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z');
  if (letter && name[1] == ':') return false;  // a drive: its own current directory
  int depth = 0;
  for (const char* part = name; *part != '\0';) {
    const char* end = part;
    while (*end != '\0' && !Separator(*end)) ++end;
    const std::ptrdiff_t length = end - part;
    if (length == 2 && part[0] == '.' && part[1] == '.') {
      if (--depth < 0) return false;
    } else if (length > 0 && !(length == 1 && part[0] == '.')) {
      ++depth;
    }
    part = *end == '\0' ? end : end + 1;
  }
  return true;
}

}  // namespace zorbelin
