#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "dosutil/text_output.h"
#include "textutil/cp437.h"

namespace zorbelin {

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
  return std::fwrite(bytes, 1, count, stdout) == count && std::fflush(stdout) == 0;
}

}  // namespace zorbelin
