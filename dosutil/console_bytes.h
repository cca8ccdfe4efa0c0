// The bell (code 7) sounds only on a terminal: a console that is a file, a pipe or the
// journal's socket gets every other byte, in order, and no bell. The journal would otherwise
// store the line as binary data.
#pragma once

#include <cstddef>

#include "dosutil/dos_error.h"
#include "dosutil/platform.h"

namespace zorbelin {

inline constexpr unsigned char kBellByte = 7;

// Writes bytes through write(pointer, count), leaving out every bell byte; the first failure
// is the result.
template <typename Write>
[[nodiscard]] DosError WriteWithoutBells(const unsigned char* bytes, std::size_t count,
                                         Write write) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= count; ++i) {
    if (i < count && bytes[i] != kBellByte) continue;
    if (i > start) {
      if (DosError e = write(bytes + start, i - start)) return e;
    }
    start = i + 1;
  }
  return kNoError;
}

// Text from outside (a name read from a file) as a terminal is to be shown it, rewritten in
// place: each control character that acts on that kind of terminal (see Terminal) becomes one
// '?', a two-byte UTF-8 C1 code included; the new length is returned. Everything else, and
// every byte for Terminal::kNone, stays as it is.
[[nodiscard]] inline std::size_t ShowControlsAsMarks(unsigned char* bytes, std::size_t count,
                                                     Terminal terminal) {
  if (terminal == Terminal::kNone) return count;
  std::size_t out = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char b = bytes[i];
    bool control =
        b < 0x20 || b == 0x7F || (terminal == Terminal::kEightBit && b >= 0x80 && b <= 0x9F);
    if (terminal == Terminal::kUtf8 && b == 0xC2 && i + 1 < count && bytes[i + 1] >= 0x80 &&
        bytes[i + 1] <= 0x9F) {
      control = true;
      ++i;
    }
    bytes[out++] = control ? '?' : b;
  }
  return out;
}

}  // namespace zorbelin
