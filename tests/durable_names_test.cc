// A name given survives a power cut: after the rename or link that gives a bulletin (or the
// user database of zorbelin-users make) its name, and before the run ends, the directory that
// holds the name is fsync()ed, once for both bulletins where they share it; where the file
// system refuses to sync a directory (EINVAL) the run goes on, and where the sync fails the
// run says so, at the address of the bulletin whose commit made it. Checked on the real
// binaries under strace, which shows each call with the path of its descriptor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "terminal_run.h"

namespace zorbelin::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whether the trace gives name its name in dir (a rename or link to it) and then fsyncs dir
// itself.
bool SyncedAfterNaming(const std::vector<std::string>& trace, const fs::path& dir,
                       const std::string& name) {
  const std::string dirFd = "<" + dir.string() + ">";
  const std::string to = dirFd + ", \"" + name + "\"";
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const std::string& l = trace[i];
    const bool naming = l.rfind("renameat(", 0) == 0 || l.rfind("linkat(", 0) == 0;
    if (!naming || l.find(to) == std::string::npos || !l.ends_with("= 0")) continue;
    for (std::size_t j = i + 1; j < trace.size(); ++j) {
      const std::string& next = trace[j];
      if (next.rfind("fsync(", 0) == 0 && next.find(dirFd + ")") != std::string::npos &&
          next.ends_with("= 0"))
        return true;
    }
    return false;
  }
  return false;
}

RunOptions Traced(const fs::path& trace, const std::string& inject = "") {
  RunOptions o;
  o.pinDate = false;  // libfaketime's own calls are no part of the program
  o.terminal = false;
  o.wrapper = {"strace",       "-y", "-o",
               trace.string(), "-e", "trace=openat,linkat,renameat,fsync,close"};
  if (!inject.empty()) o.wrapper.insert(o.wrapper.end(), {"-e", "inject=" + inject});
  o.wrapper.push_back("--");
  o.environment = {"ASAN_OPTIONS=detect_leaks=0"};  // LeakSanitizer cannot run under ptrace
  return o;
}

void Board(const ScratchDirectory& dir, bool yesterday) {
  RunOptions make;
  make.program = ZORBELIN_USERS_BINARY;
  make.terminal = false;
  make.args = {"make", SAMPLE_BOARD_DIR "/users.csv", "USERFILE.DAT"};
  ASSERT_EQ(RunZorbelin(dir.Path(), make).status, 0);
  if (yesterday) {
    dir.Write("ZORBELIN.MON", "yesterday's month bulletin\r\n");
    dir.Write("ZORBELIN.WEK", "yesterday's week bulletin\r\n");
  }
}

// How many times the trace fsyncs dir itself.
int DirectorySyncs(const std::vector<std::string>& trace, const fs::path& dir) {
  int n = 0;
  for (const std::string& l : trace)
    if (l.rfind("fsync(", 0) == 0 && l.find("<" + dir.string() + ">)") != std::string::npos) ++n;
  return n;
}

// The bulletins of a first run (linked to their free names) and of a later one (renamed over
// yesterday's), both in the board's directory (one sync for both names) and the week's in one
// below it (a sync of each directory).
TEST(DurableNames, EachBulletinsDirectoryIsSyncedAfterItsName) {
  for (const bool apart : {false, true}) {
    for (const bool yesterday : {false, true}) {
      ScratchDirectory dir;
      Board(dir, yesterday);
      fs::create_directory(dir.Path() / "text");
      const std::string week = apart ? "text/ZORBELIN.WEK" : "ZORBELIN.WEK";
      dir.Write("ZORBELIN.DAT", "\r\n" + week + "\r\nZORBELIN.MON\r\n");
      if (yesterday) dir.Write(week, "yesterday\r\n");
      const fs::path trace = dir.Path() / "trace";
      const RunResult r = RunZorbelin(dir.Path(), Traced(trace));
      ASSERT_EQ(r.status, 0) << r.standardOutput << r.standardError;
      const auto lines = Lines(trace);
      const fs::path real = fs::canonical(dir.Path());
      const fs::path weekDir = apart ? real / "text" : real;
      EXPECT_TRUE(SyncedAfterNaming(lines, real, "ZORBELIN.MON")) << apart << yesterday;
      EXPECT_TRUE(SyncedAfterNaming(lines, weekDir, "ZORBELIN.WEK")) << apart << yesterday;
      EXPECT_EQ(DirectorySyncs(lines, real), 1) << apart << yesterday;
      EXPECT_EQ(DirectorySyncs(lines, real / "text"), apart ? 1 : 0) << yesterday;
    }
  }
}

TEST(DurableNames, MakesUserDatabaseDirectorySyncedAfterItsName) {
  for (const bool force : {false, true}) {
    ScratchDirectory dir;
    if (force) dir.Write("USERFILE.DAT", "an old user database");
    const fs::path trace = dir.Path() / "trace";
    RunOptions o = Traced(trace);
    o.program = ZORBELIN_USERS_BINARY;
    o.args = {"make", SAMPLE_BOARD_DIR "/users.csv", "USERFILE.DAT"};
    if (force) o.args.insert(o.args.begin() + 1, "--force");
    ASSERT_EQ(RunZorbelin(dir.Path(), o).status, 0);
    EXPECT_TRUE(SyncedAfterNaming(Lines(trace), fs::canonical(dir.Path()), "USERFILE.DAT"))
        << force;
  }
}

// The bulletins' own fsyncs come first, then their directory's (3).
TEST(DurableNames, ADirectoryThatCannotBeSyncedIsNoFailure) {
  ScratchDirectory dir;
  Board(dir, true);
  RunOptions o = Traced(dir.Path() / "trace", "fsync:error=EINVAL:when=3");
  const RunResult r = RunZorbelin(dir.Path(), o);
  EXPECT_EQ(r.status, 0) << r.standardOutput;
  EXPECT_EQ(r.standardOutput, "");
  EXPECT_TRUE(dir.Read("ZORBELIN.MON").ends_with(")  "));
  EXPECT_TRUE(dir.Read("ZORBELIN.WEK").ends_with(")  "));

  ScratchDirectory users;
  RunOptions make = Traced(users.Path() / "trace", "fsync:error=EINVAL:when=2");
  make.program = ZORBELIN_USERS_BINARY;
  make.args = {"make", SAMPLE_BOARD_DIR "/users.csv", "USERFILE.DAT"};
  EXPECT_EQ(RunZorbelin(users.Path(), make).status, 0);
}

// In one directory the week's commit syncs it for both names: its failure is the week's. In
// two, the month's directory is synced last, after the week is written: its failure is the
// month's.
TEST(DurableNames, AFailedDirectorySyncStopsTheRunAtItsAddress) {
  const struct {
    const char* month;   // the month bulletin's name; the week's is ZORBELIN.WEK
    const char* failed;  // which fsync fails
    const char* report;
  } cases[] = {
      {"ZORBELIN.MON", "3", "Runtime error 160 at 0005:00A0.\r\n"},
      {"text/ZORBELIN.MON", "4", "Runtime error 160 at 0004:00A0.\r\n"},
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    Board(dir, true);
    fs::create_directory(dir.Path() / "text");
    dir.Write("ZORBELIN.DAT", std::string("\r\nZORBELIN.WEK\r\n") + c.month + "\r\n");
    RunOptions o = Traced(dir.Path() / "trace", std::string("fsync:error=EIO:when=") + c.failed);
    const RunResult r = RunZorbelin(dir.Path(), o);
    EXPECT_EQ(r.status, 160) << c.month;
    EXPECT_EQ(r.standardOutput, c.report);
    // Both bulletins have their names already.
    EXPECT_TRUE(dir.Read(c.month).ends_with(")  ")) << c.month;
    EXPECT_TRUE(dir.Read("ZORBELIN.WEK").ends_with(")  ")) << c.month;
  }

  ScratchDirectory users;
  RunOptions make = Traced(users.Path() / "trace", "fsync:error=EIO:when=2");
  make.program = ZORBELIN_USERS_BINARY;
  make.args = {"make", SAMPLE_BOARD_DIR "/users.csv", "USERFILE.DAT"};
  const RunResult m = RunZorbelin(users.Path(), make);
  EXPECT_EQ(m.status, 3);
  EXPECT_NE(m.standardError.find("cannot make durable the name of USERFILE.DAT"), std::string::npos)
      << m.standardError;
}

}  // namespace
}  // namespace zorbelin::testing
