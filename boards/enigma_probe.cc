/*
 * Decides whether a directory holds an ENiGMA½ board and, if so, which user database it names.
 * ProbeEnigma reads the main configuration, fills its gaps from the included files, judges the
 * merged database setting, then looks for proof in package.json or in the database itself. Each
 * configuration file passes through ReadConfig and ParseEnigmaConfig to ReadHjson, which calls
 * ConfigValues for each value. The files share one text buffer and the parsed settings are static,
 * so what must outlast the next read is copied out, and only one probe may run at a time.
 */
#include "boards/enigma_probe.h"

#include <cstdio>
#include <cstring>

#include "boards/board_dir.h"
#include "boards/enigma_users.h"
#include "boards/hjson_reader.h"
#include "boards/json_sax.h"
#include "dosutil/dos_queries.h"

namespace zorbelin {

namespace {

// Adds to the EnigmaConfig it is given and does not reset it, so each file needs a fresh one:
// include names are appended after those already counted.
class ConfigValues final : public HjsonVisitor {
 public:
  explicit ConfigValues(EnigmaConfig& out) : out_(out) {}
  bool Value(const HjsonPath& path, HjsonKind kind, const char* text, std::size_t length,
             bool cut) override {
    static constexpr const char* kBoardName[] = {"general", "boardName", nullptr};
    static constexpr const char* kDb[] = {"paths", "db", nullptr};
    static constexpr const char* kIncludes[] = {"includes", nullptr};
    static constexpr const char* kInclude[] = {"includes", "", nullptr};
    if (path.Is(kBoardName)) {
      // An empty name counts as none, so an included file may still supply it.
      out_.boardName = kind == HjsonKind::kString && length > 0;
    } else if (path.Is(kDb)) {
      // Set even when the value is unusable. The bad value then still takes precedence over the
      // includes, and ProbeEnigma can refuse it by name.
      out_.haveDb = true;
      out_.dbNotString = kind != HjsonKind::kString || cut || length >= sizeof out_.db;
      // The extra byte copied is the terminator, so the text must have a NUL at text[length]. The
      // length test above keeps room for it.
      if (!out_.dbNotString) std::memcpy(out_.db, text, length + 1);
    } else if (path.Is(kIncludes)) {
      out_.includesNotStrings = kind != HjsonKind::kArray;
    } else if (path.Is(kInclude)) {
      if (kind != HjsonKind::kString || cut || length >= kMaxPathLength) {
        out_.includesNotStrings = true;
      } else if (out_.includes == kEnigmaMaxIncludes) {
        out_.tooManyIncludes = true;
      } else {
        std::memcpy(out_.include[out_.includes++], text, length + 1);
      }
    }
    // Going on to the end, even after an unusable value, lets a syntax error further down still be
    // found.
    return true;
  }

 private:
  EnigmaConfig& out_;
};

// package.json: a top-level "name" of "enigma-bbs".
class PackageName : public JsonSaxTypes {
 public:
  bool null() { return Leaf(); }
  bool boolean(bool) { return Leaf(); }
  bool number_integer(number_integer_t) { return Leaf(); }
  bool number_unsigned(number_unsigned_t) { return Leaf(); }
  bool number_float(number_float_t, const string_t&) { return Leaf(); }
  bool string(string_t& v) {
    // Depth 1 is inside the root object: {"name": "enigma-bbs"} matches, while {"a": {"name":
    // "enigma-bbs"}} has its key at depth 2 and does not.
    if (depth_ == 1 && nameKey_) enigma_ = v == "enigma-bbs";
    return Leaf();
  }
  bool binary(binary_t&) { return false; }
  // Counts the new level first, so the 65th open object or array returns false and ends the parse.
  // A container given as the value of "name" also uses up the key.
  bool start_object(std::size_t) { return ++depth_ <= 64 && (nameKey_ = false, true); }
  bool end_object() { return --depth_, nameKey_ = false, true; }
  bool start_array(std::size_t) { return ++depth_ <= 64 && (nameKey_ = false, true); }
  bool end_array() { return --depth_, nameKey_ = false, true; }
  bool key(string_t& k) {
    nameKey_ = depth_ == 1 && k == "name";
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }
  [[nodiscard]] bool Enigma() const { return enigma_; }

 private:
  bool Leaf() {
    nameKey_ = false;
    // A bare value as the root, outside any object or array, stops the parse.
    return depth_ > 0;
  }
  int depth_ = 0;
  bool nameKey_ = false;
  bool enigma_ = false;
};

// Matches a prefix at the very start, case included; the numbers are the lengths of the three
// prefixes.
bool FromElsewhere(const char* value) {
  return std::strncmp(value, "@environment:", 13) == 0 || std::strncmp(value, "@file:", 6) == 0 ||
         std::strncmp(value, "@reference:", 11) == 0;
}

// Overwritten by every file a probe reads, package.json included; a parse must be finished with it
// before the next read.
char g_text[kBoardConfigBytes + 1];

// The directory part of an absolute path: up to its last separator, the root kept.
bool DirectoryOf(const char* path, char (&out)[kMaxPathLength]) {
  // The first loop drops the name, the second all but one of the separators before it: "/srv/x"
  // gives "/srv/" and "/x" gives "/". A path with no separator gives an empty string.
  std::size_t end = std::strlen(path);
  if (end >= sizeof out) return false;
  while (end > 0 && !IsPathSeparator(path[end - 1])) --end;
  while (end > 1 && IsPathSeparator(path[end - 2])) --end;  // "/srv//x" is in /srv
  std::memcpy(out, path, end);
  out[end] = '\0';
  return true;
}

// Reads and parses one configuration file: kRead and out.ok, or the verdict to return.
ConfigRead ReadConfig(Platform& platform, const char* path, EnigmaConfig& out, bool& trusted,
                      DosError& error) {
  std::size_t length = 0;
  const ConfigRead r =
      ReadConfigFile(platform, path, g_text, kBoardConfigBytes, length, trusted, error);
  // The result is dropped because out.ok carries it. kRead therefore says only that the bytes
  // arrived, and callers must test ok as well.
  if (r == ConfigRead::kRead) (void)ParseEnigmaConfig(g_text, length, out);
  return r;
}

}  // namespace

bool ParseEnigmaConfig(const char* text, std::size_t length, EnigmaConfig& out) {
  if (std::memchr(text, '\0', length) != nullptr) {
    out.why = "a NUL byte in the text";
    return false;
  }
  ConfigValues values(out);
  const HjsonResult r = ReadHjson(text, length, values);
  out.ok = r.ok;
  out.line = r.line;
  out.why = r.why;
  return r.ok;
}

ProbeVerdict ProbeEnigma(Platform& platform, const char* dir, BoardFinding& finding) {
  char configDir[kMaxPathLength], main[kMaxPathLength];
  if (!JoinPath(dir, "config", configDir) || !JoinPath(configDir, "config.hjson", main))
    return finding.verdict;
  // Being static, these still hold the last probe's values, hence the reset of config here and of
  // included before each include.
  static EnigmaConfig config, included;
  config = EnigmaConfig();
  DosError error = kNoError;
  bool mainTrusted = true, includeTrusted = true;
  switch (ReadConfig(platform, main, config, mainTrusted, error)) {
    // With no main file, the verdict the caller put into finding stands.
    case ConfigRead::kMissing:
      return finding.verdict;
    case ConfigRead::kFailed:
      return ReadFailed(finding, main, error);
    case ConfigRead::kTooLong:
      return Say(finding, ProbeVerdict::kRefused,
                 "config/config.hjson is longer than 64 KiB: not read");
    case ConfigRead::kRead:
      break;
  }
  if (!config.ok) {
    char why[kMaxTextLength];
    std::snprintf(why, sizeof why, "config/config.hjson: line %d: %.120s", config.line,
                  config.why != nullptr ? config.why : "not read");
    return Say(finding, ProbeVerdict::kNotThisBoard, why);
  }
  if (config.includesNotStrings || config.tooManyIncludes)
    return Say(finding, ProbeVerdict::kRefused,
               "config/config.hjson: its includes are not a list of up to 16 file names");
  // The includes fill in what the main file leaves out, the first one first.
  const char* dbFrom = "config/config.hjson";
  // dbTrusted, dbFile and dbFrom all describe the file that paths.db came from, and must change
  // together when an include supplies it.
  bool dbTrusted = mainTrusted;
  static char dbFile[kMaxPathLength];  // the file paths.db came from, as opened
  std::strcpy(dbFile, main);
  static char dbFromInclude[kMaxPathLength];
  for (int i = 0; i < config.includes; ++i) {
    const char* name = config.include[i];
    if (FromElsewhere(name))
      return Refuse(finding,
                    "config/config.hjson includes %.80s, taken from elsewhere: name the database "
                    "with --users enigma:PATH",
                    name);
    if (FormOfPath(name) == PathForm::kForeign)
      return Refuse(finding, "config/config.hjson includes %.80s, a Windows path", name);
    // A relative include is from config/, and judged as a name there; an absolute one by the
    // directory that holds it.
    char path[kMaxPathLength], from[kMaxPathLength];
    if (!PathFromDirectory(configDir, name, path) ||
        !(FormOfPath(name) == PathForm::kRelative ? JoinPath("config", name, from)
                                                  : DirectoryOf(name, from)))
      return Say(finding, ProbeVerdict::kRefused, "config/config.hjson: too long an include");
    // Judged before ReadConfig opens the include; any verdict but kFound ends the probe.
    if (const ProbeVerdict v =
            KeptInsideBoard(platform, dir, mainTrusted, from, {main, "include", name}, finding);
        v != ProbeVerdict::kFound)
      return v;
    included = EnigmaConfig();
    switch (ReadConfig(platform, path, included, includeTrusted, error)) {
      case ConfigRead::kMissing:
        return Refuse(finding, "config/config.hjson includes %.80s, which is missing", name);
      case ConfigRead::kFailed:
        return ReadFailed(finding, path, error);
      case ConfigRead::kTooLong:
        return Refuse(finding, "config/config.hjson includes %.80s, longer than 64 KiB", name);
      case ConfigRead::kRead:
        break;
    }
    if (!included.ok)
      return Refuse(finding, "config/config.hjson includes %.80s, which does not parse: %.80s",
                    name, included.why != nullptr ? included.why : "");
    // Only the board name and the database setting are taken from an include. Its own includes are
    // parsed but not followed.
    if (!config.boardName) config.boardName = included.boardName;
    // The first file to set paths.db wins: if the main file has none and two includes do, the
    // earlier one's is used and the later one's ignored.
    if (!config.haveDb && included.haveDb) {
      config.haveDb = true;
      config.dbNotString = included.dbNotString;
      std::strcpy(config.db, included.db);
      dbTrusted = includeTrusted;
      std::strcpy(dbFile, path);
      std::snprintf(dbFromInclude, sizeof dbFromInclude, "config/%.200s", name);
      dbFrom = dbFromInclude;
    }
  }
  // Asked only after the loop, as an include may be what sets the name.
  if (!config.boardName)
    return Say(finding, ProbeVerdict::kNotThisBoard,
               "config/config.hjson: no general.boardName: not ENiGMA 1/2's");

  // Tested before the empty check below, because db is not filled for such a value and would be
  // reported as empty.
  if (config.haveDb && config.dbNotString)
    return Refuse(finding, "%.100s: paths.db is not a file name", dbFrom);
  if (config.haveDb && FromElsewhere(config.db))
    return Refuse(finding,
                  "%.100s: paths.db is taken from elsewhere (%.60s): name the database with "
                  "--users enigma:PATH",
                  dbFrom, config.db);
  if (config.haveDb && FormOfPath(config.db) == PathForm::kForeign)
    return Refuse(finding,
                  "%.100s: paths.db %.80s is a Windows path, which names no directory on this "
                  "system",
                  dbFrom, config.db);
  if (config.haveDb && config.db[0] == '\0')
    return Refuse(finding, "%.100s: paths.db is empty", dbFrom);
  char shown[kMaxPathLength], database[kMaxPathLength];
  // The setting names a directory. Without one, shown becomes db/user.sqlite3, and database is the
  // same file resolved from dir.
  const char* db = config.haveDb ? config.db : "db";
  if (!JoinPath(db, "user.sqlite3", shown) || !PathFromDirectory(dir, shown, database))
    return Say(finding, ProbeVerdict::kRefused, "paths.db makes too long a path");
  // The directory is judged before the database in it is looked for or opened.
  if (const ProbeVerdict v =
          KeptInsideBoard(platform, dir, dbTrusted, db, {dbFile, "paths.db", db}, finding);
      v != ProbeVerdict::kFound)
    return v;

  // The board's code beside its configuration, or else its tables in the database.
  char package[kMaxPathLength];
  if (!JoinPath(dir, "package.json", package)) return finding.verdict;
  std::size_t length = 0;
  bool packageTrusted = true;  // names nothing to follow
  switch (
      ReadConfigFile(platform, package, g_text, kBoardConfigBytes, length, packageTrusted, error)) {
    case ConfigRead::kFailed:
      return ReadFailed(finding, package, error);
    case ConfigRead::kTooLong:
      return Say(finding, ProbeVerdict::kNotThisBoard, "package.json: not ENiGMA 1/2's");
    case ConfigRead::kRead: {
      PackageName name;
      // The final true demands that nothing follow the JSON value. A handler returning false also
      // makes the parse fail.
      const bool parsed = nlohmann::json::sax_parse(g_text, g_text + length, &name,
                                                    nlohmann::json::input_format_t::json, true);
      if (!parsed || !name.Enigma())
        return Say(finding, ProbeVerdict::kNotThisBoard, "package.json: not ENiGMA 1/2's");
      // The package has already proved the board, so a missing database is a refusal that names
      // the file, not a verdict of some other board.
      if (!FileExists(platform, database))
        return Refuse(finding, "%.100s names the database %.100s, which is missing", dbFrom, shown);
      break;
    }
    case ConfigRead::kMissing: {
      if (!FileExists(platform, database))
        return Say(finding, ProbeVerdict::kNotThisBoard,
                   "config/config.hjson without the board's package.json or its database");
      const Stop s = CheckEnigmaTables(platform, database);
      // Only this code is taken to mean that the tables are lacking. Any other stop leaves the
      // question open and is reported as a failed read.
      if (s && s.code == kInvalidFormat)
        return Say(finding, ProbeVerdict::kNotThisBoard,
                   "config/config.hjson without package.json, and the database lacks the "
                   "board's tables");
      if (s) return ReadFailed(finding, database, s.code);
      break;
    }
  }
  std::strcpy(finding.database, database);
  std::strcpy(finding.shown, shown);
  char setting[kMaxTextLength];
  // Either format takes exactly one string, dbFrom, which still names the main file when no file
  // set paths.db.
  std::snprintf(setting, sizeof setting,
                config.haveDb ? "%.100s paths.db" : "%.100s sets no paths.db: the default db/",
                dbFrom);
  finding.setting = ProbeText(setting);
  finding.verdict = ProbeVerdict::kFound;
  return finding.verdict;
}

}  // namespace zorbelin
