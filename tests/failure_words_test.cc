// zorbelin and zorbelin-users say a failure of a board's database in the same words: each run
// in process on a host whose system calls on users.dat fail as the case says (the host's
// table of calls), zorbelin's plain-words line against zorbelin-users' message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "board_file_builder.h"
#include "bulletin/command_line.h"
#include "bulletin/failure_line.h"
#include "bulletin/program_run.h"
#include "bulletin/run_state.h"
#include "civil_days.h"
#include "dosutil/platform-posix.h"
#include "dosutil/syscalls-posix.h"
#include "scratch_directory.h"
#include "site_stops.h"
#include "tools/board_list.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

namespace fs = std::filesystem;

struct Fault {
  sys::Call call;
  int error;
};
Fault g_fault{};

// Whether the call works on users.dat: by its name, or by what its descriptor is open on.
bool OnUsersDat(const sys::Subject& subject) {
  if (subject.name != nullptr) return std::string_view(subject.name).ends_with("users.dat");
  if (subject.fd < 0) return false;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", subject.fd);
  char target[PATH_MAX];
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  return n > 0 && std::string_view(target, static_cast<std::size_t>(n)).ends_with("/users.dat");
}

int FailOnUsersDat(sys::Call call, const sys::Subject& subject) {
  return call == g_fault.call && OnUsersDat(subject) ? g_fault.error : 0;
}

// Runs in dir with the fault in place, console and standard output on /dev/null; the host's
// signal handling is undone afterwards.
class FaultyRun {
 public:
  explicit FaultyRun(const fs::path& dir, Fault fault) : home(fs::current_path()) {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], nullptr, &saved[i]);
    sigprocmask(SIG_SETMASK, nullptr, &mask);
    null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    fs::current_path(dir);
    g_fault = fault;
    sys::SetFaultHook(FailOnUsersDat);
  }
  ~FaultyRun() {
    sys::SetFaultHook(nullptr);
    fs::current_path(home);
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &saved[i], nullptr);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    ::close(null);
  }
  FaultyRun(const FaultyRun&) = delete;
  FaultyRun& operator=(const FaultyRun&) = delete;

  // zorbelin --users SOURCE: its plain-words line.
  std::string Zorbelin(const char* source) const {
    auto state = std::make_unique<RunState>();
    const char* argv[] = {"zorbelin", "--users", source};
    CommandLine line;
    ParseCommandLine(3, argv, line, state->source.database);
    PosixHostOptions options;
    options.terminal = nullptr;
    options.standardError = null;
    options.standardOutput = null;
    PosixPlatform host(options);
    const Stop stop = RunProgram(host, *state);
    return std::string(FailureLine(host, state->settings, state->source, stop).View());
  }

  // zorbelin-users list --users SOURCE: its standard error.
  std::string Users(const char* source) const {
    PosixHostOptions options;
    options.console = false;
    PosixPlatform host(options);
    const char* argv[] = {"zorbelin-users", "list", "--users", source};
    std::ostringstream err;
    std::ostringstream out;
    EXPECT_EQ(ListBoardUsers(4, argv, host, out, err), 3);
    return err.str();
  }

 private:
  static constexpr std::array<int, 4> kSignals = {SIGINT, SIGPIPE, SIGXFSZ, SIGHUP};
  fs::path home;
  std::array<struct sigaction, kSignals.size()> saved{};
  sigset_t mask{};
  int null = -1;
};

TEST(FailureWords, ZorbelinUsersSaysABoardsFailureInZorbelinsWords) {
  const struct {
    Fault fault;
    const char* line;  // zorbelin's, without its line end
  } cases[] = {
      {{sys::Call::kPread, EIO}, "Cannot read users.dat: read fault."},
      {{sys::Call::kPread, EACCES}, "Cannot read users.dat: access denied."},
      {{sys::Call::kOpenat, EACCES}, "Cannot open users.dat: access denied."},
      {{sys::Call::kOpenat, EMFILE}, "Cannot open users.dat: too many open files."},
      {{sys::Call::kClose, EIO}, "Cannot close users.dat: general failure."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ScratchDirectory dir;
    dir.Write("users.dat", ToString(MysticFile({{"Ann", "", 0, JulianDay(8, 3, 1970)}})));
    const FaultyRun run(dir.Path(), c.fault);
    EXPECT_EQ(run.Zorbelin("mystic:users.dat"), std::string(c.line) + "\r\n");
    EXPECT_EQ(run.Users("mystic:users.dat"), "zorbelin-users: " + std::string(c.line) + "\n");
  }
}

// Each checked operation of a run failed in turn on the in-memory host: the line made from what
// the stop carries is the line its address stands for (the stop without its file, described
// from the run's state), for a USERFILE.DAT run, boards with a configuration beside their
// database and a dry run.
TEST(FailureWords, EveryStopCarriesTheFileAndTheStepItsAddressStandsFor) {
  const struct {
    const char* what;
    std::vector<const char*> args;
    std::map<std::string, Bytes> files;
    std::set<std::string> directories;  // the in-memory host keeps paths as they are named
  } cases[] = {
      {"USERFILE.DAT",
       {},
       {{"USERFILE.DAT", UserFile({{"Ann Week", Day(8, 3, 1970)}})},
        {"ZORBELIN.DAT", ToBytes("P\r\nW.TXT\r\nM.TXT\r\n")},
        {"W.TXT", ToBytes("yesterday")}},
       {}},
      {"a dry run",
       {"--dry-run"},
       {{"USERFILE.DAT", UserFile({{"Ann Week", Day(8, 3, 1970)}})}},
       {}},
      {"WWIV",
       {"--users", "wwiv:bbs/data/user.lst"},
       {{"bbs/data/user.lst", WwivList({{"ANN", "", 0, 3, 8, 1970}})},
        {"bbs/data/../config.json", ToBytes("{\"config\": {\"userrec_length\": 1024}}")}},
       {"bbs", "bbs/data", "bbs/data/.."}},
      {"Synchronet",
       {"--users", "synchronet:sbbs/data/user/user.tab"},
       {{"sbbs/data/user/user.tab", SbbsTab({{"Ann", "", "19700308", 0, ""}})},
        {"sbbs/data/user/../../ctrl/main.ini", ToBytes("date_fmt=0\n")}},
       {"sbbs", "sbbs/data", "sbbs/data/user", "sbbs/data/user/../../ctrl"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int lines = 0;
    for (int n = 1;; ++n) {
      MemoryPlatform p;
      p.files = c.files;
      p.directories = c.directories;
      p.failAt = n;
      p.failCode = kAccessDenied;
      auto state = std::make_unique<RunState>();
      std::vector<const char*> argv = {"zorbelin"};
      argv.insert(argv.end(), c.args.begin(), c.args.end());
      CommandLine line;
      ParseCommandLine(static_cast<int>(argv.size()), argv.data(), line, state->source.database);
      state->source.dryRun = line.dryRun;
      const Stop stop = RunProgram(p, *state);
      if (p.operations < n) {
        EXPECT_FALSE(stop) << n;
        break;
      }
      ASSERT_EQ(stop.kind, Stop::Kind::kIoFailure) << n;
      EXPECT_NE(stop.file, nullptr) << n;
      const std::string carried(FailureLine(p, state->settings, state->source, stop).View());
      const std::string described(
          FailureLine(p, state->settings, state->source,
                      StopAtSite(state->settings, state->source, stop.code, stop.site))
              .View());
      EXPECT_EQ(carried, described) << n;
      if (!carried.empty()) ++lines;
    }
    EXPECT_GE(lines, 3);
  }
}

}  // namespace
}  // namespace zorbelin::testing
