/*
 * Finds a board's user.tab by way of its main.ini. The INI parser calls Entry for each setting,
 * which gathers what matters in a MainIni; ProbeSynchronet judges it only once the whole text has
 * been parsed. SynchronetDataDirectory then resolves the data value by text alone, once from DIR
 * for display and once with DIR's path in front for opening. DIR/ctrl is tried before DIR, and a
 * main.ini that is not Synchronet's leaves the second still to be tried.
 */
#include "boards/synchronet_probe.h"

#include <cstdio>
#include <cstring>

#include "boards/board_dir.h"
#include "boards/ini_text.h"
#include "dosutil/dos_queries.h"

namespace zorbelin {

namespace {

constexpr const char* kDefaultData = "../data/";

// What the probe takes from main.ini: the first [dir] data, and whether the root section
// holds qwk_id (every main.ini the board writes does).
struct MainIni {
  bool qwkId = false;
  // Tells an absent setting, which gets the default, from an empty one, which is refused.
  bool haveData = false;
  char data[kMaxPathLength] = {};
  // Entry only notes the excess length here; the refusal waits until the file is known to be
  // Synchronet's.
  bool dataTooLong = false;
};

int Entry(void* user, const char* section, const char* key, const char* value) {
  auto& m = *static_cast<MainIni*>(user);
  // An empty section name means the key stands before the first section header. The comparison is
  // exact, so "QWK_ID" does not count.
  if (section[0] == '\0' && std::strcmp(key, "qwk_id") == 0) m.qwkId = true;
  // The first data setting wins; haveData is set even when its value is too long, so a later one
  // cannot replace it.
  if (std::strcmp(section, "dir") == 0 && std::strcmp(key, "data") == 0 && !m.haveData) {
    m.haveData = true;
    const std::size_t n = std::strlen(value);
    if (n >= sizeof m.data)
      m.dataTooLong = true;
    else
      std::memcpy(m.data, value, n + 1);
  }
  // The INI library takes a nonzero return as success; 0 would mark the line as an error.
  return 1;
}

// "DIR/ctrl/main.ini" shown as "ctrl/main.ini": the part after the board's directory.
const char* Shown(const char* control, const char* name, char (&out)[kMaxPathLength]) {
  if (!JoinPath(control, name, out)) return name;
  return out;
}

}  // namespace

// With control "ctrl" and value "..\data", the joined text becomes "ctrl/../data"; "ctrl/" is
// written, taken out again by the "..", and "data/" is left.
bool SynchronetDataDirectory(const char* control, const char* value, char (&out)[kMaxPathLength]) {
  char joined[kMaxPathLength];
  const bool fromRoot = value[0] == '/' || value[0] == '\\';
  // A value from the root bypasses control, and its length is tested here because the strcpy below
  // does not check it.
  if (fromRoot ? std::strlen(value) >= sizeof joined : !JoinPath(control, value, joined))
    return false;
  if (fromRoot) std::strcpy(joined, value);
  // Done before the split, which knows only "/" as a separator.
  for (char* p = joined; *p != '\0'; ++p)
    if (*p == '\\') *p = '/';
  const bool absolute = joined[0] == '/';
  // Component by component; a ".." takes out the one before it unless that is a ".." too.
  std::size_t at = 0;
  if (absolute) out[at++] = '/';
  // Nothing before base is ever taken out, so an absolute path keeps its first "/" and "/../x"
  // comes to "/x/".
  const std::size_t base = at;
  for (const char* p = joined; *p != '\0';) {
    while (*p == '/') ++p;
    const char* end = p;
    while (*end != '\0' && *end != '/') ++end;
    const auto n = static_cast<std::size_t>(end - p);
    if (n == 0 || (n == 1 && p[0] == '.')) {
      // nothing
    } else if (n == 2 && p[0] == '.' && p[1] == '.') {
      // The last component, its "/" included, is out[last..at).
      std::size_t last = at;
      // With "a/b/" in out, last steps back over the final "/" and then over "b", leaving "a/"
      // once at is set to it.
      if (last > base) {
        --last;  // its "/"
        while (last > base && out[last - 1] != '/') --last;
      }
      // A name such as "ab/" is three bytes long too, so the dots themselves are compared. With
      // nothing written the difference is 0 and out is not read.
      const bool parentIsDots = at - last == 3 && out[last] == '.' && out[last + 1] == '.';
      if (at > base && !parentIsDots) {
        at = last;
      } else if (!absolute) {
        // Only a relative path keeps a ".." with nothing before it to take out: "../../x" stays
        // "../../x/". The test leaves a byte for the NUL.
        if (at + 3 >= kMaxPathLength) return false;
        std::memcpy(out + at, "../", 3);
        at += 3;
      }
    } else {
      // Counts the name and its "/", and being >= also leaves room for the NUL.
      if (at + n + 1 >= kMaxPathLength) return false;
      std::memcpy(out + at, p, n);
      at += n;
      out[at++] = '/';
    }
    p = end;
  }
  // A path that cancels out entirely, such as "ctrl/..", leaves an empty text, which stands for
  // the start itself.
  out[at] = '\0';
  return true;
}

ProbeVerdict ProbeSynchronet(Platform& platform, const char* dir, BoardFinding& finding) {
  static char text[kBoardConfigBytes + 1];
  for (const char* control : {"ctrl", ""}) {
    char ini[kMaxPathLength], cnf[kMaxPathLength], shownIni[kMaxPathLength],
        shownCnf[kMaxPathLength];
    const char* iniName = Shown(control, "main.ini", shownIni);
    const char* cnfName = Shown(control, "main.cnf", shownCnf);
    if (!JoinPath(dir, iniName, ini) || !JoinPath(dir, cnfName, cnf)) continue;
    std::size_t length = 0;
    bool trusted = true;
    DosError error = kNoError;
    switch (ReadConfigFile(platform, ini, text, kBoardConfigBytes, length, trusted, error)) {
      case ConfigRead::kMissing:
        if (FileExists(platform, cnf))
          return Refuse(finding,
                        "Synchronet 3.19 or older (%.100s, no main.ini): its user.dat is read with "
                        "--users synchronet-dat:PATH",
                        cnfName);
        continue;
      case ConfigRead::kFailed:
        return ReadFailed(finding, ini, error);
      case ConfigRead::kTooLong:
        return Refuse(finding, "%.100s is longer than 64 KiB: not read", iniName);
      case ConfigRead::kRead:
        break;
    }
    MainIni m;
    const int bad = ParseIniText(text, Entry, &m);
    // The two reader failures are told apart before bad is tested against 0 below; otherwise a
    // missing library would pass for a main.ini that is not Synchronet's.
    if (bad == kNoIniLibrary)
      return Refuse(finding,
                    "the INI library libinih.so.1 (package libinih1), which reads %.100s, is "
                    "missing or unusable: install it, or name the database with --users "
                    "synchronet:PATH",
                    iniName);
    if (bad == kNoIniReader)
      return Refuse(finding,
                    "this build reads no INI file (%.100s): name the database with --users "
                    "synchronet:PATH",
                    iniName);
    // The parser gets text without its length and so sees it as ending at the first NUL; a file
    // with one inside is turned down rather than judged by its first part.
    if (std::memchr(text, '\0', length) != nullptr || bad != 0 || !m.qwkId) {
      char why[kMaxTextLength];
      if (bad > 0)
        std::snprintf(why, sizeof why, "%.100s: line %d does not parse", iniName, bad);
      else
        std::snprintf(why, sizeof why, "%.100s: %.100s", iniName,
                      m.qwkId ? "a NUL byte in the text" : "no qwk_id: not Synchronet's");
      (void)Say(finding, ProbeVerdict::kNotThisBoard, why);
      continue;
    }
    const char* value = m.haveData ? m.data : kDefaultData;
    // Tested before the empty value: Entry leaves data empty when the setting is too long, and the
    // reason given would be the wrong one.
    if (m.dataTooLong) return Refuse(finding, "%.100s: [dir] data is too long", iniName);
    if (value[0] == '\0') return Refuse(finding, "%.100s: [dir] data is empty", iniName);
    // This has to come before the path is resolved, which would turn "C:\data" into "C:/data" and
    // join it to the control directory as an ordinary name.
    if (FormOfPath(value) == PathForm::kForeign)
      return Refuse(finding,
                    "%.60s: [dir] data %.80s is a Windows path, which names no directory on this "
                    "system",
                    iniName, value);
    // The data directory as the console shows it (from DIR), and as the board opens it: its
    // ".." taken out of the whole text, DIR's own part included, never through a link.
    char data[kMaxPathLength], fullControl[kMaxPathLength], full[kMaxPathLength];
    char database[kMaxPathLength], shown[kMaxPathLength];
    // Each step uses what an earlier one wrote: fullControl is needed for full, and full for
    // database. With DIR "/sbbs" the default gives "data/" in data and "/sbbs/data/" in full.
    if (!SynchronetDataDirectory(control, value, data) || !JoinPath(data, "user/user.tab", shown) ||
        !JoinPath(dir, control, fullControl) ||
        !SynchronetDataDirectory(fullControl, value, full) ||
        !JoinPath(full, "user/user.tab", database))
      return Refuse(finding, "%.100s: [dir] data makes too long a path", iniName);
    // Gets the path as seen from DIR, where a leading ".." still shows that it goes above the
    // board's directory.
    if (const ProbeVerdict v =
            KeptInsideBoard(platform, dir, trusted, data, {ini, "[dir] data", value}, finding);
        v != ProbeVerdict::kFound)
      return v;
    if (!FileExists(platform, database)) {
      char dat[kMaxPathLength];
      // Decides only the wording; finding user.dat does not make it the database.
      const bool old = JoinPath(full, "user/user.dat", dat) && FileExists(platform, dat);
      return Refuse(finding,
                    old ? "%.100s holds no user.tab, only the user.dat of Synchronet 3.19 or older "
                          "(%.100s): read it with --users synchronet-dat:PATH"
                        : "%.100s names the data directory %.100s, which holds no user/user.tab",
                    iniName, data);
    }
    std::strcpy(finding.database, database);
    std::strcpy(finding.config, ini);
    char setting[kMaxTextLength];
    std::snprintf(
        setting, sizeof setting,
        m.haveData ? "%.100s [dir] data" : "%.100s sets no [dir] data: the default ../data/",
        iniName);
    finding.setting = ProbeText(setting);
    std::strcpy(finding.shown, shown);
    finding.verdict = ProbeVerdict::kFound;
    return finding.verdict;
  }
  // Both control directories were passed over, so the finding's verdict stands as it is.
  return finding.verdict;
}

}  // namespace zorbelin
