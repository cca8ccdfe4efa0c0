/*
 * ShowFiles reads each file in blocks, passes them through a ShownText made for that file and
 * hands the result to write. ShownText carries two flags from one piece to the next, so a CR LF
 * split between blocks still counts as one line end, and Finish must be called after the last
 * piece to settle them. A file that fails only sets the status, while a failed write returns at
 * once.
 */
#include "tools/file_show.h"

#include <cerrno>

#include "tools/tool_status.h"

namespace zorbelin {

std::string ShownText::Next(std::string_view cp437) {
  std::string out;
  // One more than the piece, as a CR held back from the piece before may come out here.
  out.reserve(cp437.size() + 1);
  for (const char c : cp437) {
    if (pendingCr_) {
      pendingCr_ = false;
      if (c == '\n') {
        out += '\n';
        lineOpen_ = false;
        continue;
      }
      Control(out, '\r');
    }
    const auto b = static_cast<unsigned char>(c);
    if (c == '\r') {
      pendingCr_ = true;
      // A CR at the very end opens a line too, so Finish writes it and then a line end.
      lineOpen_ = true;
    } else if (c == '\n') {
      out += '\n';
      lineOpen_ = false;
    } else {
      if (b < 0x20 || b == 0x7F || (terminal_ == Terminal::kEightBit && b >= 0x80 && b <= 0x9F))
        Control(out, c);
      else
        out += c;
      lineOpen_ = true;
    }
  }
  return out;
}

std::string ShownText::Finish() {
  std::string out;
  if (pendingCr_) Control(out, '\r');
  if (lineOpen_) out += '\n';
  pendingCr_ = lineOpen_ = false;
  return out;
}

int ShowFiles(Platform& host, const std::vector<std::string>& files, Terminal terminal,
              const ShownWriter& write, std::ostream& err) {
  int status = kToolOk;
  std::string buffer(1 << 16, '\0');
  for (const std::string& name : files) {
    const auto cannotWrite = [&] { return Cannot(err, "write", "standard output", errno); };
    FileHandle file = kNoFile;
    if (DosError e = host.OpenReadStream(name.c_str(), file)) {
      // Later files that succeed leave this status alone, so one failure marks the whole run.
      status = CannotUse(host, err, "open", name, e);
      continue;
    }
    ShownText shown(terminal);
    DosError readError = kNoError;
    for (uint64_t at = 0;;) {
      std::size_t got = 0;
      readError = host.ReadAt(file, at, reinterpret_cast<unsigned char*>(buffer.data()),
                              buffer.size(), got);
      if (readError != kNoError || got == 0) break;
      at += got;
      errno = 0;
      if (!write(shown.Next(std::string_view(buffer.data(), got)))) {
        (void)host.Close(file);
        return cannotWrite();
      }
    }
    (void)host.Close(file);
    // What was read of a file that then fails stays shown, and ends in a line end as any.
    errno = 0;
    if (!write(shown.Finish())) return cannotWrite();
    if (readError != kNoError) status = CannotUse(host, err, "read", name, readError);
  }
  return status;
}

}  // namespace zorbelin
