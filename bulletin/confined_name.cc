#include "bulletin/confined_name.h"

#include "dosutil/file_name.h"

namespace zorbelin {

namespace {

bool Separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

bool StaysInRunDirectory(const char* name) {
  if (Separator(name[0])) return false;
  const bool letter = (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z');
  if (letter && name[1] == ':') return false;  // a drive: its own current directory
  // Both slashes separate, as DOS has it.
  return !ClimbsAboveItsStart(name, true);
}

}  // namespace zorbelin
