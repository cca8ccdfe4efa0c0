#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

#include "dosutil/syscalls-posix.h"
#include "dosutil/text_output.h"
#include "textutil/cp437.h"

namespace zorbelin {

namespace {

// All the bytes on standard output, through partial and interrupted writes; errno kept.
bool WriteAll(const unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = sys::Write(STDOUT_FILENO, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool HostWriteCp437ToStandardOutput(const unsigned char* bytes, std::size_t count) {
  // Asked once, and only here: the rest of the tool keeps the "C" locale of every program.
  static const bool utf8 = [] {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  }();
  std::string converted;
  if (utf8) {
    converted.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
      unsigned char encoded[3];
      converted.append(reinterpret_cast<const char*>(encoded),
                       EncodeUtf8(CodePointOfCp437(bytes[i]), encoded));
    }
    bytes = reinterpret_cast<const unsigned char*>(converted.data());
    count = converted.size();
  }
  return WriteAll(bytes, count);
}

}  // namespace zorbelin
