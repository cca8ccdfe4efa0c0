#include "tools/file_show.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "tools/user_file_tool.h"

namespace zorbelin {

std::string ShownText::Next(std::string_view cp437) {
  std::string out;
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
      lineOpen_ = true;
    } else if (c == '\n') {
      out += '\n';
      lineOpen_ = false;
    } else {
      if (b < 0x20 || b == 0x7F)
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

int ShowFiles(const std::vector<std::string>& files, bool terminal, const ShownWriter& write,
              std::ostream& err) {
  int status = kToolOk;
  std::string buffer(1 << 16, '\0');
  for (const std::string& name : files) {
    const auto cannotWrite = [&] { return Cannot(err, "write", "standard output", errno); };
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "rb"),
                                                               &std::fclose);
    if (!file) {
      status = Cannot(err, "open", name, errno);
      continue;
    }
    ShownText shown(terminal);
    bool readFailed = false;
    int readError = 0;
    for (std::size_t got = buffer.size(); got == buffer.size() && !readFailed;) {
      errno = 0;
      got = std::fread(buffer.data(), 1, buffer.size(), file.get());
      readFailed = std::ferror(file.get()) != 0;
      readError = errno;
      if (got > 0 && !write(shown.Next(std::string_view(buffer.data(), got)))) return cannotWrite();
    }
    // What was read of a file that then fails stays shown, and ends in a line end as any.
    if (!write(shown.Finish())) return cannotWrite();
    if (readFailed) status = Cannot(err, "read", name, readError);
  }
  return status;
}

}  // namespace zorbelin
