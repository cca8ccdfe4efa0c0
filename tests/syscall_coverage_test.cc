// The host's table of calls really holds every system call the binary makes: one run of the
// real zorbelin under strace, with a stack trace for each call. From the first call made
// inside main() on, each one must be a call of the table (its strace name, from CallName);
// only the exit may follow. What runs before main (the dynamic loader, the C library's and a
// sanitizer's start-up, reading the time zone) is no part of the run, nor are the checks a
// sanitizer makes of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace zorbelin::testing
