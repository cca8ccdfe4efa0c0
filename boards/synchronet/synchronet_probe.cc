/*
 * Turns a board directory into the path of its user.tab, or into the reason there is none.
 * DIR/ctrl is tried first, then DIR itself; finding no configuration, or a main.ini without
 * qwk_id, moves on to the next, while a refusal ends the probe at once. The [dir] data value is
 * resolved twice, from DIR's own text for the path to open and from DIR for the path to show. The
 * paths go into the finding only after the checks on them have passed.
 */
#include "boards/synchronet/synchronet_probe.h"

#include <cstdio>
#include <cstring>

#include "boards/board_dir.h"
#include "boards/synchronet/synchronet_ini.h"
#include "boards/synchronet/synchronet_prep_dir.h"
#include "dosutil/dos_queries.h"
#include "dosutil/file_name.h"

namespace zorbelin {

namespace {

constexpr const char* kDefaultData = "../data/";

// "DIR/ctrl/main.ini" shown as "ctrl/main.ini": the part after the board's directory.
const char* Shown(const char* control, const char* name, char (&out)[kMaxPathLength]) {
  // The result points into out or is name itself, so out must live as long as the result is used.
  if (!JoinPath(control, name, out)) return name;
  return out;
}

// dir (ending in a separator, or empty for the start) and the user database in it, written
// with dir's separator.
bool UserTab(const char* dir, const char* file, char (&out)[kMaxPathLength]) {
  char name[32];
  const std::size_t n = std::strlen(dir);
  std::snprintf(name, sizeof name, n > 0 && dir[n - 1] == '\\' ? "user\\%s" : "user/%s", file);
  return JoinPath(dir, name, out);
}

// Why the board's own prep_dir leads nowhere this program follows.
const char* Refusal(PrepDir r) {
  // Each text takes the file name first and the value second, the order in which ProbeSynchronet
  // passes them; a new text must keep to it.
  switch (r) {
    case PrepDir::kCut:
      return "%.60s: [dir] data %.80s is too long: the board keeps 100 bytes of a directory "
             "and would read another one: not followed";
    case PrepDir::kWorkingDir:
      return "%.60s: [dir] data \"%.80s\" makes the board read its data from whatever directory "
             "it is started in: not followed";
    case PrepDir::kHomeDir:
      return "%.60s: [dir] data %.80s makes the board read its data from its own user's home "
             "directory: not followed";
    case PrepDir::kWindowsPath:
      return "%.60s: [dir] data %.80s is a Windows path, which names no directory on this system";
    case PrepDir::kDriveRelative:
      return "%.60s: [dir] data %.80s names no drive and directory of its own (write it as "
             "C:\\sbbs\\data\\ or ..\\data\\): the board would read it from whatever drive "
             "or directory is current where it runs: not followed";
    case PrepDir::kNetwork:
      return "%.60s: [dir] data %.80s is a network path: not followed";
    case PrepDir::kTrimmedName:
      return "%.60s: [dir] data %.80s has a part ending in \".\" or a blank, which Windows "
             "trims off: not followed";
    case PrepDir::kTooLong:
    case PrepDir::kDirectory:
      break;
  }
  return "%.60s: [dir] data %.80s makes too long a path";
}

}  // namespace

ProbeVerdict ProbeSynchronet(FileRole& platform, const char* dir, BoardFinding& finding) {
  // Static storage keeps the whole configuration off the stack, but calls share it, so probes must
  // run one at a time.
  static char text[kBoardConfigBytes + 1];
  const PathStyle style = HostPathStyle();
  for (const char* control : {"ctrl", ""}) {
    char ini[kMaxPathLength], cnf[kMaxPathLength], shownIni[kMaxPathLength],
        shownCnf[kMaxPathLength];
    const char* iniName = Shown(control, "main.ini", shownIni);
    const char* cnfName = Shown(control, "main.cnf", shownCnf);
    // A path that does not fit skips this control directory only: DIR itself makes a shorter path
    // than DIR/ctrl and may still fit.
    if (!JoinPath(dir, iniName, ini) || !JoinPath(dir, cnfName, cnf)) continue;
    std::size_t length = 0;
    bool trusted = true;
    char tooLong[kMaxTextLength];
    std::snprintf(tooLong, sizeof tooLong, "%.100s is longer than 64 KiB: not read", iniName);
    switch (ReadProbeConfig(platform, {ini, ProbeVerdict::kRefused, tooLong}, text, length, trusted,
                            finding)) {
      case ProbeRead::kMissing:
        if (FileExists(platform, cnf))
          return Refuse(finding,
                        "Synchronet 3.19 or older (%.100s, no main.ini): its user.dat is read with "
                        "--users synchronet-dat:PATH",
                        cnfName);
        continue;
      // The verdict is already in the finding and is passed on unchanged.
      case ProbeRead::kAnswered:
        return finding.verdict;
      case ProbeRead::kRead:
        break;
    }
    static char value[kSynchronetIniValueBytes];
    // Only the presence of qwk_id counts. What it leaves in value is not used: the buffer is read
    // again only when the next lookup returns kValue.
    if (FindSynchronetIniValue(text, length, nullptr, "qwk_id", IniRead::kString, value) !=
        IniLookup::kValue) {
      char why[kMaxTextLength];
      std::snprintf(why, sizeof why, "%.100s: no qwk_id: not Synchronet's", iniName);
      (void)Say(finding, ProbeVerdict::kNotThisBoard, why);
      continue;
    }
    const IniLookup data =
        FindSynchronetIniValue(text, length, "dir", "data", IniRead::kString, value);
    if (data == IniLookup::kUnforeseen)
      return Refuse(finding,
                    "%.100s: a \"key : value\" line in [dir] has a lone backslash at the end of "
                    "both its key and its value, past which the board reads on into its memory: "
                    "where it finds its data cannot be told",
                    iniName);
    // With control "ctrl" the default leads to DIR/data/; with DIR as the control directory it
    // leads to data/ beside DIR.
    const char* setValue = data == IniLookup::kValue ? value : kDefaultData;
    // The data directory as the board opens it (from DIR's own text, its ".." taken out of the
    // whole), and as the console shows it (from DIR).
    char fullControl[kMaxPathLength], full[kMaxPathLength], relative[kMaxPathLength];
    if (!JoinPath(dir, control, fullControl))
      return Refuse(finding, "%.100s: [dir] data makes too long a path", iniName);
    // With DIR "/sbbs", control "ctrl" and "../data/", full becomes "/sbbs/data/" and relative
    // "data/". The board's limit applies to the first alone, the path the board itself would keep;
    // the second has only to fit the buffer.
    PrepDir r = SynchronetPrepDir(fullControl, setValue, style, kSynchronetDirBytes, full);
    if (r == PrepDir::kDirectory)
      r = SynchronetPrepDir(control, setValue, style, kMaxPathLength - 1, relative);
    if (r != PrepDir::kDirectory) return Refuse(finding, Refusal(r), iniName, setValue);
    char database[kMaxPathLength], shown[kMaxPathLength];
    if (!UserTab(full, "user.tab", database) || !UserTab(relative, "user.tab", shown))
      return Refuse(finding, "%.100s: [dir] data makes too long a path", iniName);
    // The check gets relative, where a ".." leading above DIR is still visible; in full it is
    // already taken out. It runs before FileExists, so a refused directory is not searched.
    if (const ProbeVerdict v = KeptInsideBoard(platform, dir, trusted, relative,
                                               {ini, "[dir] data", setValue}, finding);
        v != ProbeVerdict::kFound)
      return v;
    if (!FileExists(platform, database)) {
      char dat[kMaxPathLength];
      // An older user.dat changes only the advice given; the probe refuses in both cases.
      const bool old = UserTab(full, "user.dat", dat) && FileExists(platform, dat);
      return Refuse(finding,
                    old ? "%.100s holds no user.tab, only the user.dat of Synchronet 3.19 or older "
                          "(%.100s): read it with --users synchronet-dat:PATH"
                        : "%.100s names the data directory %.100s, which holds no user/user.tab",
                    iniName, relative[0] == '\0' ? "." : relative);
    }
    std::strcpy(finding.database, database);
    std::strcpy(finding.config, ini);
    char setting[kMaxTextLength];
    // Both formats take the one argument iniName, so the choice between them needs no second call.
    std::snprintf(setting, sizeof setting,
                  data == IniLookup::kValue ? "%.100s [dir] data"
                                            : "%.100s sets no [dir] data: the default ../data/",
                  iniName);
    finding.setting = ProbeText(setting);
    std::strcpy(finding.shown, shown);
    finding.verdict = ProbeVerdict::kFound;
    return finding.verdict;
  }
  // Reached when neither control directory settled the matter, so the verdict is whatever the
  // finding holds by then.
  return finding.verdict;
}

}  // namespace zorbelin
