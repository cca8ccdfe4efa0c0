/*
 * Decides whether a directory is an ENiGMA 1/2 board's and finds the user database its
 * configuration leads to. ProbeEnigma parses the main file through ConfigValues, lets the includes
 * add a board name, then checks paths.db and joins it as the board would. Last, package.json or,
 * without one, the database's own tables settle whose directory it is. A check that fails ends the
 * probe with its verdict in the finding, so the order of the checks decides which message is
 * given. The text buffer and both configuration records are static, so only one probe may run at a
 * time.
 */
#include "boards/enigma/enigma_probe.h"

#include <cstdio>
#include <cstring>

#include "boards/board_dir.h"
#include "boards/enigma/enigma_users.h"
#include "boards/enigma/hjson_reader.h"
#include "boards/json_sax.h"
#include "dosutil/dos_queries.h"
#include "textutil/cp437.h"

namespace zorbelin {

namespace {

// Copies the few values the probe needs out of the parse. The resets count on a container being
// visited before what it holds: a second "paths: {}" clears the db an earlier paths had set, and a
// db inside the new one then sets it again.
class ConfigValues final : public HjsonVisitor {
 public:
  explicit ConfigValues(EnigmaConfig& config) : out(config) {}
  bool Value(const HjsonPath& path, HjsonKind kind, const char* text, std::size_t length,
             bool cut) override {
    static constexpr const char* kGeneral[] = {"general", nullptr};
    static constexpr const char* kBoardName[] = {"general", "boardName", nullptr};
    static constexpr const char* kPaths[] = {"paths", nullptr};
    static constexpr const char* kDb[] = {"paths", "db", nullptr};
    static constexpr const char* kIncludes[] = {"includes", nullptr};
    static constexpr const char* kInclude[] = {"includes", "", nullptr};
    // A later key replaces the earlier value whole, and a root read again starts afresh.
    if (path.depth == 0) {
      out = EnigmaConfig();
    } else if (path.Is(kGeneral)) {
      out.boardName = false;
    } else if (path.Is(kBoardName)) {
      // Set to a value (a number or a word too, which the board shows as text).
      out.boardName = kind == HjsonKind::kString
                          ? length > 0
                          : kind == HjsonKind::kNumber || kind == HjsonKind::kLiteral;
    } else if (path.Is(kPaths)) {
      out.havePaths = true;
      out.pathsKind = kind;
      out.haveDb = false;
    } else if (path.Is(kDb)) {
      out.haveDb = true;
      out.dbKind = kind;
      // The copy takes the closing NUL too, so a text of exactly sizeof out.db bytes is already
      // too long. The length is kept beside the text because a NUL inside the value would hide the
      // rest from string functions.
      out.dbCut = cut || length >= sizeof out.db;
      out.dbLength = out.dbCut ? 0 : length;
      if (!out.dbCut) std::memcpy(out.db, text, length + 1);
    } else if (path.Is(kIncludes)) {
      out.includesList = kind == HjsonKind::kArray;
      // The flags go back with the count, so that a bad entry in an earlier list does not condemn
      // the list that replaces it.
      out.includeNotString = out.includeCut = out.tooManyIncludes = false;
      out.includes = 0;
    } else if (path.Is(kInclude)) {
      // A bad entry only sets a flag and the visit goes on, since a later includes may still
      // replace the list. The test for a full list stands before the copy and keeps the index in
      // range: a 17th name is noted, not stored.
      if (kind != HjsonKind::kString) {
        out.includeNotString = true;
      } else if (cut || length >= kMaxPathLength) {
        out.includeCut = true;
      } else if (out.includes == kEnigmaMaxIncludes) {
        out.tooManyIncludes = true;
      } else {
        out.includeLength[out.includes] = length;
        std::memcpy(out.include[out.includes++], text, length + 1);
      }
    }
    return true;
  }

 private:
  EnigmaConfig& out;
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
    // Tested before Leaf, which clears nameKey. A later top-level "name" with a string value
    // overwrites the result of an earlier one.
    if (depth == 1 && nameKey) enigma = v == "enigma-bbs";
    return Leaf();
  }
  bool binary(binary_t&) { return false; }
  // Nesting beyond 64 ends the parse as a failure. Clearing nameKey on the way in means that a
  // name whose value is a list or an object does not match, whatever strings it holds.
  bool start_object(std::size_t) { return ++depth <= 64 && (nameKey = false, true); }
  bool end_object() { return --depth, nameKey = false, true; }
  bool start_array(std::size_t) { return ++depth <= 64 && (nameKey = false, true); }
  bool end_array() { return --depth, nameKey = false, true; }
  bool key(string_t& k) {
    // Depth 1 is the inside of the root object, so the "name" of a nested object, such as an
    // author's, is passed over.
    nameKey = depth == 1 && k == "name";
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }
  [[nodiscard]] bool Enigma() const { return enigma; }

 private:
  // Ends the wait for the value of "name". A root that is a bare value has depth 0 and stops the
  // parse, since it can hold no keys.
  bool Leaf() {
    nameKey = false;
    return depth > 0;
  }
  int depth = 0;
  bool nameKey = false;
  bool enigma = false;
};

// Each count is the length of its prefix with the colon, so "@file:x" matches and "@files" does
// not. A prefix added here needs its own count.
bool FromElsewhere(const char* value) {
  return std::strncmp(value, "@environment:", 13) == 0 || std::strncmp(value, "@file:", 6) == 0 ||
         std::strncmp(value, "@reference:", 11) == 0;
}

// The loop has no step of its own: DecodeUtf8 moves at past each character it decodes. An empty
// text passes.
bool IsUtf8(const char* text, std::size_t length) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  char32_t cp = 0;
  for (std::size_t at = 0; at < length;)
    if (!DecodeUtf8(bytes, length, at, cp)) return false;
  return true;
}

// node's path.join(a, b): the two joined by a separator and normalized as text ("." and empty
// parts dropped, a ".." taking off the part before it, one above the root dropped, a trailing
// separator kept), as the board makes its paths. The host's separators part it ('\\' too on
// Windows, as path.win32 takes it), and the text's own joins it ('/' unless it holds a '\\').
// False when it does not fit.
bool NodeJoin(const char* a, const char* b, char (&out)[kMaxPathLength]) {
  // Sized for two texts that each fit a path buffer, the separator between them and the NUL;
  // callers must keep to that.
  char joined[2 * kMaxPathLength + 2];
  const std::size_t la = std::strlen(a), lb = std::strlen(b);
  std::size_t n = 0;
  std::memcpy(joined, a, la);
  n = la;
  // An empty side adds no separator, so joining "db" and "" gives "db" and not "db/".
  if (la > 0 && lb > 0) joined[n++] = '/';
  std::memcpy(joined + n, b, lb);
  n += lb;
  joined[n] = '\0';
  const char separator = SeparatorToJoin(joined);
  const bool absolute = n > 0 && IsPathSeparator(joined[0]);
  const bool trailing = n > 0 && IsPathSeparator(joined[n - 1]);
  uint16_t starts[kMaxPathLength / 2 + 1];  // where each kept part starts in out
  std::size_t parts = 0, length = 0;
  // A ".." that was kept cannot be taken off by the next one: the relative "../../x" keeps both.
  const auto lastIsUp = [&] {
    return parts > 0 && length - starts[parts - 1] == 2 && out[starts[parts - 1]] == '.' &&
           out[starts[parts - 1] + 1] == '.';
  };
  // For "config/../db/./x": "config" is kept, ".." takes it off again, "db" is written at 0, "."
  // is dropped and "x" goes in at 3, which leaves "db/x".
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i;
    while (j < n && !IsPathSeparator(joined[j])) ++j;
    const std::size_t len = j - i;
    if (len == 0 || (len == 1 && joined[i] == '.')) {
    } else if (len == 2 && joined[i] == '.' && joined[i + 1] == '.' && parts > 0 && !lastIsUp()) {
      // Going back to the start of the last part leaves the separator before it, which goes too:
      // "a/b" has starts 0 and 2, so length becomes 2 and then 1, leaving "a".
      length = starts[--parts];
      if (length > 0) --length;  // the separator before it
    } else if (len == 2 && joined[i] == '.' && joined[i + 1] == '.' && absolute) {
    } else {
      const std::size_t at = length + (parts > 0 ? 1 : 0);
      // The room asked for counts what is added after the loop: the front separator of an absolute
      // path, a trailing separator and the NUL. Without it those later writes could run past out.
      if (absolute + at + len + 2 > sizeof out || parts == kMaxPathLength / 2) return false;
      if (parts > 0) out[length] = separator;
      std::memcpy(out + at, joined + i, len);
      starts[parts++] = static_cast<uint16_t>(at);
      length = at + len;
    }
    i = j + 1;
  }
  // The result: a separator in front when absolute, "." when nothing is left of a relative one.
  if (absolute) {
    // The parts were written from the start of out, so they move up by one; the ranges overlap,
    // hence memmove. The offsets in starts no longer hold after this.
    std::memmove(out + 1, out, length);
    out[0] = separator;
    ++length;
  } else if (length == 0) {
    out[length++] = '.';
  }
  // The root alone already ends in its separator, so "/" does not become "//".
  if (trailing && length > 0 && !IsPathSeparator(out[length - 1])) out[length++] = separator;
  out[length] = '\0';
  return true;
}

// Both the configuration files and package.json are read into this buffer, each over the last, so
// the strings needed later must have been copied out by then, as ConfigValues does.
char g_text[kBoardConfigBytes + 1];

// Reads and parses one configuration file: kRead and out.ok, or the verdict to return.
ProbeRead ReadConfig(FileRole& platform, const ProbeConfig& config, EnigmaConfig& out,
                     bool& trusted, BoardFinding& finding) {
  std::size_t length = 0;
  const ProbeRead r = ReadProbeConfig(platform, config, g_text, length, trusted, finding);
  // kRead says only that the text was read; whether it parsed is in out.ok, which the caller must
  // test.
  if (r == ProbeRead::kRead) (void)ParseEnigmaConfig(g_text, length, out);
  return r;
}

// DIR/package.json: the board's when it names "enigma-bbs".
enum class Package : uint8_t { kEnigma, kOther, kMissing, kFailed };

// A file that is too long or does not parse counts as another program's. Only a failed read gives
// kFailed, and then error and the path in package serve the caller's message.
Package ReadPackage(FileRole& platform, const char* dir, char (&package)[kMaxPathLength],
                    DosError& error) {
  if (!JoinPath(dir, "package.json", package)) return Package::kOther;
  std::size_t length = 0;
  bool trusted = true;  // names nothing to follow
  switch (ReadConfigFile(platform, package, g_text, kBoardConfigBytes, length, trusted, error)) {
    case ConfigRead::kFailed:
      return Package::kFailed;
    case ConfigRead::kTooLong:
      return Package::kOther;
    case ConfigRead::kMissing:
      return Package::kMissing;
    case ConfigRead::kRead:
      break;
  }
  PackageName name;
  // The last argument makes the parse strict, so text after the closing brace fails it. The name
  // counts only if the whole parse succeeds, even when it was seen before the error.
  const bool parsed = nlohmann::json::sax_parse(g_text, g_text + length, &name,
                                                nlohmann::json::input_format_t::json, true);
  return parsed && name.Enigma() ? Package::kEnigma : Package::kOther;
}

constexpr const char* kWouldStop = ": ENiGMA 1/2 would not start with it";

}  // namespace

// The outcome is stored after the parse because the visit to the root resets the whole record,
// these fields included. When it returns false, the other fields may hold values read before the
// error.
bool ParseEnigmaConfig(const char* text, std::size_t length, EnigmaConfig& out) {
  ConfigValues values(out);
  const HjsonResult r = ReadHjson(text, length, values);
  out.ok = r.ok;
  out.line = r.line;
  out.why = r.why;
  out.tooDeep = r.tooDeep;
  return r.ok;
}

ProbeVerdict ProbeEnigma(FileRole& platform, const char* dir, BoardFinding& finding) {
  char configDir[kMaxPathLength], main[kMaxPathLength];
  // A directory too long for these joins leaves finding untouched, and the verdict it came with is
  // returned.
  if (!JoinPath(dir, "config", configDir) || !JoinPath(configDir, "config.hjson", main))
    return finding.verdict;
  // Each record holds 17 path buffers, which stay off the stack this way. Being static they keep
  // their contents between calls, so each is reset before it is filled.
  static EnigmaConfig config, included;
  config = EnigmaConfig();
  DosError error = kNoError;
  bool mainTrusted = true;
  if (ReadConfig(
          platform,
          {main, ProbeVerdict::kRefused, "config/config.hjson is longer than 64 KiB: not read"},
          config, mainTrusted, finding) != ProbeRead::kRead)
    return finding.verdict;
  char package[kMaxPathLength];
  if (!config.ok) {
    // The board's when its package.json says so; else what stands there may be anything.
    const Package p = ReadPackage(platform, dir, package, error);
    if (p == Package::kFailed) return ReadFailed(finding, package, error);
    char why[kMaxTextLength];
    // A file refused for its nesting alone gets no claim that the board would not start with it.
    std::snprintf(why, sizeof why, "config/config.hjson: line %d: %.120s%s", config.line,
                  config.why != nullptr ? config.why : "not read",
                  config.tooDeep ? "" : kWouldStop);
    return Say(finding,
               p == Package::kEnigma ? ProbeVerdict::kRefused : ProbeVerdict::kNotThisBoard, why);
  }
  if (config.includesList && config.includeNotString)
    return Say(finding, ProbeVerdict::kRefused,
               "config/config.hjson: its includes hold a value that is no file name: ENiGMA 1/2 "
               "would not start with it");
  if (config.includesList && (config.includeCut || config.tooManyIncludes))
    return Say(finding, ProbeVerdict::kRefused,
               "config/config.hjson: its includes are not a list of up to 16 file names that "
               "fit a path");
  // The includes only fill in what the main file and the board's defaults leave out: they
  // count for the board's name, never for paths.db.
  bool includeDb = false;
  for (int i = 0; config.includesList && i < config.includes; ++i) {
    const char* name = config.include[i];
    // Comes before the name's other checks, which take it as a C string and would see only the
    // part before the NUL.
    if (std::memchr(name, '\0', config.includeLength[i]) != nullptr)
      return Say(finding, ProbeVerdict::kRefused,
                 "config/config.hjson: an include's name holds a NUL: ENiGMA 1/2 would not start "
                 "with it");
    if (!IsUtf8(name, config.includeLength[i]))
      return Refuse(finding,
                    "config/config.hjson includes %.80s, not UTF-8, which the board reads as "
                    "another name",
                    name);
    if (FormOfPath(name) == PathForm::kForeign)
      return Refuse(finding, "config/config.hjson includes %.80s, a Windows path", name);
    // node's path.join(config/, name): an absolute name is under config/ too.
    char fromDir[kMaxPathLength], path[kMaxPathLength];
    if (!NodeJoin("config", name, fromDir) || !JoinPath(dir, fromDir, path))
      return Say(finding, ProbeVerdict::kRefused, "config/config.hjson: too long an include");
    // When mainTrusted is false, the include must pass MayFollow before it is opened. The joined
    // form is tested, where the ".." parts are already worked out: "../../x" has become "../x",
    // which shows that it leaves the board's directory.
    if (!mainTrusted && !MayFollow(false, fromDir))
      return OutsideBoard(finding, {main, "include", name});
    included = EnigmaConfig();
    bool includeTrusted = true;  // unasked: an include names no path that is followed
    char tooLong[kMaxTextLength];
    std::snprintf(tooLong, sizeof tooLong, "config/config.hjson includes %.80s, longer than 64 KiB",
                  name);
    // The loop runs over the main file's list alone, so an include's own includes are parsed but
    // not followed.
    switch (ReadConfig(platform, {path, ProbeVerdict::kRefused, tooLong}, included, includeTrusted,
                       finding)) {
      case ProbeRead::kMissing:
        return Refuse(finding, "config/config.hjson includes %.80s, which is missing%s", name,
                      kWouldStop);
      case ProbeRead::kAnswered:
        return finding.verdict;
      case ProbeRead::kRead:
        break;
    }
    if (!included.ok) {
      char why[kMaxTextLength];
      std::snprintf(why, sizeof why, "config/config.hjson includes %.60s, line %d: %.80s%s", name,
                    included.line, included.why != nullptr ? included.why : "",
                    included.tooDeep ? "" : kWouldStop);
      return Say(finding, ProbeVerdict::kRefused, why);
    }
    // An include can supply a missing name but not take away one already found.
    if (!config.boardName) config.boardName = included.boardName;
    // This affects only the wording of finding.setting at the end, not the path.
    includeDb = includeDb || included.haveDb;
  }
  // This has to wait until the loop is done, since any of the includes may have given the name.
  if (!config.boardName)
    return Say(finding, ProbeVerdict::kNotThisBoard,
               "config/config.hjson: no general.boardName: not ENiGMA 1/2's");

  if (config.havePaths && config.pathsKind == HjsonKind::kArray)
    return Say(finding, ProbeVerdict::kRefused,
               "config/config.hjson: paths is a list, which zorbelin does not follow: name the "
               "database with --users enigma:PATH");
  if (config.havePaths && config.pathsKind != HjsonKind::kObject)
    return Say(finding, ProbeVerdict::kRefused,
               "config/config.hjson: paths is not an object, so there is no paths.db: ENiGMA 1/2 "
               "would not start with it");
  // By now paths, if present, is an object. No paths at all and a paths without db both lead to
  // the default "db".
  const bool haveDb = config.havePaths && config.haveDb;
  if (haveDb && config.dbKind != HjsonKind::kString)
    return Say(finding, ProbeVerdict::kRefused,
               "config/config.hjson: paths.db is not a string: ENiGMA 1/2 would not start with "
               "it");
  // Must precede the tests that look into config.db: a value that was too long was not copied, so
  // db may still hold an earlier one.
  if (haveDb && config.dbCut)
    return Say(finding, ProbeVerdict::kRefused,
               "config/config.hjson: paths.db is longer than a path may be: ENiGMA 1/2 would not "
               "start with it");
  // Stands before the test for an empty value, because a value that begins with a NUL would look
  // empty there and get the wrong message.
  if (haveDb && std::memchr(config.db, '\0', config.dbLength) != nullptr)
    return Say(finding, ProbeVerdict::kRefused,
               "config/config.hjson: paths.db holds a NUL: ENiGMA 1/2 would not start with it");
  if (haveDb && config.db[0] == '\0')
    return Say(finding, ProbeVerdict::kRefused,
               "config/config.hjson: paths.db is empty, a directory the board cannot make: "
               "ENiGMA 1/2 would not start with it");
  if (haveDb && !IsUtf8(config.db, config.dbLength))
    return Say(finding, ProbeVerdict::kRefused,
               "config/config.hjson: paths.db is not UTF-8, which the board reads as another "
               "name");
  // Without this, such a value would be joined below as if it were the name of a directory.
  if (haveDb && FromElsewhere(config.db))
    return Refuse(finding,
                  "config/config.hjson: paths.db is taken from elsewhere (%.60s): name the "
                  "database with --users enigma:PATH",
                  config.db);
  if (haveDb && FormOfPath(config.db) == PathForm::kForeign)
    return Refuse(finding,
                  "config/config.hjson: paths.db %.80s is a Windows path, which names no "
                  "directory on this system",
                  config.db);
  // For a paths.db of "./db/", shown becomes "db/user.sqlite3", database is that path taken from
  // dir, and dbDir is "db/", the directory alone for the check that follows.
  char shown[kMaxPathLength], database[kMaxPathLength];
  const char* db = haveDb ? config.db : "db";
  char dbDir[kMaxPathLength];
  if (!NodeJoin(db, "user.sqlite3", shown) || !NodeJoin(db, "", dbDir) ||
      !PathFromDirectory(dir, shown, database))
    return Say(finding, ProbeVerdict::kRefused, "paths.db makes too long a path");
  // This runs before the database is looked for or opened. Here kFound means only that the probe
  // may go on; any other verdict is returned as it is.
  if (const ProbeVerdict v =
          KeptInsideBoard(platform, dir, mainTrusted, dbDir, {main, "paths.db", db}, finding);
      v != ProbeVerdict::kFound)
    return v;

  // The board's code beside its configuration, or else its tables in the database.
  switch (ReadPackage(platform, dir, package, error)) {
    case Package::kFailed:
      return ReadFailed(finding, package, error);
    case Package::kOther:
      return Say(finding, ProbeVerdict::kNotThisBoard, "package.json: not ENiGMA 1/2's");
    case Package::kEnigma:
      // With the board's own package.json there, a missing database is a refusal that names it;
      // without package.json the same lack means that this is not the board.
      if (!FileExists(platform, database))
        return Refuse(finding, "config/config.hjson names the database %.100s, which is missing",
                      shown);
      break;
    case Package::kMissing: {
      if (!FileExists(platform, database))
        return Say(finding, ProbeVerdict::kNotThisBoard,
                   "config/config.hjson without the board's package.json or its database");
      // The file is known to exist here, so its absence is not reported as a failed read. Of the
      // stops, kInvalidFormat alone means another program's database; the rest are read failures
      // and are reported as such.
      const Stop s = CheckEnigmaTables(platform, database);
      if (s && s.code == kInvalidFormat)
        return Say(finding, ProbeVerdict::kNotThisBoard,
                   "config/config.hjson without package.json, and the database lacks the "
                   "board's tables");
      if (s) return ReadFailed(finding, database, s.code);
      break;
    }
  }
  // Reached only by the two cases that break out of the switch: the board's package.json with a
  // database that exists, or a database that passed CheckEnigmaTables.
  std::strcpy(finding.database, database);
  std::strcpy(finding.shown, shown);
  finding.setting = haveDb ? "config/config.hjson paths.db"
                    : includeDb
                        ? "config/config.hjson sets no paths.db: the default db/, which the board "
                          "puts before an include's"
                        : "config/config.hjson sets no paths.db: the default db/";
  finding.verdict = ProbeVerdict::kFound;
  return finding.verdict;
}

}  // namespace zorbelin
