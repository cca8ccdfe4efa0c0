// The host's console: the operator's screen, for zorbelin's run. Bytes go out unchanged; code
// 7 rings the bell. A console that is a log may end its lines as the host's logs do (see the
// host).
#pragma once

#include <cstddef>

#include "dosutil/dos_error.h"
#include "dosutil/terminal.h"

namespace zorbelin {

class ConsoleRole {
 public:
  virtual ~ConsoleRole() = default;

  virtual DosError ConsoleClear() = 0;
  virtual DosError ConsoleWrite(const unsigned char* bytes, std::size_t count) = 0;
  // The plain-words line of a failure stop: written as ConsoleWrite writes, on a line of its
  // own marked as an error where the host's log keeps priorities (the journal on Linux).
  virtual DosError ConsoleWriteError(const unsigned char* bytes, std::size_t count) {
    return ConsoleWrite(bytes, count);
  }
  virtual void ConsoleClose() = 0;
  // True once a break request (Ctrl-C) has arrived; the flag stays set.
  virtual bool BreakRequested() = 0;
  // What the console is (see Terminal): POSIX, a terminal device (isatty) at the console's
  // descriptor, with the character set of the locale as StandardOutputTerminal says; Windows,
  // a console screen buffer. The same test decides the clearing of the screen and the bell.
  virtual Terminal ConsoleTerminal() = 0;
};

}  // namespace zorbelin
