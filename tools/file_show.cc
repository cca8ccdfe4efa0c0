/*
 * Shows files one after another: reads each in blocks of up to 65536 bytes, converts each block
 * through ShownText and hands the result to the writer. A file that fails costs only its own line
 * on err, but a failed write ends the whole run.
 */
#include "tools/file_show.h"

#include <cerrno>

#include "tools/tool_status.h"

namespace zorbelin {

// Leaves room for one byte more than came in, then cuts the string to the length the conversion
// returned.
std::string ShownText::Next(std::string_view cp437) {
  std::string out(cp437.size() + 1, '\0');
  out.resize(bytes.Next(reinterpret_cast<const unsigned char*>(cp437.data()), cp437.size(),
                        reinterpret_cast<unsigned char*>(out.data())));
  return out;
}

std::string ShownText::Finish() {
  unsigned char owed[2];
  const std::size_t n = bytes.Finish(owed);
  return std::string(reinterpret_cast<const char*>(owed), n);
}

int ShowFiles(FileRole& host, const std::vector<std::string>& files, Terminal terminal,
              const ShownWriter& write, std::ostream& err) {
  int status = kToolOk;
  std::string buffer(1 << 16, '\0');
  for (const std::string& name : files) {
    const auto cannotWrite = [&] { return Cannot(err, "write", "standard output", errno); };
    FileHandle file = kNoFile;
    if (DosError e = host.OpenReadStream(name.c_str(), file)) {
      // A later file that succeeds does not reset the status.
      status = CannotUse(host, err, FileStep::kOpen, name, e);
      continue;
    }
    // New for each file, so nothing owed by one carries over into the next.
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
    if (readError != kNoError) status = CannotUse(host, err, FileStep::kRead, name, readError);
  }
  return status;
}

}  // namespace zorbelin
