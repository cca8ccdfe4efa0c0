// Every system call of a run on the sample board, failed in turn in process through the host's
// table of calls: for each kind of call and each of its calls in a clean run, once alone and
// once with every later call of that kind failing too; where the failure removes a new
// bulletin's file, once more with that removal failing. The board has yesterday's bulletins,
// none yet, or a month bulletin behind a symbolic link. Each run has a fresh host, as main()
// makes it, with its console and standard output on pipes and its clock pinned. The outcome of
// each (exit status, the report's address, what became of yesterday's bulletins, what was left
// behind) must match the reviewed table in fault_table.txt row for row.
//
// To print the table afresh after the run's calls change, from the top of the tree (and review
// the difference before committing it):
//   ZORBELIN_FAULT_TABLE=tests/fault_table.txt build/tests/unit_tests --gtest_filter='Fault*'
// writes the table of this run's outcomes to that file instead of comparing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bulletin/op_sites.h"
#include "bulletin/program_run.h"
#include "bulletin/run_state.h"
#include "dosutil/platform-posix.h"
#include "dosutil/syscalls-posix.h"
#include "scratch_directory.h"
#include "tools/user_file_tool.h"

namespace zorbelin::testing {
namespace {

namespace fs = std::filesystem;
using sys::Call;

constexpr int kKinds = static_cast<int>(Call::kCount);

// A fault: the nth call of one kind fails with error, and with later every call after it too;
// with cleanupFails every unlink fails with EIO as well, so that what a failure would have
// removed stays behind.
struct Fault {
  Call call = Call::kCount;
  int nth = 0;  // from 1; 0 fails nothing
  int error = 0;
  bool later = false;
  bool cleanupFails = false;
};

// A run that goes on for this many calls is caught in a loop; every further call then fails
// with EIO, which ends any retry, and the outcome says so.
constexpr long kRunawayCalls = 100000;

struct HookState {
  Fault fault;
  std::array<int, kKinds> counts{};
  long total = 0;
  bool runaway = false;
};
HookState g_hook;

int CountingHook(Call call) {
  const int n = ++g_hook.counts[static_cast<int>(call)];
  if (++g_hook.total > kRunawayCalls) {
    g_hook.runaway = true;
    return EIO;
  }
  const Fault& f = g_hook.fault;
  if (call == f.call && (n == f.nth || (f.later && n > f.nth))) return f.error;
  if (f.cleanupFails && call == Call::kUnlinkat) return EIO;
  return 0;
}

// The errnos each kind of call is failed with: both alone and with later calls failing, or
// alone only where the host retries that errno (every later call failing it would retry for
// ever). A kind not listed fails with EIO.
struct Choice {
  int error;
  bool laterToo;
};
const std::map<std::string, std::vector<Choice>> kChoices = {
    {"open", {{EACCES, true}, {ENOENT, false}}},
    {"close", {{EIO, true}, {EINTR, true}}},
    {"read", {{EIO, true}, {EINTR, false}}},
    {"write", {{ENOSPC, true}, {EINTR, false}}},
    {"fstat", {{EIO, true}}},
    {"stat", {{ENOENT, true}, {EIO, true}}},
    {"fchmod", {{EPERM, true}}},
    {"fchown", {{EPERM, true}}},
    {"openat", {{EACCES, true}, {ENOSPC, true}, {EOPNOTSUPP, true}}},
    {"fstatat", {{ENOENT, true}, {EIO, true}}},
    {"readlinkat", {{EIO, true}}},
    {"linkat", {{EROFS, true}, {ENOSPC, true}}},
    {"renameat", {{EROFS, true}}},
    {"unlinkat", {{EIO, true}}},
    {"ftruncate", {{EIO, true}}},
    {"fallocate", {{ENOSPC, true}, {EOPNOTSUPP, true}}},
    {"flistxattr", {{EIO, true}, {EOPNOTSUPP, true}}},
    {"fgetxattr", {{EIO, true}}},
    {"fsetxattr", {{EPERM, true}, {EOPNOTSUPP, true}}},
    {"fremovexattr", {{EPERM, true}}},
    {"fsync", {{EIO, true}, {EINTR, false}}},
    {"nanosleep", {{EINTR, true}}},
    // Not EBADF: the host would take the test's own standard descriptors for closed ones.
    {"fcntl", {{EMFILE, true}}},
    {"dup2", {{EBADF, true}}},
    {"isatty", {{ENOTTY, true}}},
    {"sigaction", {{EINVAL, true}}},
    {"sigprocmask", {{EINVAL, true}}},
    {"signal", {{EINVAL, true}}},
    {"time", {{EFAULT, true}}},
    {"localtime_r", {{EOVERFLOW, true}}},
};

std::vector<Choice> ChoicesFor(Call call) {
  const auto it = kChoices.find(sys::CallFunction(call));
  return it == kChoices.end() ? std::vector<Choice>{{EIO, true}} : it->second;
}

std::string ErrnoName(int error) {
  switch (error) {
    case EACCES:
      return "EACCES";
    case ENOENT:
      return "ENOENT";
    case EIO:
      return "EIO";
    case EINTR:
      return "EINTR";
    case ENOSPC:
      return "ENOSPC";
    case EPERM:
      return "EPERM";
    case EROFS:
      return "EROFS";
    case EMFILE:
      return "EMFILE";
    case EBADF:
      return "EBADF";
    case ENOTTY:
      return "ENOTTY";
    case EINVAL:
      return "EINVAL";
    case EFAULT:
      return "EFAULT";
    case EOVERFLOW:
      return "EOVERFLOW";
    case EOPNOTSUPP:
      return "EOPNOTSUPP";
    default:
      return std::to_string(error);
  }
}

// What each report address is, for the table's reader.
std::string SiteName(const std::string& address) {
  static const std::map<std::string, std::string> names = [] {
    std::map<std::string, std::string> m;
    auto add = [&m](OpSite s, const std::string& name) {
      char a[16];
      std::snprintf(a, sizeof a, "%04X:%04X", static_cast<unsigned>(s.segment),
                    static_cast<unsigned>(s.offset));
      m[a] = name;
    };
    add(site::kClearScreen, "clear screen");
    add(site::kBanner, "banner");
    add(site::kSettingsMissing, "settings missing");
    add(site::kUserFileMissing, "user file missing");
    add(site::kReadingUserFile, "reading user file");
    add(site::kWeekListFull, "week list full");
    add(site::kMonthListFull, "month list full");
    add(site::kMonthWritten, "month written");
    add(site::kWeekWritten, "week written");
    add(site::kSettingsOpen, "settings open");
    add(site::kSettingsReadPrefix, "settings prefix");
    add(site::kSettingsReadWeekName, "settings week name");
    add(site::kSettingsReadMonthName, "settings month name");
    add(site::kSettingsClose, "settings close");
    add(site::kUserFileOpen, "user file open");
    add(site::kUserFileEndTest0, "user file end 0");
    add(site::kUserFileReadRecord0, "user record 0");
    add(site::kUserFileEndTest, "user file end");
    add(site::kUserFileReadRecord, "user record");
    add(site::kUserFileClose, "user file close");
    for (const auto& [which, s] :
         {std::pair<std::string, BulletinSites>{"month", kMonthBulletinSites},
          {"week", kWeekBulletinSites}}) {
      add(s.create, which + " create");
      add(s.reserve, which + " reserve");
      add(s.topBorder, which + " top border");
      add(s.title, which + " title");
      add(s.divider, which + " divider");
      add(s.nameRow, which + " name row");
      add(s.bottomBorder, which + " bottom border");
      add(s.credit, which + " credit");
      add(s.flush, which + " flush");
      add(s.cut, which + " cut");
      add(s.sync, which + " sync");
      add(s.close, which + " close");
      add(s.replace, which + " replace");
    }
    return m;
  }();
  const auto it = names.find(address);
  return it == names.end() ? "?" : it->second;
}

std::set<int> OpenDescriptors() {
  std::set<int> fds;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    fds.insert(std::stoi(e.path().filename().string()));
  }
  return fds;
}

std::string Drain(int fd) {
  std::string bytes;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<std::size_t>(n));
  return bytes;
}

struct Outcome {
  int status = -1;
  std::string report;  // what went to standard output
  std::string month, week;
  std::vector<std::string> left;  // names the run left beside the board's own files
  int descriptorsLeft = 0;
  bool runaway = false;
  std::array<int, kKinds> counts{};
};

constexpr mode_t kYesterdayMode = 0640;
constexpr fs::perms kYesterdayPerms = static_cast<fs::perms>(kYesterdayMode);

// What a bulletin that does not exist reads as.
const std::string kNone = "(none)";
const std::string kYesterdayMonth = "yesterday's month bulletin\r\n";
const std::string kYesterdayWeek = "yesterday's week bulletin\r\n";
const std::set<std::string> kBoardFiles = {"USERFILE.DAT", "ZORBELIN.DAT", "ZORBELIN.MON",
                                           "ZORBELIN.WEK", "MONTH.TXT"};

// The board's bulletins before the run.
enum class Board : uint8_t { kYesterday, kFirstRun, kLinked };
struct BoardCase {
  Board board;
  const char* name;
  const char* what;
};
const BoardCase kBoards[] = {
    {Board::kYesterday, "yesterday", "yesterday's bulletins in place"},
    {Board::kFirstRun, "first", "no bulletins yet"},
    {Board::kLinked, "linked", "yesterday's month bulletin through a symbolic link to MONTH.TXT"},
};

class FaultInjection : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The date is read in UTC, at noon on a leap day.
    setenv("TZ", "UTC0", 1);
    tzset();
    using namespace std::chrono;
    s_now = system_clock::to_time_t(sys_days{year{2024} / February / 29} + hours{12});
  }

  void SetUp() override {
    std::ostringstream err;
    ASSERT_EQ(
        MakeUsers(SAMPLE_BOARD_DIR "/users.csv", (dir_ / "USERFILE.DAT").string(), false, err),
        kToolOk)
        << err.str();
    fs::copy_file(SAMPLE_BOARD_DIR "/ZORBELIN.DAT", dir_ / "ZORBELIN.DAT");
    users_ = Read("USERFILE.DAT");
    settings_ = Read("ZORBELIN.DAT");
  }
  std::string Read(const std::string& name) const { return scratch_.Read(name); }
  void Write(const std::string& name, const std::string& bytes) const {
    scratch_.Write(name, bytes);
  }

  // One whole run with a fresh host, as main() makes it, with fault failing calls.
  Outcome Run(Board board, const Fault& fault) {
    for (const char* name : {"ZORBELIN.MON", "ZORBELIN.WEK", "MONTH.TXT"}) fs::remove(dir_ / name);
    if (board == Board::kLinked) {
      Write("MONTH.TXT", kYesterdayMonth);
      fs::create_symlink("MONTH.TXT", dir_ / "ZORBELIN.MON");
    } else if (board == Board::kYesterday) {
      Write("ZORBELIN.MON", kYesterdayMonth);
    }
    if (board != Board::kFirstRun) Write("ZORBELIN.WEK", kYesterdayWeek);
    // Yesterday's bulletins have permissions of their own, which today's must keep.
    for (const char* name : {"ZORBELIN.WEK", "MONTH.TXT", "ZORBELIN.MON"}) {
      if (fs::exists(dir_ / name)) fs::permissions(dir_ / name, kYesterdayPerms);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    int console[2], output[2];
    // Read without waiting once the run is over; the host's ends stay blocking, as a job's.
    if (pipe2(console, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0 ||
        fcntl(console[0], F_SETFL, O_NONBLOCK) != 0 || fcntl(output[0], F_SETFL, O_NONBLOCK) != 0)
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
    const std::set<int> before = OpenDescriptors();
    // The host installs its signal handling; the test process gets its own back afterwards.
    constexpr int kSignals[] = {SIGINT, SIGPIPE, SIGXFSZ, SIGHUP};
    struct sigaction actions[std::size(kSignals)];
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
      sigaction(kSignals[i], nullptr, &actions[i]);
    sigset_t blocked;
    sigprocmask(SIG_SETMASK, nullptr, &blocked);
    const fs::path home = fs::current_path();
    fs::current_path(dir_);

    Outcome o;
    {
      auto state = std::make_unique<RunState>();
      PosixHostOptions options;
      options.terminal = nullptr;  // the console is the pipe, as a job's standard error
      options.standardError = console[1];
      options.standardOutput = output[1];
      options.pinnedNow = s_now;
      g_hook = HookState{};
      g_hook.fault = fault;
      sys::SetFaultHook(CountingHook);
      PosixPlatform host(options);
      const Stop stop = RunProgram(host, *state);
      o.status = FinishRun(host, *state, stop);
      sys::SetFaultHook(nullptr);
    }
    o.counts = g_hook.counts;
    o.runaway = g_hook.runaway;

    fs::current_path(home);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
      sigaction(kSignals[i], &actions[i], nullptr);
    sigprocmask(SIG_SETMASK, &blocked, nullptr);
    for (int fd : OpenDescriptors()) {
      if (!before.count(fd)) {
        ++o.descriptorsLeft;
        ::close(fd);
      }
    }
    o.report = Drain(output[0]);
    (void)Drain(console[0]);
    for (int fd : {console[0], console[1], output[0], output[1]}) ::close(fd);

    if (const mode_t after = ::umask(mask); after != mask) o.left.push_back("umask-changed");
    for (const char* name : {"ZORBELIN.MON", "ZORBELIN.WEK"}) {
      struct stat st;
      if (::stat((dir_ / name).c_str(), &st) != 0) continue;
      // A new bulletin gets what the mask leaves of rw-rw-rw-, as any new file would.
      const mode_t expected = board == Board::kFirstRun ? (0666 & ~mask) : kYesterdayMode;
      if ((st.st_mode & 07777) != expected) {
        char note[64];
        std::snprintf(note, sizeof note, "%s-mode-%04o", name,
                      static_cast<unsigned>(st.st_mode & 07777));
        o.left.push_back(note);
      }
    }
    o.month = fs::exists(dir_ / "ZORBELIN.MON") ? Read("ZORBELIN.MON") : kNone;
    o.week = fs::exists(dir_ / "ZORBELIN.WEK") ? Read("ZORBELIN.WEK") : kNone;
    if (board == Board::kLinked && !fs::is_symlink(dir_ / "ZORBELIN.MON"))
      o.left.push_back("ZORBELIN.MON-no-longer-a-link");
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (kBoardFiles.count(name)) continue;
      // A new bulletin's own file: its name ends in six random characters.
      const std::regex temporary(R"((\..*\.)[A-Za-z0-9]{6})");
      std::smatch m;
      o.left.push_back(std::regex_match(name, m, temporary) ? m[1].str() + "XXXXXX" : name);
      fs::remove_all(e.path());
    }
    std::sort(o.left.begin(), o.left.end());
    EXPECT_EQ(Read("USERFILE.DAT"), users_);
    EXPECT_EQ(Read("ZORBELIN.DAT"), settings_);
    return o;
  }

  static std::time_t s_now;
  const ScratchDirectory scratch_;
  const fs::path dir_ = scratch_.Path();
  std::string users_, settings_;
};

std::time_t FaultInjection::s_now = 0;

// none, yesterday's, today's (the clean run's), another whole bulletin (of another day, or without
// the settings' title) or partial, which must never be.
std::string BulletinState(const std::string& bytes, const std::string& yesterday,
                          const std::string& today) {
  if (bytes == kNone) return "none";
  if (bytes == yesterday) return "yesterday";
  if (bytes == today) return "today";
  const std::string top = "\xC9" + std::string(75, '\xCD') + "\xBB\r\n";
  const std::string credit = "\xC8" + std::string(18, '\xCD') + "\xCF" + std::string(18, '\xCD') +
                             "\xCF" + std::string(18, '\xCD') + "\xCF" + std::string(18, '\xCD') +
                             "\xBC\r\nProduced by Zorbelin (";
  if (bytes.starts_with(top) && bytes.find(credit) != std::string::npos && bytes.ends_with(")  "))
    return "whole";
  return "partial";
}

std::string Row(const BoardCase& board, const Fault& f, const Outcome& o, const Outcome& clean) {
  std::string address = "-";
  if (!o.report.empty()) {
    // The report: "Runtime error NNN at SSSS:OOOO." and CR LF, its code the exit status.
    char expected[8];
    std::snprintf(expected, sizeof expected, "%03d", o.status % 1000);
    const std::regex report(R"(Runtime error (\d{3}) at ([0-9A-F]{4}:[0-9A-F]{4})\.\r\n)");
    std::smatch m;
    if (std::regex_match(o.report, m, report) && m[1] == expected) {
      address = m[2];
    } else {
      address = "bad report";
    }
  }
  std::string left;
  for (const std::string& name : o.left) left += (left.empty() ? "" : " ") + name;
  if (o.descriptorsLeft > 0) {
    left += (left.empty() ? "" : " ") + std::to_string(o.descriptorsLeft) + " open";
  }
  char line[256];
  std::snprintf(
      line, sizeof line, "%-9s %-11s %3d %-9s %-12s | %3d %-10s %-19s | %-9s %-9s | %s%s",
      board.name, sys::CallFunction(f.call), f.nth, ErrnoName(f.error).c_str(),
      (std::string(f.later ? "later" : "alone") + (f.cleanupFails ? "+unlink" : "")).c_str(),
      o.status, address.c_str(), address == "-" ? "" : SiteName(address).c_str(),
      BulletinState(o.month, board.board == Board::kFirstRun ? kNone : kYesterdayMonth, clean.month)
          .c_str(),
      BulletinState(o.week, board.board == Board::kFirstRun ? kNone : kYesterdayWeek, clean.week)
          .c_str(),
      left.empty() ? "-" : left.c_str(), o.runaway ? " RUNAWAY" : "");
  std::string s = line;
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The key of a row: the fault, its first four columns.
std::string Key(const std::string& row) { return row.substr(0, row.find('|')); }

TEST_F(FaultInjection, EveryCallOfASampleBoardRunFailedInTurn) {
  std::string table =
      "# Each call of a clean run on the sample board (2024-02-29, UTC), failed in turn.\n"
      "# board, function, call number, errno, alone or with every later call of the kind\n"
      "#   (+unlink: and every unlinkat, so that what the failure would remove stays) |\n"
      "#   exit status, report address, its operation | month and week bulletin afterwards |\n"
      "#   what the run left behind (a new bulletin's file, descriptors still open)\n";
  for (const BoardCase& board : kBoards) {
    const Outcome clean = Run(board.board, {});
    ASSERT_EQ(clean.status, 0) << board.name << clean.report;
    ASSERT_TRUE(clean.report.empty()) << board.name;
    ASSERT_EQ(clean.left, std::vector<std::string>{}) << board.name;
    ASSERT_EQ(clean.descriptorsLeft, 0) << board.name;
    // Today's bulletins: whole boxes, not yesterday's.
    ASSERT_EQ(BulletinState(clean.month, kYesterdayMonth, ""), "whole") << board.name;
    ASSERT_EQ(BulletinState(clean.week, kYesterdayWeek, ""), "whole") << board.name;

    table += std::string("# ") + board.name + ": " + board.what + "; calls of the clean run:";
    for (int k = 0; k < kKinds; ++k) {
      if (clean.counts[static_cast<std::size_t>(k)] > 0)
        table += std::string(" ") + sys::CallFunction(static_cast<Call>(k)) + " " +
                 std::to_string(clean.counts[static_cast<std::size_t>(k)]);
    }
    table += "\n";

    for (int k = 0; k < kKinds; ++k) {
      const Call call = static_cast<Call>(k);
      for (const Choice& choice : ChoicesFor(call)) {
        for (bool later : {false, true}) {
          if (later && !choice.laterToo) continue;
          for (int n = 1; n <= clean.counts[static_cast<std::size_t>(k)]; ++n) {
            Fault fault{call, n, choice.error, later};
            for (bool cleanupFails : {false, true}) {
              fault.cleanupFails = cleanupFails;
              const Outcome o = Run(board.board, fault);
              // A run that removed nothing is not run again with its removals failing.
              if (cleanupFails && o.counts[static_cast<std::size_t>(Call::kUnlinkat)] == 0) break;
              const std::string row = Row(board, fault, o, clean);
              // Whatever fails, each bulletin is yesterday's or a whole one, never a part of
              // one, and a link to a bulletin stays a link.
              EXPECT_EQ(row.find("partial"), std::string::npos) << row;
              EXPECT_EQ(row.find("bad report"), std::string::npos) << row;
              EXPECT_EQ(row.find("no-longer-a-link"), std::string::npos) << row;
              EXPECT_FALSE(o.runaway) << row;
              table += row + "\n";
            }
          }
        }
      }
    }
  }

  if (const char* out = std::getenv("ZORBELIN_FAULT_TABLE")) {
    std::ofstream(out) << table;
    std::printf("wrote the fault table to %s\n", out);
    return;
  }
  std::ifstream in(FAULT_TABLE_FILE);
  ASSERT_TRUE(in) << FAULT_TABLE_FILE;
  const std::string expected(std::istreambuf_iterator<char>(in), {});
  if (expected == table) return;

  // Name each row that differs, so that the change can be reviewed row by row.
  std::map<std::string, std::string> want, got;
  for (const std::string& l : Lines(expected)) want[Key(l)] = l;
  for (const std::string& l : Lines(table)) got[Key(l)] = l;
  for (const auto& [key, line] : want) {
    const auto it = got.find(key);
    if (it == got.end()) {
      ADD_FAILURE() << "no longer made:\n  " << line;
    } else if (it->second != line) {
      ADD_FAILURE() << "expected:\n  " << line << "\ngot:\n  " << it->second;
    }
  }
  for (const auto& [key, line] : got) {
    if (!want.count(key)) ADD_FAILURE() << "not in the table:\n  " << line;
  }
}

}  // namespace
}  // namespace zorbelin::testing
