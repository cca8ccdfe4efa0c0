// path-form-check: the Windows build's reading of the paths a board's configuration gives, on
// a table written by hand, and against Windows' own resolution: a board whose current
// directory is its own (Mystic opens DataPath as it stands) reaches through a path the file
// that PathFromDirectory names. Prints every mismatch and exits with status 1 when there is
// one, 0 otherwise.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "dosutil/path_form.h"

namespace {

using zorbelin::PathForm;

struct Case {
  const char* dir;
  const char* path;
  PathForm form;
  const char* want;  // PathFromDirectory(dir, path)
};

const Case kCases[] = {
    // Mystic's installer: an absolute DataPath with its trailing separator.
    {"C:\\mystic", "c:\\mystic\\data\\", PathForm::kAbsolute, "c:\\mystic\\data\\"},
    {"C:\\mystic\\", "C:/MYSTIC/DATA/", PathForm::kAbsolute, "C:/MYSTIC/DATA/"},
    {"C:\\wwiv", "data", PathForm::kRelative, "C:\\wwiv\\data"},
    {"C:\\wwiv\\", "data", PathForm::kRelative, "C:\\wwiv\\data"},
    {"C:/enigma-bbs", "db/", PathForm::kRelative, "C:/enigma-bbs/db/"},
    {"C:\\enigma-bbs", "..\\shared\\db", PathForm::kRelative, "C:\\enigma-bbs\\..\\shared\\db"},
    {"mystic", "data\\", PathForm::kRelative, "mystic/data\\"},
    // A root without a drive is on the board's drive; a drive without a root on the board's
    // drive is from the board's directory, on another drive as Windows takes it.
    {"C:\\wwiv", "\\bbsdata", PathForm::kAbsolute, "C:\\bbsdata"},
    {"C:\\wwiv", "/bbsdata", PathForm::kAbsolute, "C:/bbsdata"},
    {"C:\\wwiv", "c:data", PathForm::kAbsolute, "C:\\wwiv\\data"},
    {"C:\\wwiv", "D:data", PathForm::kAbsolute, "D:data"},
    {"wwiv", "\\bbsdata", PathForm::kAbsolute, "\\bbsdata"},
    {"C:\\sbbs", "\\\\server\\bbs\\data", PathForm::kAbsolute, "\\\\server\\bbs\\data"},
    {"C:\\sbbs", "//server/bbs/data", PathForm::kAbsolute, "//server/bbs/data"},
};

bool SamePlace(const char* a, const char* b) {
  char fa[MAX_PATH], fb[MAX_PATH];
  const DWORD na = GetFullPathNameA(a, MAX_PATH, fa, nullptr);
  const DWORD nb = GetFullPathNameA(b, MAX_PATH, fb, nullptr);
  return na > 0 && nb > 0 && na < MAX_PATH && nb < MAX_PATH && lstrcmpiA(fa, fb) == 0;
}

}  // namespace

int main() {
  int failed = 0;
  for (const Case& c : kCases) {
    char out[zorbelin::kMaxPathLength] = {};
    const PathForm form = zorbelin::FormOfPath(c.path);
    const bool ok = zorbelin::PathFromDirectory(c.dir, c.path, out);
    if (form != c.form || !ok || std::strcmp(out, c.want) != 0) {
      std::printf("FAIL %s from %s: form %d, %s; expected form %d, %s\n", c.path, c.dir,
                  static_cast<int>(form), ok ? out : "(refused)", static_cast<int>(c.form), c.want);
      ++failed;
    }
  }
  // Windows' own resolution with the board's directory current, where the board has one on
  // drive C: the same place either way.
  CreateDirectoryA("C:\\zorbelin-path-check", nullptr);
  if (!SetCurrentDirectoryA("C:\\zorbelin-path-check")) {
    std::printf("FAIL cannot enter C:\\zorbelin-path-check\n");
    return 1;
  }
  for (const Case& c : kCases) {
    // Wine takes a path of one leading slash for a name on the Unix side (Z:), as no Windows
    // does; the table above holds what Windows makes of it.
    const bool unixSide = c.path[0] == '/' && c.path[1] != '/';
    if (c.dir[0] != 'C' || c.path[0] == 'D' || unixSide) continue;
    char out[zorbelin::kMaxPathLength] = {};
    if (!zorbelin::PathFromDirectory("C:\\zorbelin-path-check", c.path, out) ||
        !SamePlace(c.path, out)) {
      std::printf("FAIL %s from the current directory: %s, which Windows takes elsewhere\n", c.path,
                  out);
      ++failed;
    }
  }
  SetCurrentDirectoryA("C:\\");
  RemoveDirectoryA("C:\\zorbelin-path-check");
  std::printf("path-form-check: %d wrong\n", failed);
  return failed == 0 ? 0 : 1;
}
