#include "boards/synchronet/synchronet_prep_dir.h"

#include <cstring>

namespace zorbelin {

namespace {

bool Letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// str = a then b, false when it does not fit.
bool Join(const char* a, const char* b, char (&str)[kMaxPathLength]) {
  const std::size_t na = std::strlen(a), nb = std::strlen(b);
  if (na + nb + 2 >= sizeof str) return false;  // room for prep_dir's "." and a separator
  std::memcpy(str, a, na);
  std::memcpy(str + na, b, nb + 1);
  return true;
}

// "." and ".." taken out of str (its first root bytes kept) by the text alone, as the board's
// _fullpath does (a ".." at the root stays there; one at the start of a relative text is kept),
// then a separator at the end. Windows answers kTrimmedName for a part its GetFullPathName would
// trim.
PrepDir Resolve(const char* str, std::size_t root, PathStyle style, char (&out)[kMaxPathLength]) {
  const bool windows = style == PathStyle::kWindows;
  // Windows writes a full path with backslashes; one relative to the board's directory is
  // written as this program writes the others, with slashes.
  const char separator = windows && root > 0 ? '\\' : '/';
  const auto isSeparator = [windows](char c) { return c == '/' || (windows && c == '\\'); };
  std::memcpy(out, str, root);
  std::size_t at = root;
  std::size_t kept = 0;  // real parts in out (not "..")
  for (const char* p = str + root; *p != '\0';) {
    while (isSeparator(*p)) ++p;
    const char* end = p;
    while (*end != '\0' && !isSeparator(*end)) ++end;
    const auto n = static_cast<std::size_t>(end - p);
    const bool dot = n == 1 && p[0] == '.';
    const bool dotDot = n == 2 && p[0] == '.' && p[1] == '.';
    if (n == 0 || dot) {
      // nothing
    } else if (dotDot && kept > 0) {
      --at;  // the separator after the last part
      while (at > root && !isSeparator(out[at - 1])) --at;
      --kept;
    } else if (dotDot && root > 0) {
      // at the root: stays there
    } else {
      if (windows && !dotDot && (p[n - 1] == '.' || p[n - 1] == ' ')) return PrepDir::kTrimmedName;
      if (at + n + 2 >= sizeof out) return PrepDir::kTooLong;
      std::memcpy(out + at, p, n);
      at += n;
      out[at++] = separator;
      if (!dotDot) ++kept;
    }
    p = end;
  }
  out[at] = '\0';
  return PrepDir::kDirectory;
}

PrepDir Posix(const char* control, const char* value, std::size_t limit,
              char (&out)[kMaxPathLength]) {
  const std::size_t length = std::strlen(value);
  if (length >= 2 &&
      ((Letter(value[0]) && value[1] == ':') || (value[0] == '\\' && value[1] == '\\')))
    return PrepDir::kWindowsPath;
  const bool asItStands = value[0] == '/' || value[0] == '\\' || (length >= 2 && value[1] == ':');
  char str[kMaxPathLength];
  const std::size_t c = std::strlen(control);
  const char* base = asItStands ? "" : control;
  const char* delimiter = asItStands || c == 0 || control[c - 1] == '/' ? "" : "/";
  char joined[kMaxPathLength];
  if (!Join(base, delimiter, joined) || !Join(joined, value, str)) return PrepDir::kTooLong;
  for (char* p = str; *p != '\0'; ++p)
    if (*p == '\\') *p = '/';
  // Relative after all ("1:dat2"): the board's _fullpath puts its working directory in front,
  // or for a "~" its user's home directory.
  if (asItStands && str[0] != '/') return str[0] == '~' ? PrepDir::kHomeDir : PrepDir::kWorkingDir;
  std::size_t n = std::strlen(str);
  if (n > 0 && str[n - 1] != '/' && str[n - 1] != ':') str[n++] = '/';
  str[n++] = '.';
  str[n] = '\0';
  const PrepDir r = Resolve(str, str[0] == '/' ? 1 : 0, PathStyle::kPosix, out);
  if (r != PrepDir::kDirectory) return r;
  // The board's _fullpath keeps limit bytes of the text it is given: cut, unless what is cut
  // off would have come to nothing (a last "." or "/.").
  if (str[0] == '/' && n > limit) {
    char kept[kMaxPathLength];
    str[limit] = '\0';
    if (Resolve(str, 1, PathStyle::kPosix, kept) != PrepDir::kDirectory ||
        std::strcmp(kept, out) != 0)
      return PrepDir::kCut;
  }
  // The root comes out as "": the board then reads its working directory.
  if (std::strcmp(out, "/") == 0) return PrepDir::kWorkingDir;
  return std::strlen(out) > limit ? PrepDir::kCut : PrepDir::kDirectory;
}

PrepDir Windows(const char* control, const char* value, std::size_t limit,
                char (&out)[kMaxPathLength]) {
  const auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
  const std::size_t length = std::strlen(value);
  if (length >= 2 && isSeparator(value[0]) && isSeparator(value[1])) return PrepDir::kNetwork;
  if (length >= 2 && value[1] == ':' && !(Letter(value[0]) && isSeparator(value[2])))
    return PrepDir::kDriveRelative;
  char str[kMaxPathLength];
  const std::size_t c = std::strlen(control);
  // From the root of whatever drive is current where the board runs.
  if (isSeparator(value[0])) return PrepDir::kDriveRelative;
  if (length >= 2 && value[1] == ':') {
    if (!Join("", value, str)) return PrepDir::kTooLong;
  } else {
    char joined[kMaxPathLength];
    const char* delimiter = c == 0 || isSeparator(control[c - 1]) ? "" : "\\";
    if (!Join(control, delimiter, joined) || !Join(joined, value, str)) return PrepDir::kTooLong;
  }
  std::size_t n = std::strlen(str);
  if (n > 0 && !isSeparator(str[n - 1]) && str[n - 1] != ':') str[n++] = '\\';
  str[n++] = '.';
  str[n] = '\0';
  std::size_t root = 0;
  if (Letter(str[0]) && str[1] == ':' && isSeparator(str[2])) {
    str[2] = '\\';
    root = 3;
  } else if (isSeparator(str[0])) {
    str[0] = '\\';
    root = 1;
  } else if (str[0] != '\0' && str[1] == ':') {
    return PrepDir::kDriveRelative;  // the board's directory itself given so
  }
  const PrepDir r = Resolve(str, root, PathStyle::kWindows, out);
  if (r != PrepDir::kDirectory) return r;
  // _fullpath fails where the path does not fit the board's buffer.
  return std::strlen(out) > limit ? PrepDir::kCut : PrepDir::kDirectory;
}

}  // namespace

PrepDir SynchronetPrepDir(const char* control, const char* value, PathStyle style,
                          std::size_t limit, char (&out)[kMaxPathLength]) {
  out[0] = '\0';
  // The board keeps the value in LEN_DIR bytes; an empty one it leaves empty.
  if (std::strlen(value) > kSynchronetDirBytes) return PrepDir::kCut;
  if (value[0] == '\0') return PrepDir::kWorkingDir;
  return style == PathStyle::kWindows ? Windows(control, value, limit, out)
                                      : Posix(control, value, limit, out);
}

}  // namespace zorbelin
