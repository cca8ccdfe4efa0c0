// What a terminal at the console or standard output makes of text from outside.
#pragma once

#include <cstdint>

namespace zorbelin {

// What a terminal makes of the bytes it is sent, for text from outside (names from files,
// fields of a listing): kNone is no terminal, where every byte is kept; on the others the
// control characters below 32 and 127 act on the screen, and so do the C1 controls as the
// terminal carries them: UTF-8's U+0080 to U+009F (C2 80 to C2 9F), an 8-bit character set's
// bytes 0x80 to 0x9F, none on a Windows console (its code page has characters there).
enum class Terminal : uint8_t { kNone, kUtf8, kEightBit, kConsole };

}  // namespace zorbelin
