// zorbelin-users show FILE...: bulletins (or any code page 437 text) on standard output, in
// the character set of the host's terminal, with the host's line ends.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "dosutil/platform.h"

namespace zorbelin {

// The text of a code page 437 file as show writes it, a piece at a time: a line end (CR LF,
// or LF alone) becomes '\n', and the last line gets one when the file ends without it. On a
// terminal every other control character (a lone CR, a tab, code 26 and the rest below 32, and
// 127) is shown as '?', since it would act on the screen, and on a terminal of an 8-bit
// character set the bytes 0x80 to 0x9F too (its C1 controls: the text reaches it as bytes);
// elsewhere every byte stays as it is.
class ShownText {
 public:
  explicit ShownText(Terminal terminal) : terminal_(terminal) {}
  // The shown form of the next bytes of the file.
  [[nodiscard]] std::string Next(std::string_view cp437);
  // What is still owed when the file ends.
  [[nodiscard]] std::string Finish();

 private:
  void Control(std::string& out, char c) const { out += terminal_ != Terminal::kNone ? '?' : c; }
  Terminal terminal_;
  bool pendingCr_ = false;  // the last byte was a CR whose line feed may still come
  bool lineOpen_ = false;   // bytes were shown since the last line end
};

// Takes shown text (code page 437, '\n' line ends); false when it cannot be written.
using ShownWriter = std::function<bool(std::string_view)>;

// Shows each file in turn, read through host as cat reads it (Platform::OpenReadStream: a
// FIFO is not waited on, and without a writer shows as empty). A file that cannot be opened or read
// gets one line on err naming it and the reason; the files after it are still shown, what was read
// of it stays shown, and the status is kToolIoError. A failed write ends the command at once with
// kToolIoError.
int ShowFiles(Platform& host, const std::vector<std::string>& files, Terminal terminal,
              const ShownWriter& write, std::ostream& err);

}  // namespace zorbelin
