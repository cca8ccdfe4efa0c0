// File names as counted texts, and as the zero-terminated strings the host calls take.
#pragma once

#include "textutil/counted_text.h"

namespace zorbelin {

// A file name as DOS keeps it: up to 254 characters.
using FileName = Text<254>;

// The name's characters followed by one zero byte. Like DOS, the host sees the name only up to
// its first NUL byte.
class ZeroTerminatedName {
 public:
  explicit ZeroTerminatedName(TextView name) {
    for (int i = 0; i < name.Length(); ++i) chars_[i] = static_cast<char>(name[i]);
    chars_[name.Length()] = '\0';
  }
  [[nodiscard]] const char* CStr() const { return chars_; }

 private:
  char chars_[kMaxTextLength + 1];
};

}  // namespace zorbelin
