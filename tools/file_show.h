// zorbelin-users show FILE...: bulletins (or any code page 437 text) on standard output, in
// the character set of the host's terminal, with the host's line ends.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "dosutil/file_role.h"
#include "dosutil/shown_text.h"

namespace zorbelin {

// The text of a code page 437 file as show writes it, a piece at a time (ShownBytes, which
// zorbelin --dry-run shares).
class ShownText {
 public:
  explicit ShownText(Terminal terminal) : bytes(terminal) {}
  // The shown form of the next bytes of the file.
  [[nodiscard]] std::string Next(std::string_view cp437);
  // What is still owed when the file ends.
  [[nodiscard]] std::string Finish();

 private:
  ShownBytes bytes;
};

// Takes shown text (code page 437, '\n' line ends); false when it cannot be written.
using ShownWriter = std::function<bool(std::string_view)>;

// Shows each file in turn, read through host as cat reads it (FileRole::OpenReadStream: a
// FIFO is not waited on, and without a writer shows as empty). A file that cannot be opened or read
// gets one line on err naming it and the reason; the files after it are still shown, what was read
// of it stays shown, and the status is kToolIoError. A failed write ends the command at once with
// kToolIoError.
int ShowFiles(FileRole& host, const std::vector<std::string>& files, Terminal terminal,
              const ShownWriter& write, std::ostream& err);

}  // namespace zorbelin
