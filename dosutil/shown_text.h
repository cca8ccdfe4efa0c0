// A code page 437 text as zorbelin-users show writes it on standard output, with no
// allocation, for show and for zorbelin --dry-run alike: a line end (CR LF, or LF alone)
// becomes '\n', and the last line gets one when the text ends without it. On a terminal every
// other control character (a lone CR, a tab, code 26 and the rest below 32, and 127) is shown
// as '?', since it would act on the screen, and on a terminal of an 8-bit character set the
// bytes 0x80 to 0x9F too (its C1 controls: the text reaches it as bytes); elsewhere every byte
// stays as it is. The character set of the host is OutputRole::StandardOutputWriteText's.
#pragma once

#include <cstddef>

#include "dosutil/platform.h"

namespace zorbelin {

class ShownBytes {
 public:
  explicit ShownBytes(Terminal forTerminal) : terminal(forTerminal) {}
  // The shown form of the next count bytes of the text, written to out, which has room for
  // count + 1 bytes; returns how many it wrote.
  std::size_t Next(const unsigned char* cp437, std::size_t count, unsigned char* out);
  // What is still owed when the text ends (at most two bytes), written to out; returns how
  // many.
  std::size_t Finish(unsigned char (&out)[2]);

 private:
  [[nodiscard]] unsigned char Control(unsigned char c) const {
    return terminal != Terminal::kNone ? '?' : c;
  }
  Terminal terminal;
  bool pendingCr = false;  // the last byte was a CR whose line feed may still come
  bool lineOpen = false;   // bytes were shown since the last line end
};

}  // namespace zorbelin
