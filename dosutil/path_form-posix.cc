#include <cstring>

#include "dosutil/path_form.h"

namespace zorbelin {

namespace {

// A path written for Windows: a drive letter and colon ("C:\BBS", "c:data") or a UNC name
// ("\\server\share").
bool WindowsForm(const char* path) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (letter(path[0]) && path[1] == ':') return true;
  return path[0] == '\\' && path[1] == '\\';
}

}  // namespace

PathForm FormOfPath(const char* path) {
  if (path[0] == '/') return PathForm::kAbsolute;
  return WindowsForm(path) ? PathForm::kForeign : PathForm::kRelative;
}

bool IsPathSeparator(char c) { return c == '/'; }

char SeparatorToJoin(const char*) { return '/'; }

bool PathFromDirectory(const char* dir, const char* path, char (&out)[kMaxPathLength]) {
  switch (FormOfPath(path)) {
    case PathForm::kRelative:
      return JoinPath(dir, path, out);
    case PathForm::kAbsolute:
      if (std::strlen(path) >= sizeof out) return false;
      std::strcpy(out, path);
      return true;
    case PathForm::kForeign:
      break;
  }
  return false;
}

}  // namespace zorbelin
