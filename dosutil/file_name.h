// File names as counted texts, and as the zero-terminated strings the host calls take.
#pragma once

#include <cstdint>

#include "textutil/counted_text.h"

namespace zorbelin {

// A file name as DOS keeps it: up to 254 characters.
using FileName = Text<254>;

// True for a character that the host drops from the end of a file name, so that a name never
// ends in one: the blank, as DOS did (and Windows does), and on Windows the period too.
[[nodiscard]] bool DroppedAtNameEnd(unsigned char c);

// How the host writes a path: POSIX's, rooted at "/", or Windows', with drive letters and
// either slash.
enum class PathStyle : unsigned char { kPosix, kWindows };

[[nodiscard]] PathStyle HostPathStyle();

// The length of name without the characters at its end that the host drops.
[[nodiscard]] inline int LengthWithoutDroppedEnd(TextView name) {
  int n = name.Length();
  while (n > 0 && DroppedAtNameEnd(name[n - 1])) --n;
  return n;
}

// True when a ".." of the relative path climbs above the directory it starts from ("a/../.."),
// its parts separated by slashes and, with backslashes set, by backslashes too.
[[nodiscard]] inline bool ClimbsAboveItsStart(const char* path, bool backslashes) {
  const auto separator = [backslashes](char c) { return c == '/' || (backslashes && c == '\\'); };
  int depth = 0;
  for (const char* part = path; *part != '\0';) {
    const char* end = part;
    while (*end != '\0' && !separator(*end)) ++end;
    const bool dotDot = end - part == 2 && part[0] == '.' && part[1] == '.';
    const bool here = end == part || (end - part == 1 && part[0] == '.');
    if (dotDot && --depth < 0) return true;
    if (!dotDot && !here) ++depth;
    part = *end == '\0' ? end : end + 1;
  }
  return false;
}

// The name's characters followed by one zero byte, as the DOS queries take it (FileExists):
// the host sees the name only up to its first NUL byte, and nothing else is changed.
class ZeroTerminatedName {
 public:
  explicit ZeroTerminatedName(TextView name) {
    for (int i = 0; i < name.Length(); ++i) chars[i] = static_cast<char>(name[i]);
    chars[name.Length()] = '\0';
  }
  [[nodiscard]] const char* CStr() const { return chars; }

 private:
  char chars[kMaxTextLength + 1];
};

// The one conversion of a file name of the run's state (a bulletin's above all) to the name
// that the run opens or creates and that its messages show, with one zero byte after it: like
// DOS, the host sees the name only up to its first NUL byte, and what the host drops at the
// end is dropped here too, so that a message names the file the host really used. It holds up
// to kMax characters (of a longer name the first kMax are taken), the empty name until one is
// given.
template <int kMax>
class HostFileNameOf {
 public:
  constexpr HostFileNameOf() = default;
  explicit HostFileNameOf(TextView name) {
    const int nul = name.Find('\0');
    const TextView seen = (nul < 0 ? name : name.First(nul)).First(kMax);
    length = static_cast<uint8_t>(LengthWithoutDroppedEnd(seen));
    for (int i = 0; i < length; ++i) chars[i] = static_cast<char>(seen[i]);
    chars[length] = '\0';
  }
  [[nodiscard]] const char* CStr() const { return chars; }
  [[nodiscard]] TextView View() const {
    return {reinterpret_cast<const unsigned char*>(chars), length};
  }

 private:
  static_assert(kMax >= 1 && kMax <= kMaxTextLength, "a name holds 1 to 255 characters at most");
  char chars[kMax + 1] = {};
  uint8_t length = 0;
};

using HostFileName = HostFileNameOf<kMaxTextLength>;

}  // namespace zorbelin
