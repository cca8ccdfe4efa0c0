/*
 * Converts text chunk by chunk, holding a CR back, even across calls, until the next byte or
 * Finish settles whether it began a line end.
 */
#include "dosutil/shown_text.h"

namespace zorbelin {

std::size_t ShownBytes::Next(const unsigned char* cp437, std::size_t count, unsigned char* out) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char b = cp437[i];
    if (pendingCr) {
      pendingCr = false;
      if (b == '\n') {
        out[n++] = '\n';
        lineOpen = false;
        continue;
      }
      // A CR held from the previous call makes one input byte two: with count 1, "A" comes out as
      // "?A" on a terminal.
      out[n++] = Control('\r');
    }
    if (b == '\r') {
      pendingCr = true;
      lineOpen = true;
    } else if (b == '\n') {
      out[n++] = '\n';
      lineOpen = false;
    } else {
      const bool control =
          b < 0x20 || b == 0x7F || (terminal == Terminal::kEightBit && b >= 0x80 && b <= 0x9F);
      out[n++] = control ? Control(b) : b;
      lineOpen = true;
    }
  }
  return n;
}

std::size_t ShownBytes::Finish(unsigned char (&out)[2]) {
  std::size_t n = 0;
  // A text ending in CR owes both bytes, the CR first.
  if (pendingCr) out[n++] = Control('\r');
  if (lineOpen) out[n++] = '\n';
  pendingCr = lineOpen = false;
  return n;
}

}  // namespace zorbelin
