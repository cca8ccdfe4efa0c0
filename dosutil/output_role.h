// The host's standard output and standard error: the failure report, zorbelin --dry-run's
// bulletins, both programs' help and usage lines, and the tools' output and messages.
#pragma once

#include <cstddef>

#include "dosutil/dos_error.h"
#include "dosutil/terminal.h"

namespace zorbelin {

class OutputRole {
 public:
  virtual ~OutputRole() = default;

  // The report of the I/O failure stop, on standard output.
  virtual void StandardOutputWrite(const char* bytes, std::size_t count) = 0;
  // Writes bytes on standard output as they are (with the host's line ends where the host's
  // C library gives its text streams those: Windows); false, with errno set, when they cannot
  // all be written. For help, version and the tools' output.
  virtual bool StandardOutputWriteBytes(const char* bytes, std::size_t count) = 0;
  // The same on standard error, for the answers to a wrong command line and the tools'
  // messages.
  virtual bool StandardErrorWriteBytes(const char* bytes, std::size_t count) = 0;
  // True when standard output is a terminal (a console window on Windows), where the tools
  // show text from outside with its control characters replaced.
  virtual bool StandardOutputIsTerminal() = 0;
  // What standard output is. POSIX: kNone unless it is a terminal device; then kEightBit when
  // the locale (LC_ALL, LC_CTYPE or LANG) names an installed 8-bit character set, kUtf8 when
  // it names UTF-8, names none (C, POSIX) or cannot be loaded (not installed). Windows:
  // kConsole on a console window.
  virtual Terminal StandardOutputTerminal() = 0;
  // Writes code page 437 text, '\n' ending each line, on standard output in the character set
  // the host shows text in (the locale's on POSIX, UTF-8 on a terminal where the locale names
  // none or is not installed; the console's on Windows), with the host's line ends; false, with
  // errno set, when it cannot all be written.
  virtual bool StandardOutputWriteText(const unsigned char* cp437, std::size_t count) = 0;
  // Readies what StandardOutputWriteText needs (the locale's character set, on POSIX), at
  // start-up, so that writing the text later allocates nothing: for zorbelin --dry-run.
  virtual void PrepareStandardOutputText() {}
  // The same for zorbelin --dry-run, whose failure is the run's: the host's error when it
  // cannot all be written.
  virtual DosError StandardOutputShow(const unsigned char* cp437, std::size_t count) {
    return StandardOutputWriteText(cp437, count) ? kNoError : kWriteFault;
  }
};

}  // namespace zorbelin
