#include <cstring>

#include "dosutil/path_form.h"

namespace zorbelin {

namespace {

bool Letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool Drive(const char* path) { return Letter(path[0]) && path[1] == ':'; }

bool SameDrive(const char* a, const char* b) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  return Drive(a) && Drive(b) && upper(a[0]) == upper(b[0]);
}

bool Copy(const char* path, char (&out)[kMaxPathLength]) {
  if (std::strlen(path) >= sizeof out) return false;
  std::strcpy(out, path);
  return true;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

PathForm FormOfPath(const char* path) {
  return Drive(path) || IsPathSeparator(path[0]) ? PathForm::kAbsolute : PathForm::kRelative;
}

char SeparatorToJoin(const char* dir) { return std::strchr(dir, '\\') != nullptr ? '\\' : '/'; }

// As Windows' own path rules and the boards' code (C++'s path operator /, Node's path.resolve)
// take a path from a directory: a drive and root, or a UNC name, stand for themselves; a root
// without a drive is on dir's drive; "c:data" on dir's drive is taken from dir, on another
// drive from that drive's current directory, as Windows opens it.
bool PathFromDirectory(const char* dir, const char* path, char (&out)[kMaxPathLength]) {
  if (FormOfPath(path) == PathForm::kRelative) return JoinPath(dir, path, out);
  if (Drive(path)) {
    if (IsPathSeparator(path[2]) || !SameDrive(dir, path)) return Copy(path, out);
    return JoinPath(dir, path + 2, out);
  }
  const bool unc = IsPathSeparator(path[0]) && IsPathSeparator(path[1]);
  if (unc || !Drive(dir)) return Copy(path, out);
  if (std::strlen(path) + 2 >= sizeof out) return false;
  out[0] = dir[0];
  out[1] = ':';
  std::strcpy(out + 2, path);
  return true;
}

}  // namespace zorbelin
