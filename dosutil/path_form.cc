/*
 * Joins two path parts, measuring them first so that a refusal leaves out untouched.
 */
#include "dosutil/path_form.h"

#include <cstring>

namespace zorbelin {

bool JoinPath(const char* dir, const char* name, char (&out)[kMaxPathLength]) {
  const std::size_t d = std::strlen(dir), n = std::strlen(name);
  const bool separator = d > 0 && !IsPathSeparator(dir[d - 1]);
  // Equality fails too: the NUL copied along with name needs a byte of its own.
  if (d + (separator ? 1 : 0) + n >= kMaxPathLength) return false;
  std::memcpy(out, dir, d);
  std::size_t at = d;
  if (separator) out[at++] = SeparatorToJoin(dir);
  std::memcpy(out + at, name, n + 1);
  return true;
}

}  // namespace zorbelin
