/*
 * Converts code page 437 bytes to UTF-16 and sends them either straight to a console or, encoded
 * again, through stdout. A successful GetConsoleMode is what marks the handle as a console. Output
 * already in code page 437 skips the conversion.
 */
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "dosutil/text_output.h"
#include "textutil/cp437.h"

namespace zorbelin {

bool HostWriteCp437ToStandardOutput(const unsigned char* bytes, std::size_t count) {
  // Text already waiting in stdout must go out first, since WriteConsoleW bypasses that buffer.
  if (std::fflush(stdout) != 0) return false;
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  const bool console = GetConsoleMode(out, &mode) != 0;
  UINT codePage = console ? 0 : GetConsoleOutputCP();
  if (!console && codePage == 0) codePage = GetOEMCP();  // a program without a console
  if (!console && codePage == 437) {
    return std::fwrite(bytes, 1, count, stdout) == count && std::fflush(stdout) == 0;
  }
  std::wstring wide;
  wide.reserve(count + count / 16);
  for (std::size_t i = 0; i < count; ++i) {
    // The C library's text mode makes the line end of what goes through it; a console is
    // written past it.
    if (bytes[i] == '\n' && console) wide += L'\r';
    wide += static_cast<wchar_t>(CodePointOfCp437(bytes[i]));
  }
  if (console) {
    for (std::size_t at = 0; at < wide.size();) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 16384));
      DWORD written = 0;
      // One call may take fewer characters than asked, so the loop moves on by written; zero
      // counts as failure, or the loop might never end.
      if (!WriteConsoleW(out, wide.data() + at, chunk, &written, nullptr) || written == 0)
        return false;
      at += written;
    }
    return true;
  }
  // WideCharToMultiByte rejects a length of zero, which would turn empty text into a failure.
  if (wide.empty()) return true;
  const int length = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  if (length <= 0) return false;
  std::string converted(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), converted.data(),
                      length, nullptr, nullptr);
  return std::fwrite(converted.data(), 1, converted.size(), stdout) == converted.size() &&
         std::fflush(stdout) == 0;
}

}  // namespace zorbelin
