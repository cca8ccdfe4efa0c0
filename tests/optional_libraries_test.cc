// SQLite is loaded only when an ENiGMA½ database is read, and a library that cannot be loaded
// is a failure in plain words; --board reads a Synchronet board's main.ini with no library: the
// real binary, watched through strace, and run in a mount namespace where the system's library
// is made unusable.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sample_board.h"
#include "scratch_directory.h"
#include "terminal_run.h"

namespace zorbelin::testing {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The sample board, and beside it ENiGMA½'s own database in db/.
void PutBoard(const fs::path& dir) {
  ASSERT_TRUE(PutSampleBoard(dir));
  fs::create_directory(dir / "db");
  fs::copy_file(FIXTURES_DIR "/enigma/user.sqlite3", dir / "db/user.sqlite3");
}

const std::vector<std::string> kEnigma = {"--users", "enigma:db/user.sqlite3"};

TEST(SqliteLoading, OnlyARunReadingAnEnigmaDatabaseOpensTheLibrary) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    bool opensSqlite;
  } cases[] = {
      {"USERFILE.DAT", {}, false},
      {"an ENiGMA 1/2 database", kEnigma, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    PutBoard(dir.Path());
    const fs::path trace = dir.Path() / "opens.trace";
    RunOptions options;
    options.args = c.args;
    options.wrapper = {"strace", "-f", "-qq", "-e", "trace=open,openat", "-o", trace.string()};
    options.environment = {"ASAN_OPTIONS=detect_leaks=0"};  // LeakSanitizer cannot run under ptrace
    const RunResult r = RunZorbelin(dir.Path(), options);
    EXPECT_EQ(r.status, 0) << r.console << r.standardOutput;
    const std::string opens = Bytes(trace);
    ASSERT_NE(opens.find("ZORBELIN.DAT"), std::string::npos) << "the trace holds the run's opens";
    EXPECT_EQ(opens.find("libsqlite3") != std::string::npos, c.opensSqlite) << opens;
  }
}

// The file the system's libsqlite3.so.0 is, as this process (linked to it) has it mapped.
std::string SystemSqliteLibrary() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    const std::size_t at = line.find('/');
    if (at != std::string::npos && line.find("libsqlite3.so", at) != std::string::npos)
      return fs::canonical(line.substr(at)).string();
  }
  return {};
}

// A wrapper that runs a command in a mount namespace of its own where library's file is
// /dev/null (dlopen finds it and cannot use it), every other file as it is; empty, with why
// set, where no such namespace can be made. A normal user makes it inside a user namespace of
// its own, where it is root.
std::vector<std::string> WithUnusable(const std::string& library, std::string& why) {
  std::vector<std::string> unshare = {"unshare", "--mount", "--propagation", "private"};
  if (geteuid() != 0) unshare.insert(unshare.begin() + 1, "--map-root-user");
  std::string probe;
  for (const std::string& word : unshare) probe += word + " ";
  if (RunCommand(probe + "true 2>&1").status != 0) {
    why = "no mount namespace can be made here (needs root or user namespaces)";
    return {};
  }
  for (const char* word : {"sh", "-c", "mount --bind /dev/null \"$0\" && exec \"$@\""})
    unshare.emplace_back(word);
  unshare.push_back(library);
  return unshare;
}

TEST(SqliteLoading, AnUnusableLibraryIsAFailureInPlainWords) {
  const std::string library = SystemSqliteLibrary();
  ASSERT_FALSE(library.empty()) << "the tests are linked to SQLite";
  std::string why;
  const std::vector<std::string> unusable = WithUnusable(library, why);
  if (unusable.empty()) GTEST_SKIP() << why;
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string output;
    const char* line;
  } cases[] = {
      {"an ENiGMA 1/2 database", kEnigma, 126, "Runtime error 126 at 0008:0008.\r\n",
       "Cannot open db/user.sqlite3: the SQLite library is missing or unusable (module not "
       "found).\r\n"},
      {"USERFILE.DAT", {}, 0, "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    PutBoard(dir.Path());
    RunOptions options;
    options.args = c.args;
    options.wrapper = unusable;
    const RunResult r = RunZorbelin(dir.Path(), options);
    EXPECT_EQ(r.signal, 0) << "never a crash";
    EXPECT_EQ(r.status, c.status) << r.console << r.standardOutput << r.standardError;
    EXPECT_EQ(r.standardOutput, c.output);
    if (c.line != nullptr) {
      EXPECT_NE(r.console.find(c.line), std::string::npos) << r.console;
    }
  }
}

// zorbelin-users says it in zorbelin's words, where it once gave the code and the address.
TEST(SqliteLoading, ZorbelinUsersSaysAnUnusableLibraryAsZorbelinDoes) {
  const std::string library = SystemSqliteLibrary();
  ASSERT_FALSE(library.empty()) << "the tests are linked to SQLite";
  std::string why;
  const std::vector<std::string> unusable = WithUnusable(library, why);
  if (unusable.empty()) GTEST_SKIP() << why;
  const std::string line =
      "Cannot open db/user.sqlite3: the SQLite library is missing or unusable (module not "
      "found).";
  ScratchDirectory dir;
  PutBoard(dir.Path());
  RunOptions options;
  options.args = kEnigma;
  options.wrapper = unusable;
  const RunResult zorbelin = RunZorbelin(dir.Path(), options);
  EXPECT_EQ(zorbelin.status, 126);
  EXPECT_NE(zorbelin.console.find(line + "\r\n"), std::string::npos) << zorbelin.console;
  options.program = ZORBELIN_USERS_BINARY;
  options.terminal = false;
  options.args.insert(options.args.begin(), "list");
  const RunResult users = RunZorbelin(dir.Path(), options);
  EXPECT_EQ(users.signal, 0) << "never a crash";
  EXPECT_EQ(users.status, 3);
  EXPECT_EQ(users.standardError, "zorbelin-users: " + line + "\n");
}

// main.ini is read by the program's own reader: no library file is opened for it.
TEST(IniReading, ASynchronetBoardIsReadWithoutALibrary) {
  ScratchDirectory dir;
  fs::create_directories(dir.Path() / "sbbs/ctrl");
  fs::create_directories(dir.Path() / "sbbs/data/user");
  fs::copy_file(FIXTURES_DIR "/synchronet/main.ini", dir.Path() / "sbbs/ctrl/main.ini");
  fs::copy_file(FIXTURES_DIR "/synchronet/user.tab", dir.Path() / "sbbs/data/user/user.tab");
  const fs::path trace = dir.Path() / "opens.trace";
  RunOptions options;
  options.args = {"--board", "sbbs", "--date", "2024-03-05"};
  options.wrapper = {"strace", "-f", "-qq", "-e", "trace=open,openat", "-o", trace.string()};
  options.environment = {"ASAN_OPTIONS=detect_leaks=0"};  // LeakSanitizer cannot run under ptrace
  const RunResult r = RunZorbelin(dir.Path(), options);
  EXPECT_EQ(r.status, 0) << r.console << r.standardOutput;
  EXPECT_NE(r.console.find("Synchronet board: "), std::string::npos) << r.console;
  const std::string opens = Bytes(trace);
  const std::size_t ini = opens.find("main.ini");
  ASSERT_NE(ini, std::string::npos) << "the trace holds the run's opens";
  EXPECT_EQ(opens.find(".so", ini), std::string::npos) << opens.substr(ini);
}

}  // namespace
}  // namespace zorbelin::testing
