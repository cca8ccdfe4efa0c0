// --board DIR: each board recognised by its own configuration on directories laid out as the
// board lays them out, the refusals, and the run with --board against the run with --users.
#include "boards/board_find.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "boards/board_dir.h"
#include "boards/enigma/enigma_probe.h"
#include "boards/synchronet/synchronet_probe.h"
#include "boards/wwiv/wwiv_probe.h"
#include "dosutil/platform.h"
#include "scratch_directory.h"
#include "terminal_run.h"

namespace zorbelin {
namespace {

using testing::RunOptions;
using testing::RunResult;
using testing::RunZorbelin;
using testing::ScratchDirectory;
namespace fs = std::filesystem;

// FIXTURES_DIR must come from the build as a string. The bytes are returned in a std::string
// because several fixtures are binary and may hold zero bytes, which a C string would cut at.
std::string Fixture(const std::string& name) {
  return testing::FileBytes(fs::path(FIXTURES_DIR) / name);
}

// The main.ini a new Synchronet board starts with (fixtures/synchronet/make-main-ini), with
// its [dir] data line replaced, or taken out for an empty replacement.
std::string MainIni(const std::string& dataLine = "\tdata=../data/") {
  std::string ini = Fixture("synchronet/main.ini");
  const std::string line = "\tdata=../data/";
  const std::size_t at = ini.find(line);
  // The helper returns a value, so it cannot use ASSERT. If the fixture no longer holds the line,
  // this records the failure and the replace below, given npos, throws std::out_of_range, so the
  // test does not go on with an unedited file.
  EXPECT_NE(at, std::string::npos);
  // The newline is not part of the line replaced. An empty replacement therefore leaves a blank
  // line in [dir], and the section's other settings stay on lines of their own.
  ini.replace(at, line.size(), dataLine);
  return ini;
}

// config.json as WWIV 5's own configuration code writes it (fixtures/wwiv/make-config-json),
// its datadir line replaced (or taken out, for an empty replacement).
std::string ConfigJson(const std::string& dataDir = "\"datadir\": \"data\",") {
  std::string json = Fixture("wwiv/config.json");
  const std::string line = "\"datadir\": \"data\",";
  const std::size_t at = json.find(line);
  EXPECT_NE(at, std::string::npos);
  // The comma belongs to the text replaced, so a replacement has to bring its own, as in
  // "datadir": "",. An empty one takes name, value and comma out together, which leaves valid
  // JSON.
  json.replace(at, line.size(), dataDir);
  return json;
}

// mystic.dat as Mystic 1.10's own RecConfig writes it (fixtures/mystic/make-mystic-dat), its
// DataPath (a Pascal String[80] at 98) and version (String[8] at 0) set by hand.
std::string MysticDat(const std::string& dataPath, const std::string& version = "1.10 A11") {
  std::string dat = Fixture("mystic/mystic.dat");
  // The offsets below hold for a record of exactly this size. The refusal case that cuts the file
  // to 1000 bytes expects the message to name 5282 too.
  EXPECT_EQ(dat.size(), 5282u);
  // A Pascal string is a length byte followed by its text. "1.10 A11" has 8 characters, so byte 0
  // becomes 8 and bytes 1 to 8 hold the text, which fills the String[8].
  dat[0] = static_cast<char>(version.size());
  dat.replace(1, version.size(), version);
  // The length goes in byte 98 and the text from byte 99, so a path of 80 characters ends at byte
  // 178; a longer one would run into the next field. Replacing as many bytes as are put in keeps
  // the file's size, and what follows a shorter path is left as the fixture had it, beyond the
  // stated length.
  dat[98] = static_cast<char>(dataPath.size());
  dat.replace(99, dataPath.size(), dataPath);
  return dat;
}

// config.hjson as ENiGMA's oputil writes it (fixtures/enigma/make-config), with a paths.db
// line and root members (includes) put in where a sysop would.
std::string EnigmaConfigText(const std::string& dbLine = "", const std::string& rootLines = "") {
  std::string c = Fixture("enigma/config.hjson");
  const std::string logs = "        logs: XXXXX\n";
  // The anchor takes in the indentation and the newline, so the match is one whole line of the
  // paths block, and an insertion right after it starts on a fresh line inside that block.
  const std::size_t at = c.find(logs);
  EXPECT_NE(at, std::string::npos);
  // This insertion comes before the one at the root, because the offset was taken from the
  // unedited text; text put in at the front first would shift it. The newline matters as well: a
  // quoteless HJSON value runs to the end of its line and would swallow whatever followed.
  if (!dbLine.empty()) c.insert(at + logs.size(), "        " + dbLine + "\n");
  // The members go right behind the first brace of the text, which has to be the root's. The
  // leading newline sets them on a line of their own.
  if (!rootLines.empty()) c.insert(c.find('{') + 1, "\n    " + rootLines + "\n");
  return c;
}

// The board's package.json, as far as the probe reads it.
const char kEnigmaPackage[] =
    "{\n    \"name\": \"enigma-bbs\",\n    \"version\": \"0.5.0-beta\",\n"
    "    \"bin\": {\"oputil\": \"./oputil.js\"}\n}\n";

// A path for the shell, in single quotes.
std::string Quoted(const std::string& s) {
  std::string q = "'";
  // Nothing is special to the shell between single quotes except the quote that ends them. A quote
  // in the text therefore closes the string, adds an escaped quote and opens a new string: it's
  // becomes 'it'\''s'. Both arms of the conditional are made std::string so that they share one
  // type.
  for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The stop, the database chosen and the words about it are kept together, since the tests check
// all three: on success the source and what is shown, on a refusal the site, the reason, and that
// the source stayed unnamed.
struct Found {
  Stop stop;
  BoardSource source;
  BoardFinding finding;
};

Found Find(const fs::path& dir) {
  Found f;
  // The directory travels in the same BoardSource that FindBoard fills in, so it has to be set
  // before the call.
  std::strcpy(f.source.boardDir, dir.c_str());
  f.stop = FindBoard(HostFilePlatform(), f.source, f.finding);
  return f;
}

// gtest builds a new fixture object for each test, so dir is not shared between tests. Tests that
// loop over cases make a further ScratchDirectory in each turn, because a configuration left from
// the case before would be recognised as a second board.
class BoardFind : public ::testing::Test {
 protected:
  void Put(const std::string& name, const std::string& bytes) {
    // The parent directories must exist before the file can be written. For a name without a slash
    // the parent is the scratch directory itself, and create_directories then does nothing.
    fs::create_directories((dir.Path() / name).parent_path());
    dir.Write(name, bytes);
  }
  // The default place is where the unedited main.ini leads: ../data/ taken from ctrl, with
  // user/user.tab below it.
  void SynchronetUsers(const std::string& at = "data/user/user.tab") {
    Put(at, Fixture("synchronet/user.tab"));
  }
  void WwivUsers(const std::string& at = "data/user.lst") { Put(at, Fixture("wwiv/user.lst")); }
  // This builds the text of a path and touches nothing on disk, so it serves for paths that are
  // meant to be missing as well.
  std::string In(const std::string& name) const { return (dir.Path() / name).string(); }

  ScratchDirectory dir;
};

// A board's path as Linux takes it: from the board's directory unless it begins with a slash;
// a Windows path names nothing here. (The Windows build's reading: tests/windows.)
TEST(PathForm, APathAsLinuxTakesIt) {
  // The rows fix three rules. A slash is put between the parts unless the directory is empty or
  // already ends in one; the result is not tidied, so "." and "../shared" give "./../shared"; and
  // a drive letter or a double backslash at the start makes a path foreign, while a single
  // backslash is an ordinary character of a name.
  const struct {
    const char* dir;
    const char* path;
    PathForm form;
    const char* want;  // nullptr: refused
  } cases[] = {
      {"/srv/bbs", "data/", PathForm::kRelative, "/srv/bbs/data/"},
      {"/srv/bbs/", "data", PathForm::kRelative, "/srv/bbs/data"},
      {"", "data", PathForm::kRelative, "data"},
      {".", "../shared", PathForm::kRelative, "./../shared"},
      {"/srv/bbs", "data\\", PathForm::kRelative, "/srv/bbs/data\\"},  // one name here
      {"C:\\mystic", "data\\", PathForm::kRelative, "C:\\mystic/data\\"},
      {"/srv/bbs", "/srv/bbs/data/", PathForm::kAbsolute, "/srv/bbs/data/"},
      {"/srv/bbs", "\\data", PathForm::kRelative, "/srv/bbs/\\data"},
      {"/srv/bbs", "c:\\mystic\\data\\", PathForm::kForeign, nullptr},
      {"/srv/bbs", "C:/mystic/data/", PathForm::kForeign, nullptr},
      {"/srv/bbs", "c:data", PathForm::kForeign, nullptr},
      {"/srv/bbs", "\\\\server\\bbs", PathForm::kForeign, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormOfPath(c.path), c.form) << c.path;
    char out[kMaxPathLength];
    const bool ok = PathFromDirectory(c.dir, c.path, out);
    EXPECT_EQ(ok, c.want != nullptr) << c.path;
    // A refused path leaves nothing in out that may be compared. The second condition keeps a path
    // accepted by mistake, already reported above, from being compared with a null pointer.
    if (ok && c.want != nullptr) {
      EXPECT_STREQ(out, c.want) << c.dir << " + " << c.path;
    }
  }
  char out[kMaxPathLength];
  // The directory is 5 characters short of the buffer's size, and a slash with "users.dat" adds
  // 10, so the result would be 5 characters too long even before its closing zero. JoinPath has to
  // refuse it rather than hand back a shortened path that names another file.
  EXPECT_FALSE(JoinPath(std::string(kMaxPathLength - 5, 'a').c_str(), "users.dat", out));
}

// A path from a configuration whose writer the host does not trust goes no further than the
// board's directory; only a slash separates, as the host reads the name.
TEST(MayFollow, AnUntrustedPathStaysInTheBoardsDirectory) {
  // What counts is the depth after each part, not where the path ends. "a/b/../../c" goes 1, 2, 1,
  // 0, 1 and may be followed; "data/../../x" goes 1, 0, -1 and may not, although a name follows.
  // "." and empty parts leave the depth alone, and a leading slash is refused outright. With a\b
  // as one name, "a\b/../.." goes 1, 0, -1; read as two names it would have ended at 0 and passed.
  const struct {
    const char* path;
    bool follows;
  } cases[] = {
      {"data", true},         {"data/", true},       {"./data//user", true},
      {"data/../data", true}, {"a/b/../../c", true}, {".", true},
      {"..", false},          {"../data", false},    {"data/../../x", false},
      {"./../x", false},      {"a/./../..", false},  {"/srv/bbs/data", false},
      {"/", false},           {"a\\b/../..", false},  // a\b is one name here, not two
      {"..\\x", true},                                // one name that begins with two dots
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MayFollow(false, c.path), c.follows) << c.path;
    // For a trusted writer the same paths are all followed, the absolute ones and those that climb
    // out included.
    EXPECT_TRUE(MayFollow(true, c.path)) << c.path;
  }
}

TEST(WwivConfigJson, OnlyTheBoardsShapeIsItsConfiguration) {
  // One text and what the parser must make of it. dataDir is compared when ok is true; for a
  // refused text it is a placeholder.
  struct Case {
    std::string text;
    bool ok;
    const char* dataDir;  // "": the board's own directory
  };
  // Forty balanced levels of arrays, used below as the value of a member the reader has no use
  // for: such a value still has to be read past without the file being refused.
  const std::string deep = std::string(40, '[') + std::string(40, ']');
  // The version must be a whole number of at least 1, so 0, 1.5 and "1" are refused. For a datadir
  // given twice, compare two rows: where both follow gfilesdir one after the other, "a" is taken,
  // but where the first stands at the front and the second directly after gfilesdir, "b" is. The
  // position reached after gfilesdir decides, and a search from the start happens when the name is
  // not found there.
  const Case cases[] = {
      {ConfigJson(), true, "data"},
      {ConfigJson("\"datadir\": \"/srv/wwiv/data\","), true, "/srv/wwiv/data"},
      {ConfigJson(""), true, ""},
      {R"({"config": {"systemname": "x"}, "version": 2})", true, ""},
      {"", false, ""},
      {"{", false, ""},
      {ConfigJson() + "x", false, ""},  // text after the object
      {"[1]", false, ""},
      {R"({"version": 1})", false, ""},
      {R"({"version": 0, "config": {"systemname": "x"}})", false, ""},
      {R"({"version": 1.5, "config": {"systemname": "x"}})", false, ""},
      {R"({"version": "1", "config": {"systemname": "x"}})", false, ""},
      {R"({"version": 1, "config": {}})", true, ""},
      // What the board loads, with or without a system's name: an array is all defaults.
      {R"({"version": 1, "config": [{"datadir": "x"}]})", true, ""},
      {R"({"version": 1, "config": {"systemname": 5, "datadir": "d"}})", true, "d"},
      {R"({"version": 1, "config": "x"})", false, ""},
      // As cereal loads them: a datadir of another kind leaves it empty, the first of two wins
      // unless the iterator stands on the second, NaN is a number.
      {R"({"version": 1, "config": {"systemname": "x", "datadir": 7}})", true, ""},
      {R"({"version": 1, "config": {"systemname": "x", "datadir": "a", "datadir": "b"}})", true,
       "a"},
      {R"({"version": 1, "config": {"gfilesdir": "g", "datadir": "a", "datadir": "b"}})", true,
       "a"},
      {R"({"version": 1, "config": {"datadir": "a", "systemname": "x", "gfilesdir": "g", )"
       R"("datadir": "b"}})",
       true, "b"},
      {R"({"version": 1, "config": {"systemname": "x", "datadir": NaN, "n": -Infinity}})", true,
       ""},
      {R"({"version": 1, "version": 0, "config": {"systemname": "x"}})", true, ""},
      // "datadir" outside "config" is not the board's.
      {R"({"version": 1, "other": {"datadir": 7}, "config": {"systemname": "x"}})", true, ""},
      {R"({"version": 1, "config": {"systemname": "x", "x": )" + deep + "}}", true, ""},
      {R"({"version": 1, "config": {"systemname": "x", "datadir": "a\u0000b"}})", true, "a"},
      // Bytes that are no UTF-8 (a name in code page 437): cereal's rapidjson keeps them.
      {"{\"version\": 1, \"config\": {\"systemname\": \"\xFE\xFF\", \"datadir\": \"d\xE9\"}}", true,
       "d\xE9"},
  };
  for (const Case& c : cases) {
    // The text is passed with its length, so the parser has to stop at the size and not at a zero
    // byte.
    const WwivConfig w = ParseWwivConfig(c.text.data(), c.text.size());
    EXPECT_EQ(w.ok, c.ok) << c.text;
    if (!c.ok) {
      // A refused file must bring a reason, because the caller's message is made from it.
      EXPECT_NE(w.why, nullptr) << c.text;
    }
    if (c.ok) {
      EXPECT_STREQ(w.dataDir, c.dataDir) << c.text;
      EXPECT_FALSE(w.byteOrderMark);
    }
  }
  // These three bytes are the UTF-8 byte order mark. A file that begins with them is still
  // accepted, and the flag lets the caller know of it; the loop above checks that the flag stays
  // off for files without one.
  const std::string marked = "\xEF\xBB\xBF" + ConfigJson();
  const WwivConfig w = ParseWwivConfig(marked.data(), marked.size());
  EXPECT_TRUE(w.ok && w.byteOrderMark);
}

// Synchronet's main.ini, placed and edited as sysops do; where the probe finds user.tab.
TEST_F(BoardFind, SynchronetDataDirectoryFromMainIni) {
  // The table separates where the files are put (iniAt, usersAt) from what the user is told: shown
  // is the database's path as seen from the directory given, and setting names the line that led
  // there or the default that stood in for it.
  struct Case {
    const char* name;
    const char* dataLine;  // replaces "data=../data/"; "" takes it out
    const char* iniAt;
    const char* usersAt;
    const char* shown;
    const char* setting;
  };
  const Case cases[] = {
      {"as installed", "\tdata=../data/", "ctrl/main.ini", "data/user/user.tab",
       "data/user/user.tab", "ctrl/main.ini [dir] data"},
      {"moved", "\tdata=../bbsdata/", "ctrl/main.ini", "bbsdata/user/user.tab",
       "bbsdata/user/user.tab", "ctrl/main.ini [dir] data"},
      {"backslashes", "\tdata=..\\store\\", "ctrl/main.ini", "store/user/user.tab",
       "store/user/user.tab", "ctrl/main.ini [dir] data"},
      {"default", "", "ctrl/main.ini", "data/user/user.tab", "data/user/user.tab",
       "ctrl/main.ini sets no [dir] data: the default ../data/"},
      {"control directory is DIR", "\tdata=data/", "main.ini", "data/user/user.tab",
       "data/user/user.tab", "main.ini [dir] data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory d;
    const auto put = [&](const std::string& name, const std::string& bytes) {
      fs::create_directories((d.Path() / name).parent_path());
      d.Write(name, bytes);
    };
    put(c.iniAt, MainIni(c.dataLine));
    put(c.usersAt, Fixture("synchronet/user.tab"));
    const Found f = Find(d.Path());
    ASSERT_FALSE(f.stop) << f.finding.why.View();
    EXPECT_EQ(f.source.format, BoardFormat::kSynchronet);
    // Comparing fs::path values compares text, without a look at the disk. A path left as
    // ctrl/../data/user/user.tab would fail here although it opens the same file, so this also
    // checks that ".." was taken out.
    EXPECT_EQ(fs::path(f.source.path), d.Path() / c.usersAt);
    EXPECT_EQ(fs::path(f.source.config), d.Path() / c.iniAt);
    EXPECT_STREQ(f.finding.shown, c.shown);
    EXPECT_EQ(f.finding.setting.View(), c.setting);
    EXPECT_EQ(f.finding.board.View(), "Synchronet");
  }
}

// The control directory given as the board's directory, a link elsewhere: Synchronet takes
// ".." out of the text, so its data directory is beside the link, not beside where it leads.
TEST_F(BoardFind, SynchronetResolvesDotDotInTheTextNotThroughALink) {
  ScratchDirectory elsewhere;
  fs::create_directories(elsewhere.Path() / "ctrl");
  elsewhere.Write("ctrl/main.ini", MainIni());
  // The given path ends in a link, so text and file system disagree on "..": in the text
  // ctrl/../data is data in dir, while the kernel would follow the link first and arrive beside
  // the real ctrl, in elsewhere. The database is put in dir alone, so the second reading would
  // find none.
  fs::create_directory_symlink(elsewhere.Path() / "ctrl", dir.Path() / "ctrl");
  SynchronetUsers();
  const Found f = Find(dir.Path() / "ctrl");
  ASSERT_FALSE(f.stop) << f.finding.why.View();
  EXPECT_EQ(fs::path(f.source.path), dir.Path() / "data/user/user.tab");
  // The directory given is ctrl, and the database lies outside it, so what is shown has to climb
  // out with "..".
  EXPECT_STREQ(f.finding.shown, "../data/user/user.tab");
}

TEST_F(BoardFind, TheNewFilesWinOverTheOldBesideThem) {
  Put("ctrl/main.ini", MainIni());
  // The content does not matter here. A main.cnf without a main.ini gets the directory refused, as
  // RefusalsSayWhy checks, so this shows that its presence does no harm once main.ini is there.
  Put("ctrl/main.cnf", std::string(1024, '\0'));
  SynchronetUsers();
  // The old user file holds real users, so taking it by mistake would give a working path and no
  // error; the comparison of the path below is what tells the two apart.
  Put("data/user/user.dat", Fixture("synchronet/user.dat"));
  Found f = Find(dir.Path());
  ASSERT_FALSE(f.stop) << f.finding.why.View();
  EXPECT_EQ(fs::path(f.source.path), dir.Path() / "data/user/user.tab");

  // WWIV gets a directory of its own. In the same tree as the Synchronet files it would make two
  // boards, which FindBoard refuses.
  ScratchDirectory w;
  w.Write("config.json", ConfigJson());
  w.Write("config.dat", std::string(512, '\0'));
  fs::create_directories(w.Path() / "data");
  w.Write("data/user.lst", Fixture("wwiv/user.lst"));
  f = Find(w.Path());
  ASSERT_FALSE(f.stop) << f.finding.why.View();
  EXPECT_EQ(f.source.format, BoardFormat::kWwiv);
}

TEST_F(BoardFind, WwivDataDirectoryFromConfigJson) {
  // dataDir is the whole JSON line, not just its value, as ConfigJson puts it into the text
  // unchanged.
  struct Case {
    const char* name;
    std::string dataDir;
    const char* usersAt;
    const char* shown;
    const char* setting;
  };
  // A missing datadir and an empty one have to end the same way: the database is looked for in the
  // board's own directory, shown as "./user.lst", and the message speaks of no datadir being set
  // in both cases.
  const Case cases[] = {
      {"as installed", "\"datadir\": \"data\",", "data/user.lst", "data/user.lst",
       "config.json datadir"},
      {"moved", "\"datadir\": \"store/wwiv\",", "store/wwiv/user.lst", "store/wwiv/user.lst",
       "config.json datadir"},
      // WWIV's config_t::datadir stays empty: the board's own directory.
      {"none", "", "user.lst", "./user.lst",
       "config.json sets no datadir: the board's own directory"},
      {"empty", "\"datadir\": \"\",", "user.lst", "./user.lst",
       "config.json sets no datadir: the board's own directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory d;
    d.Write("config.json", ConfigJson(c.dataDir));
    fs::create_directories((d.Path() / c.usersAt).parent_path());
    d.Write(c.usersAt, Fixture("wwiv/user.lst"));
    const Found f = Find(d.Path());
    ASSERT_FALSE(f.stop) << f.finding.why.View();
    EXPECT_EQ(f.source.format, BoardFormat::kWwiv);
    // With no datadir the path found has a "." part in it, as in DIR/./user.lst. Since the
    // comparison is textual, the path is normalised first.
    EXPECT_EQ(fs::path(f.source.path).lexically_normal(), d.Path() / c.usersAt);
    EXPECT_EQ(fs::path(f.source.config), d.Path() / "config.json");
    EXPECT_STREQ(f.finding.shown, c.shown);
    EXPECT_EQ(f.finding.setting.View(), c.setting);
  }
}

TEST_F(BoardFind, MysticDataPathFromMysticDat) {
  // The path is absolute and must fit the 80 bytes of DataPath, so the scratch directory's own
  // name has to be short. The slash at its end is given because the expected path below is made by
  // appending the file name directly.
  const std::string data = (dir.Path() / "mdata").string() + "/";
  Put("mystic.dat", MysticDat(data));
  Put("mdata/users.dat", Fixture("mystic/users.dat"));
  Found f = Find(dir.Path());
  ASSERT_FALSE(f.stop) << f.finding.why.View();
  EXPECT_EQ(f.source.format, BoardFormat::kMystic);
  EXPECT_EQ(std::string(f.source.path), data + "users.dat");
  // An absolute DataPath is shown in full, even though it lies inside the board's directory; the
  // relative paths in the other tests are shown as seen from the board.
  EXPECT_EQ(std::string(f.finding.shown), data + "users.dat");
  EXPECT_EQ(f.finding.setting.View(), "mystic.dat DataPath");

  // Relative, as Mystic opens it from its own directory.
  ScratchDirectory d;
  d.Write("mystic.dat", MysticDat("data/"));
  fs::create_directories(d.Path() / "data");
  d.Write("data/users.dat", Fixture("mystic/users.dat"));
  f = Find(d.Path());
  ASSERT_FALSE(f.stop) << f.finding.why.View();
  EXPECT_EQ(fs::path(f.source.path), d.Path() / "data/users.dat");
}

// hjson's grammar as the board's pinned package reads it; the table in
// fixtures/enigma/config-table holds the board's own answers on many more.
TEST(Hjson, TheGrammarOfTheBoardsHjsonPackage) {
  // The whole text is given rather than just a paths block, since many of the rows turn on what
  // surrounds the value: root braces, comments, line ends.
  struct Case {
    std::string text;
    bool ok;
    const char* db;  // paths.db as read, when ok and set
  };
  const Case cases[] = {
      {"{\n  paths: {\n    db: /srv/enigma/db/\n  }\n}\n", true, "/srv/enigma/db/"},
      // Saved by a Windows editor: the CR of each line end is no part of a quoteless value.
      {"{\r\n  paths: {\r\n    db: /srv/enigma/db/\r\n  }\r\n}\r\n", true, "/srv/enigma/db/"},
      {"{ paths: { db: \"/a b/\" } }", true, "/a b/"},
      {"{\"paths\": {\"db\": \"x\\u00e9\"}}", true, "x\xc3\xa9"},
      {"{paths: {'db': 'q'}}", true, "q"},
      {"{\n# a\n// b\n/* c\n */ paths: {\n db: d   \n}\n}", true, "d"},
      {"{\n a: 1, b: [1, 2, true]\n c: null\n paths: {\n db: e\n }\n}", true, "e"},
      {"{\n a: '''\n  many\n  lines\n  '''\n paths: {\n db: f\n }\n}", true, "f"},
      {"{\n paths:\n {\n  db:\n   g\n }\n}", true, "g"},  // values on the next line
      {"{ a: b, c: d }", false, nullptr},    // a quoteless string runs to the line's end
      {"paths: {db: x}", true, nullptr},     // a quoteless "{db: x}", so the root is a string
      {"paths: {\n db: x\n}\n", true, "x"},  // no root braces
      {"{\n paths: {\n db: a\n }\n paths: {\n logs: b\n }\n}", true, nullptr},  // the last whole
      {"{\r\n paths: {\r\n db: '''\r\n   c\r\n   '''\r\n }\r\n}\r\n", true, "c"},
      {"{ paths: { db: \"\\ud83d\\ude00\" } }", true, "\xf0\x9f\x98\x80"},
      {"{ paths: { db: x\n}\n}\n/* open to the end", true, "x"},
      {"{ paths: { db: x }\n}\n/* open to the end", false, nullptr},  // db is "x }"
      {"{ paths: {db: x} } x", false, nullptr},
      {"{ a b: c }", false, nullptr},
      {"{ a: \"never ends }", false, nullptr},
      {"{ a: \"bad \\q escape\" }", false, nullptr},
      {"{ /* never ends }", false, nullptr},
      {"{ a: [1 2] }", false, nullptr},
      {"{ a: ''' never ends }", false, nullptr},
      {"{ : x }", false, nullptr},
      {"{ a: }", false, nullptr},
      {"{ a: " + std::string(40, '[') + std::string(40, ']') + " }", true, nullptr},
      {"{ a: " + std::string(600, '[') + std::string(600, ']') + " }", false, nullptr},
  };
  for (const Case& c : cases) {
    // A new result for each text, so that a db or a line number from the case before cannot make a
    // check pass.
    EnigmaConfig e;
    EXPECT_EQ(ParseEnigmaConfig(c.text.data(), c.text.size(), e), c.ok) << c.text;
    if (c.ok) {
      // haveDb tells a paths.db that was read from one that is not set. The db text is compared
      // just when one is expected.
      EXPECT_EQ(e.haveDb, c.db != nullptr) << c.text;
      if (c.db != nullptr) {
        EXPECT_STREQ(e.db, c.db) << c.text;
      }
    }
    if (!c.ok) {
      // Lines are counted from 1, so a refusal that left the line at 0 would mean that no place
      // was recorded; the message shown to the user names the line.
      EXPECT_GT(e.line, 0) << c.text;
    }
  }
  // The configuration the board's oputil writes.
  const std::string board = Fixture("enigma/config.hjson");
  EnigmaConfig e;
  ASSERT_TRUE(ParseEnigmaConfig(board.data(), board.size(), e)) << e.line << ": " << e.why;
  // The file as oputil writes it has a board name and no paths.db. That is why EnigmaConfigText
  // has to put a db line in, and why the "as installed" case below expects the default db/.
  EXPECT_TRUE(e.boardName);
  EXPECT_FALSE(e.haveDb);
}

TEST_F(BoardFind, EnigmaDatabaseFromConfigHjson) {
  // package says whether the board's package.json is put beside the configuration. usersAt serves
  // twice: as the path expected on disk and as the text shown.
  struct Case {
    const char* name;
    std::string config;
    std::vector<std::pair<std::string, std::string>> files;
    bool package;
    const char* usersAt;
    const char* setting;
  };
  const std::string db = Fixture("enigma/user.sqlite3");
  // The order of precedence is the main file's paths.db, then the board's default db/, then an
  // include's. In the include case both inc/ and db/ hold a database, so choosing wrongly would
  // still find a file and be caught by its path. Includes are read from the directory of
  // config.hjson. Without package.json, the tables in the database are enough to recognise the
  // board.
  const Case cases[] = {
      {"as installed",
       EnigmaConfigText(),
       {{"db/user.sqlite3", db}},
       true,
       "db/user.sqlite3",
       "config/config.hjson sets no paths.db: the default db/"},
      {"moved",
       EnigmaConfigText("db: store/"),
       {{"store/user.sqlite3", db}},
       true,
       "store/user.sqlite3",
       "config/config.hjson paths.db"},
      {"an include's paths.db under the board's default",
       EnigmaConfigText("", "includes: [\n        paths.hjson\n    ]"),
       {{"config/paths.hjson", "{\n    paths: {\n        db: inc/\n    }\n}\n"},
        {"inc/user.sqlite3", db},
        {"db/user.sqlite3", db}},
       true,
       "db/user.sqlite3",
       "config/config.hjson sets no paths.db: the default db/, which the board puts before an "
       "include's"},
      {"the main file wins over its include",
       EnigmaConfigText("db: main/", "includes: [ \"paths.hjson\" ]"),
       {{"config/paths.hjson", "{ paths: { db: inc/\n } }"}, {"main/user.sqlite3", db}},
       true,
       "main/user.sqlite3",
       "config/config.hjson paths.db"},
      {"a container's host directory: no code, the database's tables",
       EnigmaConfigText(),
       {{"db/user.sqlite3", db}},
       false,
       "db/user.sqlite3",
       "config/config.hjson sets no paths.db: the default db/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory d;
    fs::create_directories(d.Path() / "config");
    d.Write("config/config.hjson", c.config);
    if (c.package) d.Write("package.json", kEnigmaPackage);
    for (const auto& [name, bytes] : c.files) {
      fs::create_directories((d.Path() / name).parent_path());
      d.Write(name, bytes);
    }
    const Found f = Find(d.Path());
    ASSERT_FALSE(f.stop) << f.finding.why.View();
    EXPECT_EQ(f.source.format, BoardFormat::kEnigma);
    EXPECT_EQ(fs::path(f.source.path), d.Path() / c.usersAt);
    EXPECT_STREQ(f.finding.shown, c.usersAt);
    EXPECT_EQ(f.finding.setting.View(), c.setting);
  }
}

// Every way a directory fails: the address, and words the line must hold.
TEST_F(BoardFind, RefusalsSayWhy) {
  // words are pieces that must occur in the message, wherever they stand, so the wording around
  // them may change. An empty list leaves the text unchecked and tests the site alone.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    // kBoardNotFound means nothing there was recognised as a board, kBoardRefused that a board was
    // recognised but its database cannot be settled on, and kBoardSeveral that more than one was
    // recognised.
    OpSite site;
    std::vector<const char*> words;
  };
  const std::string tab = Fixture("synchronet/user.tab"), lst = Fixture("wwiv/user.lst");
  // The long [dir] data is 304 bytes, beyond the 100 the message speaks of, so the board itself
  // would use another directory. In the mystic.dat full of x, the length byte is 120, too much for
  // a String[8], hence "no Mystic version". The same broken config.hjson is refused when the
  // board's package.json stands beside it and is merely not recognised without it. Backslashes in
  // the JSON and HJSON texts are doubled for those formats; the words looked for hold them single.
  const Case cases[] = {
      {"empty directory",
       {},
       site::kBoardNotFound,
       {"No board recognised", "ctrl/main.ini", "config.json", "mystic.dat",
        "config/config.hjson"}},
      {"a user.tab alone is no board", {{"data/user/user.tab", tab}}, site::kBoardNotFound, {}},
      {"a main.ini of another program",
       {{"ctrl/main.ini", "[dir]\ndata=../data/\n"}, {"data/user/user.tab", tab}},
       site::kBoardNotFound,
       {"qwk_id"}},
      {"an empty [dir] data literal: the board's working directory",
       {{"ctrl/main.ini", MainIni("\tdata: \"\"")}, {"data/user/user.tab", tab}},
       site::kBoardRefused,
       {"[dir] data \"\"", "whatever directory it is started in"}},
      {"a [dir] data the board cuts",
       {{"ctrl/main.ini", MainIni("\tdata=../" + std::string(300, 'd') + "/")},
        {"data/user/user.tab", tab}},
       site::kBoardRefused,
       {"[dir] data ../ddd", "the board keeps 100 bytes"}},
      {"a config.json of another program",
       {{"config.json", R"({"name": "x"})"}, {"data/user.lst", lst}},
       site::kBoardNotFound,
       {"config.json"}},
      {"two boards in one tree",
       {{"ctrl/main.ini", MainIni()},
        {"data/user/user.tab", tab},
        {"config.json", ConfigJson()},
        {"data/user.lst", lst}},
       site::kBoardSeveral,
       {"Synchronet and WWIV", "--users"}},
      {"Synchronet 3.19",
       {{"ctrl/main.cnf", std::string(64, '\0')}},
       site::kBoardRefused,
       {"main.cnf", "--users synchronet-dat:"}},
      {"main.ini without user.tab",
       {{"ctrl/main.ini", MainIni()}},
       site::kBoardRefused,
       {"no user/user.tab", "data/"}},
      {"main.ini with only the old user.dat",
       {{"ctrl/main.ini", MainIni()}, {"data/user/user.dat", Fixture("synchronet/user.dat")}},
       site::kBoardRefused,
       {"user.dat", "--users synchronet-dat:"}},
      {"Synchronet Windows path",
       {{"ctrl/main.ini", MainIni("\tdata=C:\\sbbs\\data\\")}, {"data/user/user.tab", tab}},
       site::kBoardRefused,
       {"Windows path", "C:\\sbbs\\data\\"}},
      {"WWIV 4", {{"config.dat", std::string(64, '\0')}}, site::kBoardRefused, {"config.dat"}},
      {"WWIV without user.lst",
       {{"config.json", ConfigJson()}},
       site::kBoardRefused,
       {"no user.lst"}},
      {"a mystic.dat of another program",
       {{"mystic.dat", std::string(5282, 'x')}},
       site::kBoardNotFound,
       {"mystic.dat", "no Mystic version"}},
      {"Mystic 1.12",
       {{"mystic.dat", MysticDat("data/", "1.12 A1")}, {"data/users.dat", "x"}},
       site::kBoardRefused,
       {"Mystic 1.12 A1", "only Mystic 1.10"}},
      {"Mystic 1.10 cut short",
       {{"mystic.dat", MysticDat("data/").substr(0, 1000)}},
       site::kBoardRefused,
       {"5282"}},
      {"Mystic Windows path",
       {{"mystic.dat", MysticDat("C:\\MYSTIC\\DATA\\")}},
       site::kBoardRefused,
       {"Windows path", "C:\\MYSTIC\\DATA\\"}},
      {"Mystic without users.dat",
       {{"mystic.dat", MysticDat("data/")}},
       site::kBoardRefused,
       {"no users.dat"}},
      {"ENiGMA without package.json or its tables",
       {{"config/config.hjson", EnigmaConfigText()}, {"db/user.sqlite3", "not a database"}},
       site::kBoardNotFound,
       {"config/config.hjson"}},
      {"a package.json of another program",
       {{"config/config.hjson", EnigmaConfigText()},
        {"package.json", R"({"name": "other"})"},
        {"db/user.sqlite3", Fixture("enigma/user.sqlite3")}},
       site::kBoardNotFound,
       {"package.json"}},
      {"a config.hjson that is not HJSON",
       {{"config/config.hjson", "{ a b: c }"}, {"package.json", kEnigmaPackage}},
       site::kBoardRefused,
       {"config/config.hjson: line 1", "ENiGMA 1/2 would not start with it"}},
      {"a config.hjson that is not HJSON, and no board's package.json",
       {{"config/config.hjson", "{ a b: c }"}},
       site::kBoardNotFound,
       {"config/config.hjson: line 1"}},
      {"ENiGMA paths.db from the environment",
       {{"config/config.hjson", EnigmaConfigText("db: @environment:ENIGMA_DB")},
        {"package.json", kEnigmaPackage}},
       site::kBoardRefused,
       {"taken from elsewhere", "--users enigma:"}},
      {"ENiGMA paths.db from a file",
       {{"config/config.hjson", EnigmaConfigText("db: @file:db.txt")},
        {"package.json", kEnigmaPackage}},
       site::kBoardRefused,
       {"--users enigma:"}},
      {"ENiGMA include missing",
       {{"config/config.hjson", EnigmaConfigText("", "includes: [ \"gone.hjson\" ]")},
        {"package.json", kEnigmaPackage}},
       site::kBoardRefused,
       {"gone.hjson", "missing"}},
      {"ENiGMA Windows path",
       {{"config/config.hjson", EnigmaConfigText("db: \"C:\\\\enigma\\\\db\"")},
        {"package.json", kEnigmaPackage}},
       site::kBoardRefused,
       {"Windows path"}},
      {"ENiGMA database missing",
       {{"config/config.hjson", EnigmaConfigText()}, {"package.json", kEnigmaPackage}},
       site::kBoardRefused,
       {"db/user.sqlite3", "missing"}},
      {"WWIV Windows path",
       {{"config.json", ConfigJson(R"("datadir": "C:\\wwiv\\data",)")}, {"data/user.lst", lst}},
       site::kBoardRefused,
       {"Windows path", "C:\\wwiv\\data"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory d;
    for (const auto& [name, bytes] : c.files) {
      fs::create_directories((d.Path() / name).parent_path());
      d.Write(name, bytes);
    }
    const Found f = Find(d.Path());
    // All these failures share one code, so the site is what tells them apart.
    EXPECT_EQ(f.stop.code, kNoBoardFound);
    EXPECT_EQ(f.stop.site, c.site);
    const std::string why(f.finding.why.View());
    // On a failure the whole message is printed, which shows what it said in place of the missing
    // word.
    for (const char* w : c.words) EXPECT_NE(why.find(w), std::string::npos) << why;
    // After a refusal the source must not name a database, or a caller could go on and open one
    // that was just turned down.
    EXPECT_FALSE(f.source.Named());
  }
}

// A configuration that is a FIFO (or any other file that is not a regular one) is no board's:
// the probe neither blocks on it nor reads it.
TEST_F(BoardFind, AFifoForAConfigurationIsPassedOver) {
  fs::create_directories(dir.Path() / "ctrl");
  fs::create_directories(dir.Path() / "config");
  // All four configurations are FIFOs at once, so each board's probe meets one. Opening a FIFO for
  // reading normally waits for a writer, and there is none here: a probe that opened it that way
  // would hang the test rather than fail it. Mode 0600 lets the owner read, so missing permission
  // is not what turns the files away.
  for (const char* name : {"ctrl/main.ini", "config.json", "mystic.dat", "config/config.hjson"})
    ASSERT_EQ(mkfifo((dir.Path() / name).c_str(), 0600), 0) << name;
  SynchronetUsers();
  const Found f = Find(dir.Path());
  EXPECT_EQ(f.stop.site, site::kBoardNotFound);
}

TEST_F(BoardFind, AnUnreadableConfigurationIsTheHostsError) {
  // Permission bits do not hold root back, so the read would succeed and the test would fail for
  // no fault of the probe.
  if (geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 0000";
  Put("ctrl/main.ini", MainIni());
  SynchronetUsers();
  // The mode is changed last, since the file has to be written first. It need not be put back:
  // deleting a file takes permission on its directory, not on the file.
  fs::permissions(dir.Path() / "ctrl/main.ini", fs::perms::none);
  const Found f = Find(dir.Path());
  // A configuration that is there but cannot be read must not pass for "no board": the code is the
  // host's own, and the file that failed is named with its full path.
  EXPECT_EQ(f.stop.code, kAccessDenied);
  EXPECT_EQ(f.stop.site, site::kBoardConfigRead);
  EXPECT_EQ(fs::path(f.finding.failedFile), dir.Path() / "ctrl/main.ini");
}

// The whole run: --board writes what --users writes, and a directory without one board
// writes nothing.
TEST_F(BoardFind, RunWithBoardEqualsRunWithUsers) {
  struct Case {
    const char* name;
    // The database has to be the second file of each case, because the run with --users takes its
    // path from there.
    std::vector<std::pair<std::string, std::string>> files;
    std::string users;  // --users FORMAT:PATH, the path under the board
    std::string console;
  };
  // The moved directories in the Synchronet and ENiGMA rows make sure that the setting was read
  // and that the default was not simply tried. The console text ends with the setting in brackets,
  // the same words FindBoard gives.
  const Case cases[] = {
      {"Synchronet, data moved",
       {{"ctrl/main.ini", MainIni("\tdata=../store/")},
        {"store/user/user.tab", Fixture("synchronet/user.tab")}},
       "synchronet:",
       "Synchronet board: store/user/user.tab (ctrl/main.ini [dir] data)"},
      {"WWIV",
       {{"config.json", ConfigJson()}, {"data/user.lst", Fixture("wwiv/user.lst")}},
       "wwiv:",
       "WWIV board: data/user.lst (config.json datadir)"},
      {"Mystic",
       {{"mystic.dat", MysticDat("data/")}, {"data/users.dat", Fixture("mystic/users.dat")}},
       "mystic:",
       "Mystic board: data/users.dat (mystic.dat DataPath)"},
      {"ENiGMA",
       {{"config/config.hjson", EnigmaConfigText("db: store/")},
        {"store/user.sqlite3", Fixture("enigma/user.sqlite3")},
        {"package.json", kEnigmaPackage}},
       "enigma:",
       "ENiGMA 1/2 board: store/user.sqlite3 (config/config.hjson paths.db)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two runs write bulletins of the same names, so each has a directory of its own and the
    // board's directory is used for reading.
    ScratchDirectory board, viaBoard, viaUsers;
    for (const auto& [name, bytes] : c.files) {
      fs::create_directories((board.Path() / name).parent_path());
      board.Write(name, bytes);
    }
    const std::string database = (board.Path() / c.files[1].first).string();
    for (const char* day : {"1990-03-07 12:00:00", "2024-02-29 12:00:00"}) {
      RunOptions a;
      // Both runs are given the same clock. The bulletins depend on the day, and the real time
      // could pass midnight between the runs.
      a.now = day;
      a.args = {"--board", board.Path().string()};
      const RunResult ra = RunZorbelin(viaBoard.Path(), a);
      RunOptions b;
      b.now = day;
      b.args = {"--users", c.users + database};
      const RunResult rb = RunZorbelin(viaUsers.Path(), b);
      ASSERT_EQ(ra.status, 0) << ra.console;
      ASSERT_EQ(rb.status, 0) << rb.console;
      // The line is looked for together with its line end, so extra text after the closing bracket
      // would fail.
      EXPECT_NE(ra.console.find(c.console + "\r\n"), std::string::npos) << ra.console;
      for (const char* bulletin : {"ZORBELIN.WEK", "ZORBELIN.MON"})
        EXPECT_EQ(viaBoard.Read(bulletin), viaUsers.Read(bulletin)) << bulletin << " " << day;
    }
  }
}

// With --board, a bulletin name the board found would not show as code page 437 gets a note
// naming one it would; a name it shows so gets none, and a run without --board never notes.
TEST_F(BoardFind, ANameTheBoardWouldNotShowAsCodePage437GetsANote) {
  Put("config/config.hjson", EnigmaConfigText());
  Put("db/user.sqlite3", Fixture("enigma/user.sqlite3"));
  Put("package.json", kEnigmaPackage);
  const std::string weekNote =
      "Note: ENiGMA 1/2 would not show ZORBELIN.WEK as code page 437; a name such as "
      "ZORBELIN.WEK.ASC it shows as code page 437.\r\n";
  const std::string monthNote =
      "Note: ENiGMA 1/2 would not show ZORBELIN.MON as code page 437; a name such as "
      "ZORBELIN.MON.ASC it shows as code page 437.\r\n";
  // The four rows vary one thing at a time: where the names come from, then the names, then the
  // option. The second and third lines of ZORBELIN.DAT name the week's and the month's bulletin.
  // The last row uses the same database through --users, which shows that the note hangs on the
  // option and not on the format.
  const struct {
    const char* name;
    const char* settings;  // nullptr: no ZORBELIN.DAT, the default names
    bool board;            // --board, else --users naming the same database
    bool noted;
  } cases[] = {
      {"--board, the default names", nullptr, true, true},
      {"--board, the default names in ZORBELIN.DAT", "Oak\r\nZORBELIN.WEK\r\nZORBELIN.MON\r\n",
       true, true},
      {"--board, .ASC names", "Oak\r\nZORBELIN.WEK.ASC\r\nZORBELIN.MON.ASC\r\n", true, false},
      {"--users, the default names", nullptr, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory run;
    if (c.settings != nullptr) run.Write("ZORBELIN.DAT", c.settings);
    RunOptions o;
    // Both arms are written out as vectors because a conditional expression cannot take bare brace
    // lists.
    o.args = c.board ? std::vector<std::string>{"--board", dir.Path().string()}
                     : std::vector<std::string>{"--users", "enigma:" + In("db/user.sqlite3")};
    const RunResult r = RunZorbelin(run.Path(), o);
    ASSERT_EQ(r.status, 0) << r.console;
    if (c.noted) {
      // After the board's line and before the database is read; the week's first.
      const std::size_t board = r.console.find("ENiGMA 1/2 board: ");
      const std::size_t week = r.console.find(weekNote), month = r.console.find(monthNote);
      const std::size_t reading = r.console.find("Reading user database");
      ASSERT_NE(week, std::string::npos) << r.console;
      ASSERT_NE(month, std::string::npos) << r.console;
      // find returns npos, the largest value, when there is no match. A missing board line would
      // thus fail this comparison, and so the search for it needs no assertion of its own.
      EXPECT_LT(board, week);
      EXPECT_LT(week, month);
      EXPECT_LT(month, reading);
    } else {
      // A fragment that both notes share is enough here, whichever bulletin a note might speak of.
      EXPECT_EQ(r.console.find("would not show"), std::string::npos) << r.console;
    }
  }
}

TEST_F(BoardFind, NoBoardWritesNothing) {
  // The tree holds a genuine user.tab but no configuration, so this also shows that a database
  // alone does not make a board when the whole program runs.
  SynchronetUsers();
  ScratchDirectory run;
  RunOptions o;
  o.args = {"--board", dir.Path().string()};
  const RunResult r = RunZorbelin(run.Path(), o);
  // The exit status and the number in the runtime error line are the same, 18. The console carries
  // the explanation apart from standard output, which is compared whole.
  EXPECT_EQ(r.status, 18);
  EXPECT_EQ(r.standardOutput, "Runtime error 018 at 000B:0010.\r\n");
  EXPECT_NE(r.console.find("No board recognised in the directory given to --board: looked for "),
            std::string::npos)
      << r.console;
  EXPECT_FALSE(run.Exists("ZORBELIN.WEK"));
  EXPECT_FALSE(run.Exists("ZORBELIN.MON"));
}

// A mistyped --board: no directory there, or a file or device in its place, is code 3 (path
// not found) in plain words, before any board is looked for; nothing is written.
TEST_F(BoardFind, ADirectoryThatIsNotThereIsPathNotFound) {
  // The directory above the mistyped paths is a complete Mystic board, so a program that fell back
  // to the parent would find one and write bulletins. Its mystic.dat also serves as the file that
  // stands where a directory should be.
  Put("mystic.dat", MysticDat("data/"));
  Put("data/users.dat", Fixture("mystic/users.dat"));
  const std::string missing = In("nonexist");
  // A path below a file is reported as not there, just like one below a missing directory; the
  // words "a file, not a directory" are for a path that itself names the file.
  const struct {
    const char* what;
    std::string dir;
    std::string says;
  } cases[] = {
      {"not there", missing, "The directory given to --board, " + missing + ", is not there"},
      {"under a missing directory", In("nonexist/bbs"),
       "The directory given to --board, " + In("nonexist/bbs") + ", is not there"},
      {"a file", In("mystic.dat"),
       "The directory given to --board, " + In("mystic.dat") + ", is a file, not a directory"},
      {"under a file", In("mystic.dat/bbs"),
       "The directory given to --board, " + In("mystic.dat/bbs") + ", is not there"},
      {"a device", "/dev/null",
       "The directory given to --board, /dev/null, is a device, not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory run;
    RunOptions o;
    o.args = {"--board", c.dir};
    const RunResult r = RunZorbelin(run.Path(), o);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.standardOutput, "Runtime error 003 at 000B:0060.\r\n");
    EXPECT_NE(r.console.find(c.says + " (path not found).\r\n"), std::string::npos) << r.console;
    // The check on the directory has to come before the search. Otherwise a mistyped name would be
    // answered with the list of configurations looked for, which would send the user the wrong
    // way.
    EXPECT_EQ(r.console.find("No board recognised"), std::string::npos) << r.console;
    EXPECT_FALSE(run.Exists("ZORBELIN.WEK"));
    EXPECT_FALSE(run.Exists("ZORBELIN.MON"));

    // The error file goes into the run's directory, and the shell redirects standard error there,
    // so that the tool's two streams can be checked separately.
    const std::string err = (run.Path() / "err").string();
    const testing::CommandResult list = testing::RunCommand(
        Quoted(ZORBELIN_USERS_BINARY) + " list --board " + Quoted(c.dir) + " 2>" + Quoted(err));
    // The status is the one the system reports for a finished child, with the exit code in the
    // high byte: exit code 3 appears as 3 << 8, which is 768.
    EXPECT_EQ(list.status, 3 << 8);
    EXPECT_EQ(list.output, "");
    // The tool uses the same sentence as the main program, but with its own name in front and a
    // bare newline at the end instead of CR LF. Comparing the whole file shows that nothing else
    // was written there.
    EXPECT_EQ(run.Read("err"), "zorbelin-users: " + c.says + " (path not found).\n");
  }
}

TEST_F(BoardFind, ADirectoryThatMayNotBeLookedAtIsAccessDenied) {
  // Root may search a directory whatever its mode, so the run would find the board and there would
  // be no refusal to check.
  if (geteuid() == 0) GTEST_SKIP() << "root looks into a directory of mode 0000";
  Put("locked/bbs/mystic.dat", MysticDat("data/"));
  // The parent is locked, not the board's directory. Without search permission on locked, the
  // system will not say whether bbs exists, so the answer must be code 5, access denied, and not
  // code 3, not there.
  fs::permissions(dir.Path() / "locked", fs::perms::none);
  ScratchDirectory run;
  RunOptions o;
  o.args = {"--board", In("locked/bbs")};
  const RunResult r = RunZorbelin(run.Path(), o);
  // The permissions are put back before the first check, so that the tree can be cleared away
  // however the checks turn out.
  fs::permissions(dir.Path() / "locked", fs::perms::owner_all);
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.standardOutput, "Runtime error 005 at 000B:0060.\r\n");
  EXPECT_NE(r.console.find("The directory given to --board, " + In("locked/bbs") +
                           ", cannot be looked at (access denied).\r\n"),
            std::string::npos)
      << r.console;
}

TEST(BoardOption, ExcludesUsers) {
  ScratchDirectory run;
  // Both orders of the two options are tried, and --board given twice. The directory "." exists,
  // so the refusal comes from the command line and not from a missing path. The vectors are
  // spelled out because the loop needs to know the type of the list's elements.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--board", ".", "--users", "wwiv:x"},
        std::vector<std::string>{"--users", "wwiv:x", "--board", "."},
        std::vector<std::string>{"--board", ".", "--board", "."}}) {
    RunOptions o;
    o.args = args;
    const RunResult r = RunZorbelin(run.Path(), o);
    EXPECT_EQ(r.status, 64);  // a wrong command line
    EXPECT_FALSE(run.Exists("ZORBELIN.WEK"));
  }
}

// zorbelin-users list --board lists what --users lists, after one line on standard error.
TEST_F(BoardFind, ListWithBoardEqualsListWithUsers) {
  Put("ctrl/main.ini", MainIni());
  SynchronetUsers();
  ScratchDirectory out;
  // The date is fixed so that the two lists are made for the same day, and the quoted program path
  // keeps a build directory with spaces in one word.
  const std::string tool = Quoted(ZORBELIN_USERS_BINARY) + " list --csv --date 2024-03-05 ";
  const std::string err = (out.Path() / "err").string();
  const testing::CommandResult viaBoard =
      testing::RunCommand(tool + "--board " + Quoted(dir.Path().string()) + " 2>" + Quoted(err));
  const testing::CommandResult viaUsers = testing::RunCommand(
      tool + "--users " + Quoted("synchronet:" + In("data/user/user.tab")) + " 2>/dev/null");
  EXPECT_EQ(viaBoard.status, 0);
  EXPECT_EQ(viaBoard.output, viaUsers.output);
  // Two empty lists would be equal as well, so a user known to be in the fixture is looked for.
  EXPECT_NE(viaBoard.output.find("Ann Archer"), std::string::npos);
  // The whole of standard error is compared: the line about the board and nothing more. It stays
  // out of standard output, where it would spoil the CSV for a program reading it.
  EXPECT_EQ(out.Read("err"), "Synchronet board: data/user/user.tab (ctrl/main.ini [dir] data)\n");

  ScratchDirectory empty;
  const testing::CommandResult none =
      testing::RunCommand(tool + "--board " + Quoted(empty.Path().string()) + " 2>" + Quoted(err));
  // For a directory without a board the tool exits with 3, while the main program ends with 18 in
  // the same situation.
  EXPECT_EQ(none.status, 3 << 8);
  EXPECT_EQ(none.output, "");
  EXPECT_NE(out.Read("err").find("No board recognised"), std::string::npos) << out.Read("err");
}

// zorbelin-users list --csv of a board, piped into make -, gives a USERFILE.DAT whose run writes
// the board's own bulletins byte for byte: the users the board's run leaves out (deleted,
// inactive, locked out, guest, network node, no birth date, the signup day) stay out. Each
// board as its fixture, on days whose week and month hold the skipped users' birthdays, the
// list taken with --board and with --users.
TEST_F(BoardFind, ListCsvMadeIntoAUserFileWritesTheBoardsBulletins) {
  // format is the prefix for --users with its colon, to which the database's path is added. board
  // is false for a database that can be named with --users but is refused under --board; rows that
  // leave it out get true.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // the database second
    std::string format;
    bool board = true;  // --board finds it
  };
  const Case cases[] = {
      {"Synchronet",
       {{"ctrl/main.ini", MainIni()}, {"data/user/user.tab", Fixture("synchronet/user.tab")}},
       "synchronet:"},
      // Read with --users alone: --board recognises the boards that keep ctrl/main.ini.
      {"Synchronet up to 3.19",
       {{"ctrl/main.cnf", std::string(1024, '\0')},
        {"data/user/user.dat", Fixture("synchronet/user.dat")}},
       "synchronet-dat:",
       false},
      {"WWIV",
       {{"config.json", ConfigJson()}, {"data/user.lst", Fixture("wwiv/user.lst")}},
       "wwiv:"},
      {"Mystic",
       {{"mystic.dat", MysticDat("data/")}, {"data/users.dat", Fixture("mystic/users.dat")}},
       "mystic:"},
      {"ENiGMA",
       {{"config/config.hjson", EnigmaConfigText()},
        {"db/user.sqlite3", Fixture("enigma/user.sqlite3")},
        {"package.json", kEnigmaPackage}},
       "enigma:"},
  };
  const std::string zorbelin = Quoted(ZORBELIN_BINARY);
  const std::string users = Quoted(ZORBELIN_USERS_BINARY);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory board;
    for (const auto& [name, bytes] : c.files) {
      fs::create_directories((board.Path() / name).parent_path());
      board.Write(name, bytes);
    }
    // The list is taken with --users for all the boards, and with --board as well where the board
    // can be found that way. Five days and two sources make ten comparisons for a board, or five
    // when there is one source.
    std::vector<std::string> source = {
        "--users " + Quoted(c.format + (board.Path() / c.files[1].first).string())};
    if (c.board) source.push_back("--board " + Quoted(board.Path().string()));
    // The count runs over all days and sources of one board, so it is a number of CSV rows and not
    // of users.
    int skipped = 0;
    for (const char* day : {"2024-03-08", "2024-02-29", "2024-06-15", "2024-12-31", "2025-01-01"}) {
      for (const std::string& from : source) {
        ScratchDirectory own, made;
        const std::string date = std::string(" --date ") + day + " ";
        // The board's own run gives the bulletins to compare with. Changing into the directory
        // first makes them land there, and TZ=UTC0 keeps the machine's time zone out of it.
        const testing::CommandResult run =
            testing::RunCommand("cd " + Quoted(own.Path().string()) + " && TZ=UTC0 " + zorbelin +
                                date + from + " 2>/dev/null");
        ASSERT_EQ(run.status, 0);
        // tee keeps a copy of the CSV while it passes on to make, which reads it from standard
        // input and writes USERFILE.DAT. A pipeline's status is that of its last command, so the
        // final run starts when make has succeeded. That run names neither --users nor --board and
        // takes its users from the USERFILE.DAT in its directory.
        const testing::CommandResult list = testing::RunCommand(
            "cd " + Quoted(made.Path().string()) + " && TZ=UTC0 " + users + " list --csv" + date +
            from + " 2>/dev/null | tee users.csv | " + users +
            " make - USERFILE.DAT 2>/dev/null && " + zorbelin + date + " 2>/dev/null");
        ASSERT_EQ(list.status, 0);
        for (const char* bulletin : {"ZORBELIN.WEK", "ZORBELIN.MON"})
          EXPECT_EQ(made.Read(bulletin), own.Read(bulletin)) << bulletin << " " << day << from;
        const std::string csv = made.Read("users.csv");
        // Each search starts one character past the last match, so the loop moves on and ends when
        // find returns npos.
        for (std::size_t at = csv.find(",skipped: "); at != std::string::npos;
             at = csv.find(",skipped: ", at + 1))
          ++skipped;
      }
    }
    // The fixture's skipped users were in the CSV, and were left out.
    EXPECT_GT(skipped, 0);
  }
}

}  // namespace
}  // namespace zorbelin
