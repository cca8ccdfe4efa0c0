// The host's table of calls really holds every system call the binary makes: one run of the
// real zorbelin under strace, with a stack trace for each call. From the first call made
// inside main() on, each one must be a call of the table (its strace name, from CallName);
// only the exit may follow. What runs before main (the dynamic loader, the C library's and a
// sanitizer's start-up, reading the time zone) is no part of the run, nor are the checks a
// sanitizer makes of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "dosutil/platform-posix.h"
#include "dosutil/sqlite_library.h"
#include "dosutil/syscalls-posix.h"
#include "sample_board.h"
#include "terminal_run.h"

namespace zorbelin::testing {
namespace {

struct TracedCall {
  std::string name;
  std::string line;
  bool inMain = false;       // main() is on its stack
  bool bySanitizer = false;  // made by a sanitizer's own runtime (a check of its own)
};

// A sanitizer's interceptors pass the program's calls on, and name no function of the
// runtime's own; its own calls (the vptr check probing memory through a pipe) do.
bool SanitizerFrame(const std::string& frame) {
  for (const char* space : {"(__sanitizer::", "(__asan::", "(__ubsan::", "(__lsan::"})
    if (frame.find(space) != std::string::npos) return true;
  return false;
}

std::vector<TracedCall> ReadTrace(const std::string& path) {
  std::ifstream in(path);
  std::vector<TracedCall> calls;
  const std::string mainFrame = "/zorbelin(main+";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(" > ", 0) == 0) {
      if (calls.empty()) continue;
      if (line.find(mainFrame) != std::string::npos) calls.back().inMain = true;
      if (SanitizerFrame(line)) calls.back().bySanitizer = true;
      continue;
    }
    if (line.rfind("+++ ", 0) == 0 || line.rfind("--- ", 0) == 0) continue;  // exit, signals
    calls.push_back({line.substr(0, line.find('(')), line});
  }
  return calls;
}

TEST(SystemCallCoverage, EveryCallAfterMainStartsIsInTheTable) {
  ScratchDirectory dir;
  ASSERT_TRUE(PutSampleBoard(dir.Path()));
  // Yesterday's month bulletin but no week bulletin: both ways of making a new one are taken.
  dir.Write("ZORBELIN.MON", "yesterday's month bulletin\r\n");
  // Readable by its group alone: the new file is made 0600 and gets the mode afterwards.
  std::filesystem::permissions(dir.Path() / "ZORBELIN.MON", std::filesystem::perms(0640));

  const std::string trace = (dir.Path() / "trace.txt").string();
  RunOptions o;
  o.pinDate = false;  // no libfaketime, whose own calls are no part of the program
  o.wrapper = {"strace", "-k", "-o", trace};
  o.wrapper.push_back("--");
  o.environment = {"ASAN_OPTIONS=detect_leaks=0"};  // LeakSanitizer cannot run under ptrace
  const RunResult r = RunZorbelin(dir.Path(), o);
  ASSERT_EQ(r.status, 0) << r.standardError;
  ASSERT_TRUE(dir.Read("ZORBELIN.WEK").ends_with(")  "));

  std::set<std::string> table;
  for (int k = 0; k < static_cast<int>(sys::Call::kCount); ++k)
    table.insert(sys::CallName(static_cast<sys::Call>(k)));

  const std::vector<TracedCall> calls = ReadTrace(trace);
  std::size_t first = 0;
  while (first < calls.size() && !calls[first].inMain) ++first;
  ASSERT_LT(first, calls.size()) << "no call made inside main() in " << trace;
  std::set<std::string> seen;
  for (std::size_t i = first; i < calls.size(); ++i) {
    const TracedCall& c = calls[i];
    if (c.name == "exit_group" && i + 1 == calls.size()) continue;
    if (c.bySanitizer) continue;
    EXPECT_TRUE(table.count(c.name)) << c.name << " is not in the table: " << c.line;
    seen.insert(c.name);
  }
  // The run did what a run does: its console, its two files read and two bulletins written.
  using sys::Call;
  for (Call call :
       {Call::kIsatty, Call::kOpen, Call::kFstat, Call::kPread, Call::kWrite, Call::kClose,
        Call::kFsync, Call::kOpenat, Call::kLinkat, Call::kRenameat, Call::kFchmod})
    EXPECT_TRUE(seen.count(sys::CallName(call))) << sys::CallFunction(call) << " not seen";
}

// The calls into the C library that make their system calls inside it (or none) are rows of the
// table too, so that a test can fail them: the environment, the optional library.
struct LibraryFaults {
  std::set<sys::Call> fail;
  std::vector<sys::Call> made;
};
LibraryFaults g_libraryFaults;

int FailListed(sys::Call call, const sys::Subject&) {
  g_libraryFaults.made.push_back(call);
  return g_libraryFaults.fail.count(call) ? ENOENT : 0;
}

// Runs body with the calls in fail failing; the calls made, in order.
template <typename Body>
std::vector<sys::Call> WithFailing(std::set<sys::Call> fail, Body body) {
  g_libraryFaults = {std::move(fail), {}};
  sys::SetFaultHook(FailListed);
  body();
  sys::SetFaultHook(nullptr);
  return g_libraryFaults.made;
}

TEST(SystemCallCoverage, TheLibraryCallsGoThroughTheTable) {
  using sys::Call;
  // A variable that cannot be read counts as unset.
  PosixHostOptions options;
  const std::vector<Call> made =
      WithFailing({Call::kGetenv}, [&] { options = PosixHostOptions{}; });
  EXPECT_EQ(std::count(made.begin(), made.end(), Call::kGetenv), 2);
  EXPECT_EQ(options.journalStream, nullptr);
  EXPECT_FALSE(options.serviceUnit);

  // A library that cannot be loaded, or lacks a function, is not loaded; one half loaded is
  // closed again.
  SqliteFunctions functions;
  EXPECT_TRUE(LoadSqliteFrom(kSqliteLibraryName, functions));  // nothing failed: it loads
  bool loaded = true;
  const std::vector<Call> dlopen =
      WithFailing({Call::kDlopen}, [&] { loaded = LoadSqliteFrom(kSqliteLibraryName, functions); });
  EXPECT_FALSE(loaded);
  EXPECT_EQ(dlopen, std::vector<Call>{Call::kDlopen});
  const std::vector<Call> dlsym =
      WithFailing({Call::kDlsym}, [&] { loaded = LoadSqliteFrom(kSqliteLibraryName, functions); });
  EXPECT_FALSE(loaded);
  ASSERT_GE(dlsym.size(), 3u);
  EXPECT_EQ(dlsym.front(), Call::kDlopen);
  EXPECT_EQ(dlsym.back(), Call::kDlclose);

  // The time zone's reading is a row of its own, made unless a fault says otherwise.
  EXPECT_EQ(WithFailing({}, [] { sys::Tzset(); }), std::vector<Call>{Call::kTzset});
}

}  // namespace
}  // namespace zorbelin::testing
