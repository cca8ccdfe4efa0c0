// The scripts around the programs: run-as-owner, which the systemd service starts zorbelin
// through, list-skipped, which names the skipped tests after make test's summary, and
// install-deps, which the two entry points (run, test) and the Makefile install packages with;
// and the version the package, the manual pages and the READMEs give.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "bulletin/version.h"
#include "terminal_run.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

namespace fs = std::filesystem;

// Owners without a user entry, so that the owner's primary group is nobody's but the
// directory's own.
constexpr uid_t kBoardUser = 4321;
constexpr gid_t kBoardGroup = 4322;
constexpr uid_t kOtherUser = 4444;
// Stands for the system's "nobody" user, whose numbers vary.
constexpr uid_t kNobody = static_cast<uid_t>(-2);

struct OwnerCase {
  const char* name;
  // Who owns the board's directory.
  uid_t owner;
  gid_t group;
  mode_t mode;
  // Empty: started as root, as by the service. Otherwise already this user (User=).
  std::vector<std::string> startedAs;
  int status;
  // The bulletins' owner and group when written; for kNobody, nobody's own entry.
  uid_t bulletinOwner;
  gid_t bulletinGroup;
};

const OwnerCase kOwnerCases[] = {
    {"OwnerWithoutUserEntryGetsTheDirectorysGroup",
     kBoardUser,
     kBoardGroup,
     0755,
     {},
     0,
     kBoardUser,
     kBoardGroup},
    {"OwnerWithUserEntryGetsItsOwnPrimaryGroup",
     kNobody,
     kBoardGroup,
     0755,
     {},
     0,
     kNobody,
     kNobody},
    {"DirectoryOfRootIsRefused", 0, 0, 0755, {}, 5, 0, 0},
    // Never root's group for an owner without a user entry.
    {"OwnerWithoutUserEntryAndRootsGroupIsRefused", kBoardUser, 0, 0755, {}, 5, 0, 0},
    {"StartedAsAUserAlreadyStaysThatUser",
     kOtherUser,
     kBoardGroup,
     0775,
     {"setpriv", "--reuid=4321", "--regid=4322", "--clear-groups", "--"},
     0,
     kBoardUser,
     kBoardGroup},
};

void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

class RunAsOwner : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(RunAsOwner, BulletinsBelongToWhomTheRunWasFor) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a directory to another user";
  const OwnerCase& c = GetParam();
  const passwd* nobody = getpwnam("nobody");
  if ((c.owner == kNobody) && nobody == nullptr) GTEST_SKIP() << "no user named nobody";
  const auto resolveUser = [&](uid_t u) { return u == kNobody ? nobody->pw_uid : u; };
  const auto resolveGroup = [&](gid_t g) { return g == kNobody ? nobody->pw_gid : g; };

  ScratchDirectory dir;
  dir.Write("USERFILE.DAT", ToString(UserFile({{"Ann", Day(8, 3, 1970)}})));
  ASSERT_EQ(chown(dir.Path().c_str(), resolveUser(c.owner), c.group), 0);
  ASSERT_EQ(chmod(dir.Path().c_str(), c.mode), 0);

  RunOptions o;
  // The board's user runs the programs: copies it can reach, wherever the build tree lies.
  o.program = ForAnyUser(RUN_AS_OWNER);
  o.args = {ForAnyUser(ZORBELIN_BINARY)};
  o.wrapper = c.startedAs;
  o.terminal = false;
  o.pinDate = false;  // libfaketime's shared state is root's; both bulletins come on any day
  const RunResult r = RunZorbelin(dir.Path(), o);
  EXPECT_EQ(r.status, c.status) << r.standardError;
  if (c.status != 0) {
    EXPECT_NE(r.standardError.find("belongs to root"), std::string::npos) << r.standardError;
    EXPECT_FALSE(dir.Exists("ZORBELIN.WEK"));
    EXPECT_EQ(r.standardError.find("ZORBELIN"), std::string::npos) << "zorbelin ran";
    return;
  }
  for (const char* bulletin : {"ZORBELIN.WEK", "ZORBELIN.MON"}) {
    struct stat st {};
    ASSERT_EQ(stat((dir.Path() / bulletin).c_str(), &st), 0) << bulletin;
    EXPECT_EQ(st.st_uid, resolveUser(c.bulletinOwner)) << bulletin;
    EXPECT_EQ(st.st_gid, resolveGroup(c.bulletinGroup)) << bulletin;
  }
}

INSTANTIATE_TEST_SUITE_P(Owners, RunAsOwner, ::testing::ValuesIn(kOwnerCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The path the service names the board by (--path, systemd's %f) is walked again: each
// link it follows and each directory it passes belongs to root or to the board directory's
// owner, or nothing runs (status 5). Under a root-owned directory of the test's own: a
// board of kBoardUser's, a directory and links of kOtherUser's.
struct PathCase {
  const char* name;
  std::function<void(const fs::path& root)> make;
  std::string path;   // under root
  std::string board;  // where the path led systemd: the directory the run starts in
  int status;
  const char* refusal;  // in the refusal's words
};

void Own(const fs::path& p, uid_t user, gid_t group) {
  ASSERT_EQ(lchown(p.c_str(), user, group), 0) << p;
}

void MakeBoard(const fs::path& dir) {
  fs::create_directories(dir);
  std::ofstream(dir / "USERFILE.DAT") << ToString(UserFile({{"Ann", Day(8, 3, 1970)}}));
  Own(dir / "USERFILE.DAT", kBoardUser, kBoardGroup);
  Own(dir, kBoardUser, kBoardGroup);
}

// A board and a link to it beside it, the link given to linkOwner (0: left to root).
std::function<void(const fs::path&)> BoardAndLink(const std::string& board, const std::string& link,
                                                  uid_t linkOwner) {
  return [=](const fs::path& r) {
    MakeBoard(r / board);
    fs::create_directory_symlink(board, r / link);
    if (linkOwner != 0) Own(r / link, linkOwner, linkOwner);
  };
}

const PathCase kPathCases[] = {
    {"TheDirectoryItself", [](const fs::path& r) { MakeBoard(r / "board"); }, "board", "board", 0,
     ""},
    {"ALinkOfRoot", BoardAndLink("board", "link", 0), "link", "board", 0, ""},
    {"ALinkOfTheOwnerWithASpace", BoardAndLink("the board", "my link", kBoardUser), "my link/",
     "the board", 0, ""},
    {"ALinkOfAnotherUser", BoardAndLink("board", "link", kOtherUser), "link", "board", 5,
     "passes the link link of user 4444"},
    {"ALinkInADirectoryOfAnotherUser",
     [](const fs::path& r) {
       MakeBoard(r / "victim");
       fs::create_directory(r / "bbs");
       fs::create_directory_symlink("../victim", r / "bbs/text");
       Own(r / "bbs", kOtherUser, kOtherUser);
     },
     "bbs/text", "victim", 5, "passes a directory of user 4444"},
    {"ADirectoryOfAnotherUserWhereALinkLeads",
     [](const fs::path& r) {
       fs::create_directory(r / "other");
       MakeBoard(r / "other/board");
       Own(r / "other", kOtherUser, kOtherUser);
       fs::create_directory_symlink("other/board", r / "link");
     },
     "link", "other/board", 5, "passes a directory of user 4444"},
    {"UpThroughADirectoryOfAnotherUser",
     [](const fs::path& r) {
       MakeBoard(r / "board");
       fs::create_directory(r / "other");
       Own(r / "other", kOtherUser, kOtherUser);
     },
     "other/../board", "board", 5, "passes a directory of user 4444"},
    {"APathThatLeadsElsewhereNow",
     [](const fs::path& r) {
       MakeBoard(r / "board");
       MakeBoard(r / "another");
     },
     "another", "board", 5, "does not lead to"},
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class RunAsOwnerPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(RunAsOwnerPath, EveryLinkAndDirectoryPassedBelongsToRootOrTheOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to other users";
  const PathCase& c = GetParam();
  ScratchDirectory scratch;
  for (fs::path p = fs::canonical(scratch.Path()); p != p.root_path(); p = p.parent_path()) {
    struct stat st {};
    if (stat(p.c_str(), &st) == 0 && st.st_uid != 0)
      GTEST_SKIP() << p << " belongs to user " << st.st_uid << ", not root: every path is refused";
  }
  const fs::path root = fs::canonical(scratch.Path());
  ASSERT_EQ(chmod(root.c_str(), 0755), 0);
  c.make(root);
  if (HasFatalFailure()) return;

  RunOptions o;
  o.program = RUN_AS_OWNER;
  o.args = {"--path", (root / c.path).string(), ZORBELIN_BINARY};
  o.terminal = false;
  o.pinDate = false;
  const fs::path dir = root / c.board;
  const RunResult r = RunZorbelin(dir, o);
  EXPECT_EQ(r.status, c.status) << r.standardError;
  if (c.status != 0) {
    EXPECT_NE(r.standardError.find(c.refusal), std::string::npos) << r.standardError;
    EXPECT_FALSE(fs::exists(dir / "ZORBELIN.WEK"));
    return;
  }
  struct stat st {};
  ASSERT_EQ(stat((dir / "ZORBELIN.WEK").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kBoardUser);
}

INSTANTIATE_TEST_SUITE_P(Paths, RunAsOwnerPath, ::testing::ValuesIn(kPathCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A JUnit file as ctest writes it, one test case per entry.
struct JunitTest {
  std::string name;
  std::string status;  // run, notrun, disabled
  std::string skippedMessage;
  std::string output;
};

std::string JunitFile(const std::vector<JunitTest>& tests) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuite name=\"Linux\">\n";
  for (const JunitTest& t : tests) {
    xml += "\t<testcase name=\"" + t.name + "\" classname=\"" + t.name +
           "\" time=\"0.01\" status=\"" + t.status + "\">\n";
    if (!t.skippedMessage.empty()) xml += "\t\t<skipped message=\"" + t.skippedMessage + "\"/>\n";
    xml += "\t\t<system-out>" + t.output + "</system-out>\n\t</testcase>\n";
  }
  return xml + "</testsuite>\n";
}

std::string GtestOutput(const std::string& name, const std::string& skipLines) {
  return "Running main() from gtest_main.cc\n[ RUN      ] " + name + "\n" + skipLines +
         "[  SKIPPED ] " + name + " (1 ms)\n[  PASSED  ] 0 tests.\n";
}

struct ListCase {
  const char* name;
  std::vector<JunitTest> tests;
  std::string expected;
};

const std::string kHeader = "\nSkipped tests and why:\n";

const ListCase kListCases[] = {
    {"EveryTestRanListsNothing",
     {{"A.Runs", "run", "", "[ RUN      ] A.Runs\nx.cc:3: Skipped\nnot really\n[       OK ]\n"}},
     ""},
    {"GoogleTestReasonAfterTheSkippedLine",
     {{"A.Runs", "run", "", "[       OK ] A.Runs\n"},
      {"A.Mounts", "notrun", "SKIP_REGULAR_EXPRESSION_MATCHED",
       GtestOutput("A.Mounts", "/src/tests/a_test.cc:113: Skipped\nneeds root to mount\n")}},
     kHeader + "  A.Mounts: needs root to mount\n"},
    {"ReasonOfSeveralLinesWithMarkup",
     {{"P/B.Case/2", "notrun", "SKIP_REGULAR_EXPRESSION_MATCHED",
       GtestOutput("P/B.Case/2",
                   "b.cc:9: Skipped\nunshare: can&apos;t &lt;mount&gt; &amp; &quot;x&quot;\n\n"
                   "second line\n")}},
     kHeader + "  P/B.Case/2: unshare: can't <mount> & \"x\" / second line\n"},
    {"SkipWithoutAMessage",
     {{"C.Quiet", "notrun", "SKIP_REGULAR_EXPRESSION_MATCHED",
       GtestOutput("C.Quiet", "c.cc:1: Skipped\n\n")}},
     kHeader + "  C.Quiet: (no reason given)\n"},
    {"NotRunByCtestItselfGivesCtestsReason",
     {{"D.Off", "disabled", "Disabled", ""}, {"E.Gone", "notrun", "Unable to find executable", ""}},
     kHeader + "  D.Off: Disabled\n  E.Gone: Unable to find executable\n"},
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ListSkipped : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListSkipped, NamesEachSkippedTestWithItsReason) {
  ScratchDirectory dir;
  dir.Write("results.xml", JunitFile(GetParam().tests));
  // Quoted: the clone's path or the temporary directory's may hold a blank.
  const std::string command = "sh '" ZORBELIN_SOURCE_DIR "/scripts/list-skipped' '" +
                              (dir.Path() / "results.xml").string() + "'";
  const CommandResult r = RunCommand(command);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Results, ListSkipped, ::testing::ValuesIn(kListCases),
                         [](const auto& param) { return std::string(param.param.name); });

// install-deps against stand-ins for dpkg-query, id, apt-get and sudo on a PATH of their own:
// which packages it asks for, and what a user without root is told.
enum class Sudo { kNone, kWorks, kRefuses };

struct DepsCase {
  const char* name;
  std::vector<std::string> args;
  const char* uid;
  Sudo sudo;
  const char* installed;
  int status;
  std::string aptCalls;  // what reached apt-get, a line each ("sudo" before each through sudo)
  std::string standardError;
};

const std::string kAskRoot = "install-deps: missing packages; as root, run:\n";

const DepsCase kDepsCases[] = {
    {"PlainRunNeedsOnlyTheBuildTools",
     {"run"},
     "0",
     Sudo::kNone,
     "util-linux",
     0,
     "apt-get update -qq\napt-get install -y -qq cmake make g++ libsqlite3-dev "
     "nlohmann-json3-dev rapidjson-dev\n",
     "install-deps: installing: cmake make g++ libsqlite3-dev nlohmann-json3-dev "
     "rapidjson-dev\n"},
    {"PinnedDateAddsFaketime",
     {"run", "faketime"},
     "0",
     Sudo::kNone,
     "make libsqlite3-dev nlohmann-json3-dev rapidjson-dev",
     0,
     "apt-get update -qq\napt-get install -y -qq cmake g++ faketime\n",
     "install-deps: installing: cmake g++ faketime\n"},
    {"TestsNeedTheTestTools",
     {},
     "0",
     Sudo::kNone,
     "cmake make g++ libsqlite3-dev nlohmann-json3-dev rapidjson-dev util-linux",
     0,
     "apt-get update -qq\napt-get install -y -qq libgtest-dev faketime strace acl attr locales\n",
     "install-deps: installing: libgtest-dev faketime strace acl attr locales\n"},
    {"NothingMissingAsksNothing",
     {"run"},
     "1000",
     Sudo::kNone,
     "cmake make g++ libsqlite3-dev nlohmann-json3-dev rapidjson-dev",
     0,
     "",
     ""},
    {"UserWithoutSudoGetsTheOneLineAndNothingRuns",
     {"run"},
     "1000",
     Sudo::kNone,
     "",
     1,
     "",
     kAskRoot + "  apt-get install -y cmake make g++ libsqlite3-dev nlohmann-json3-dev "
                "rapidjson-dev\n"},
    {"UserWithSudoInstallsThroughIt",
     {"run"},
     "1000",
     Sudo::kWorks,
     "cmake g++ libsqlite3-dev nlohmann-json3-dev rapidjson-dev",
     0,
     "sudo\napt-get update -qq\nsudo\napt-get install -y -qq make\n",
     "install-deps: installing through sudo: make\n"},
    {"SudoRefusedEndsWithTheOneLine",
     {"run"},
     "1000",
     Sudo::kRefuses,
     "",
     1,
     "",
     "install-deps: installing through sudo: cmake make g++ libsqlite3-dev "
     "nlohmann-json3-dev rapidjson-dev\nsudo: refused\n" +
         kAskRoot +
         "  apt-get install -y cmake make g++ libsqlite3-dev nlohmann-json3-dev "
         "rapidjson-dev\n"},
    {"UnknownGroupIsAnError",
     {"run", "lunch"},
     "0",
     Sudo::kNone,
     "",
     2,
     "",
     "install-deps: unknown group lunch\n"},
};

void PrintTo(const DepsCase& c, std::ostream* os) { *os << c.name; }

class InstallDeps : public ::testing::TestWithParam<DepsCase> {};

TEST_P(InstallDeps, AsksForWhatIsMissing) {
  const DepsCase& c = GetParam();
  ScratchDirectory dir;
  const fs::path bin = dir.Path() / "bin";
  fs::create_directory(bin);
  const auto stub = [&](const std::string& name, const std::string& body) {
    dir.Write("bin/" + name, "#!/bin/sh\n" + body);
    fs::permissions(bin / name, fs::perms::owner_all);
  };
  stub("dpkg-query",
       "for a; do last=$a; done\n"
       "case \" $STUB_INSTALLED \" in *\" $last \"*) printf 'install ok installed' ;; "
       "*) exit 1 ;; esac\n");
  stub("id", "echo \"$STUB_UID\"\n");
  stub("apt-get", "echo \"apt-get $*\" >>\"$STUB_LOG\"\n");
  if (c.sudo == Sudo::kWorks) {
    stub("sudo",
         "echo sudo >>\"$STUB_LOG\"\n"
         "while case $1 in *=*) true ;; *) false ;; esac; do export \"$1\"; shift; done\n"
         "exec \"$@\"\n");
  } else if (c.sudo == Sudo::kRefuses) {
    stub("sudo", "echo 'sudo: refused' >&2; exit 1\n");
  }
  fs::create_symlink("/bin/grep", bin / "grep");
  dir.Write("apt.log", "");

  RunOptions o;
  o.program = "/bin/sh";
  o.wrapper = {"/usr/bin/env",
               "-i",
               "PATH=" + bin.string(),
               "STUB_LOG=" + (dir.Path() / "apt.log").string(),
               std::string("STUB_UID=") + c.uid,
               std::string("STUB_INSTALLED=") + c.installed};
  o.args = {ZORBELIN_SOURCE_DIR "/scripts/install-deps"};
  o.args.insert(o.args.end(), c.args.begin(), c.args.end());
  o.terminal = false;
  o.pinDate = false;
  const RunResult r = RunZorbelin(dir.Path(), o);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(dir.Read("apt.log"), c.aptCalls);
  EXPECT_EQ(r.standardError, c.standardError);
  EXPECT_EQ(r.standardOutput, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, InstallDeps, ::testing::ValuesIn(kDepsCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The two entry points, copied beside a stand-in install-deps, with make a stand-in too: what
// each asks install-deps for and what it hands over to make.
struct EntryCase {
  const char* name;
  const char* script;
  std::vector<std::string> args;
  std::vector<std::string> environment;
  std::string calls;
};

const EntryCase kEntryCases[] = {
    {"PlainRun", "run", {}, {}, "install-deps run\nmake run\n"},
    // A day to run on needs no faketime: make run gives it to zorbelin --date.
    {"RunOnADateGivenAsArgument",
     "run",
     {"ZORBELIN_DATE=2024-02-29 12:00:00", "JOBS=2"},
     {},
     "install-deps run\nmake run ZORBELIN_DATE=2024-02-29 12:00:00 JOBS=2\n"},
    {"RunOnADateFromTheEnvironment",
     "run",
     {},
     {"ZORBELIN_DATE=2024-02-29 12:00:00"},
     "install-deps run\nmake run\n"},
    {"RunWithAnEmptyDate",
     "run",
     {"ZORBELIN_DATE="},
     {},
     "install-deps run\nmake run ZORBELIN_DATE=\n"},
    {"Test", "test", {"JOBS=4"}, {}, "install-deps\nmake test JOBS=4\n"},
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class EntryPoint : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryPoint, InstallsThenHandsOverToMake) {
  const EntryCase& c = GetParam();
  ScratchDirectory dir;
  fs::create_directories(dir.Path() / "tree" / "scripts");
  fs::create_directory(dir.Path() / "bin");
  fs::copy_file(fs::path(ZORBELIN_SOURCE_DIR) / c.script, dir.Path() / "tree" / c.script);
  const std::string log = (dir.Path() / "calls.log").string();
  dir.Write("tree/scripts/install-deps", "printf 'install-deps' >>" + log +
                                             "\n"
                                             "for a; do printf ' %s' \"$a\" >>" +
                                             log +
                                             "; done\n"
                                             "echo >>" +
                                             log + "\n");
  dir.Write("bin/make", "#!/bin/sh\nprintf make >>" + log + "\nfor a; do printf ' %s' \"$a\" >>" +
                            log + "; done\necho >>" + log + "\n");
  fs::permissions(dir.Path() / "bin" / "make", fs::perms::owner_all);

  RunOptions o;
  o.program = "/bin/sh";
  o.wrapper = {"/usr/bin/env", "-i", "PATH=" + (dir.Path() / "bin").string() + ":/usr/bin:/bin"};
  o.wrapper.insert(o.wrapper.end(), c.environment.begin(), c.environment.end());
  o.args = {(dir.Path() / "tree" / c.script).string()};
  o.args.insert(o.args.end(), c.args.begin(), c.args.end());
  o.terminal = false;
  o.pinDate = false;
  const RunResult r = RunZorbelin(dir.Path(), o);
  EXPECT_EQ(r.status, 0) << r.standardError;
  EXPECT_EQ(dir.Read("calls.log"), c.calls);
}

INSTANTIATE_TEST_SUITE_P(Commands, EntryPoint, ::testing::ValuesIn(kEntryCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The version is written once, in CMakeLists.txt, and reaches the programs from there; the
// files that say it in words of their own must say the same.
TEST(Version, TheChangelogTheManualPagesAndTheReadmesGiveTheProgramsVersion) {
  const std::string v = kVersion;
  const struct {
    const char* file;
    std::string text;  // what one of its lines says
  } cases[] = {
      {"debian/changelog", "zorbelin (" + v + ") "},
      {"man/zorbelin.1", "\"Zorbelin " + v + "\""},
      {"man/zorbelin-users.1", "\"Zorbelin " + v + "\""},
      {"windows/README.TXT", "ZORBELIN " + v + " FOR WINDOWS"},
      {"README.md", "`build-windows/zorbelin-" + v + "-windows.zip`"},
  };
  for (const auto& c : cases) {
    std::ifstream in(fs::path(ZORBELIN_SOURCE_DIR) / c.file);
    ASSERT_TRUE(in) << c.file;
    bool found = false;
    for (std::string line; !found && std::getline(in, line);)
      found = line.find(c.text) != std::string::npos;
    EXPECT_TRUE(found) << c.file << " does not say " << c.text;
  }
}

// The package's Depends field, continuation lines and all, from debian/control.
std::string PackageDepends(const std::string& package) {
  std::ifstream in(ZORBELIN_SOURCE_DIR "/debian/control");
  std::string depends;
  bool inPackage = false;
  bool inDepends = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Package:", 0) == 0) inPackage = line == "Package: " + package;
    const bool continued = !line.empty() && (line[0] == ' ' || line[0] == '\t');
    if (!continued) inDepends = inPackage && line.rfind("Depends:", 0) == 0;
    if (inDepends) depends += line + "\n";
  }
  return depends;
}

// zorbelin loads SQLite only when it reads an ENiGMA½ database, so it is no dependency that
// dpkg-shlibdeps can see in the programs: the package names it itself, at the version whose
// functions the reader calls (sqlite3_hard_heap_limit64 came with 3.31.0). Synchronet's INI is
// read by the program's own reader: no INI library is a dependency.
TEST(DebianPackage, DependsOnTheLibrariesThatAreLoadedAtRunTime) {
  const std::string depends = PackageDepends("zorbelin");
  ASSERT_FALSE(depends.empty());
  EXPECT_NE(depends.find("libsqlite3-0 (>= 3.31.0)"), std::string::npos) << depends;
  EXPECT_EQ(depends.find("libinih"), std::string::npos) << depends;
}

}  // namespace
}  // namespace zorbelin::testing
