// The bell (code 7) sounds only on a terminal: a console that is a file, a pipe or the
// journal's socket gets every other byte, in order, and no bell. The journal would otherwise
// store the line as binary data.
#pragma once

#include <cstddef>

#include "dosutil/dos_error.h"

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

}  // namespace zorbelin
