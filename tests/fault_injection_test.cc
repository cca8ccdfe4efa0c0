// Every system call of a run on the sample board, failed in turn in process through the host's
// table of calls: for each kind of call and each of its calls in a clean run, once alone and
// once with every later call of that kind failing too, and each of those once more with every
// removal of a file failing as well. The board has yesterday's bulletins, none yet, or a month
// bulletin behind a symbolic link; all of it once more as in a chroot without /proc. Each run
// has a host of its own, as main() makes it, with its console and standard output on pipes and
// its clock pinned.
//
// Each run is judged by what must hold whatever failed, never by a stored outcome per call
// number, so a new call in the host needs no change here:
// - a failure report is well formed, and its segment is the file (or the console) of a call
//   that was failed; only a failed write of the report itself may leave a stopped run without
//   one;
// - each bulletin is yesterday's (none on a first run) or byte for byte a whole run's;
// - nothing is left in the board's directory but its own files (a new bulletin's temporary
//   only where its removal was failed too), and the board's own files are as they were;
// - no descriptor the run opened stays open;
// - the console says a bulletin was written only when it was;
// - a run that ends with status 0 failed only calls of the reviewed list below, each with the
//   bulletins that list gives it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "bulletin/program_run.h"
#include "bulletin/run_state.h"
#include "dosutil/platform-posix.h"
#include "dosutil/syscalls-posix.h"
#include "sample_board.h"
#include "scratch_directory.h"
#include "stop/op_sites.h"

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

// What a failed call worked on, told apart as the failure report's segments tell the files.
enum class Touched : uint8_t {
  kNothing,      // the clock, signals, the process
  kUnknown,      // a wrapper that does not say, or a file of no part of the board
  kConsole,      // segment 0001
  kReport,       // standard output, where only the failure report goes
  kStandard,     // a standard descriptor (the host's check that none is closed)
  kSettings,     // ZORBELIN.DAT, segment 0002
  kUserFile,     // USERFILE.DAT, segment 0003
  kBulletin,     // a bulletin under its name (or the file it links to): 0004 month, 0005 week
  kNewBulletin,  // a bulletin's new file, named by a temporary or unnamed
  kDirectory,    // a directory on the way to a file
};

constexpr uint16_t kConsoleSegment = 0x0001;
constexpr uint16_t kSettingsSegment = 0x0002;
constexpr uint16_t kUserFileSegment = 0x0003;
constexpr uint16_t kMonthSegment = 0x0004;
constexpr uint16_t kWeekSegment = 0x0005;

struct Touch {
  Touched what = Touched::kUnknown;
  std::set<uint16_t> segments;  // the segments a report of this call's failure may name
  bool anySegment = false;      // no telling: any segment
  std::string name;             // for messages
};

struct FailedCall {
  Call call;
  int error;
  Touch touch;
};

// A bulletin's names: its own, and the file its link leads to on the linked board.
struct BulletinNames {
  uint16_t segment;
  std::vector<std::string> names;
};
const BulletinNames kBulletinNames[] = {{kMonthSegment, {"ZORBELIN.MON", "MONTH.TXT"}},
                                        {kWeekSegment, {"ZORBELIN.WEK"}}};

// A run that goes on for this many calls is caught in a loop; every further call then fails
// with EIO, which ends any retry, and the run is judged a runaway.
constexpr long kRunawayCalls = 100000;

struct HookState {
  Fault fault;
  // As in a chroot or a container without /proc: every name in it is missing, whatever fails.
  bool withoutProc = false;
  std::array<int, kKinds> counts{};
  long total = 0;
  bool runaway = false;
  std::vector<FailedCall> failed;
  // The two pipes the host writes to.
  struct stat consolePipe = {};
  struct stat outputPipe = {};
};
HookState g_hook;

Touch NameTouch(int dir, const std::string& path);

bool SamePipe(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A directory: on the way to any of the board's files.
Touch DirectoryTouch(const std::string& name) {
  return {Touched::kDirectory,
          {kSettingsSegment, kUserFileSegment, kMonthSegment, kWeekSegment},
          false,
          name};
}

Touch FileTouch(int fd) {
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) return {Touched::kUnknown, {}, true, "a closed fd"};
  if (SamePipe(st, g_hook.consolePipe))
    return {Touched::kConsole, {kConsoleSegment}, false, "console"};
  if (SamePipe(st, g_hook.outputPipe)) return {Touched::kReport, {}, false, "standard output"};
  if (fd <= 2) return {Touched::kStandard, {}, false, "fd " + std::to_string(fd)};
  if (S_ISDIR(st.st_mode)) return DirectoryTouch("a directory");
  char link[PATH_MAX];
  const ssize_t n =
      ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
  if (n <= 0) return {Touched::kUnknown, {}, true, "fd " + std::to_string(fd)};
  const std::string path(link, static_cast<std::size_t>(n));
  // An unnamed new file (O_TMPFILE), of one bulletin or the other.
  if (path.ends_with(" (deleted)"))
    return {Touched::kNewBulletin, {kMonthSegment, kWeekSegment}, false, path};
  return NameTouch(AT_FDCWD, path);
}

Touch NameTouch(int dir, const std::string& path) {
  if (path.starts_with("/proc/self/fd/")) return FileTouch(std::atoi(path.c_str() + 14));
  const std::string base = path.substr(path.rfind('/') + 1);
  if (base == "ZORBELIN.DAT") return {Touched::kSettings, {kSettingsSegment}, false, path};
  if (base == "USERFILE.DAT") return {Touched::kUserFile, {kUserFileSegment}, false, path};
  for (const BulletinNames& b : kBulletinNames) {
    for (const std::string& name : b.names) {
      if (base == name) return {Touched::kBulletin, {b.segment}, false, path};
      // A new file's temporary name: a dot, then the bulletin's name and more.
      if (base.starts_with(".") && base.find(name) != std::string::npos)
        return {Touched::kNewBulletin, {b.segment}, false, path};
    }
  }
  if (path == "/dev/null") return {Touched::kStandard, {}, false, path};
  struct stat st;
  if (::fstatat(dir, path.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode)) return DirectoryTouch(path);
  return {Touched::kUnknown, {}, true, path};
}

Touch SubjectTouch(const sys::Subject& s) {
  if (!s.known) return {Touched::kUnknown, {}, true, "?"};
  if (s.name != nullptr) return NameTouch(s.dir, s.name);
  if (s.fd != -1) return FileTouch(s.fd);
  return {Touched::kNothing, {}, false, "no file"};
}

int CountingHook(Call call, const sys::Subject& subject) {
  if (g_hook.withoutProc && subject.known && subject.name != nullptr &&
      std::strncmp(subject.name, "/proc/", 6) == 0)
    return ENOENT;
  const int n = ++g_hook.counts[static_cast<int>(call)];
  if (++g_hook.total > kRunawayCalls) {
    g_hook.runaway = true;
    return EIO;
  }
  const Fault& f = g_hook.fault;
  int error = 0;
  if (call == f.call && (n == f.nth || (f.later && n > f.nth))) {
    error = f.error;
  } else if (f.cleanupFails && call == Call::kUnlinkat) {
    error = EIO;
  }
  if (error != 0) g_hook.failed.push_back({call, error, SubjectTouch(subject)});
  return error;
}

// The errnos each kind of call is failed with: both alone and with later calls failing, or
// alone only where the host retries that errno (every later call failing it would retry for
// ever). A kind not listed fails with EIO.
struct Choice {
  int error;
  bool laterToo;
};
const std::map<Call, std::vector<Choice>> kChoices = {
    {Call::kOpen, {{EACCES, true}, {ENOENT, false}}},
    {Call::kClose, {{EIO, true}, {EINTR, true}}},
    {Call::kRead, {{EIO, true}, {EINTR, false}}},
    {Call::kPread, {{EIO, true}, {EINTR, false}}},
    {Call::kWrite, {{ENOSPC, true}, {EINTR, false}}},
    {Call::kFstat, {{EIO, true}}},
    {Call::kStat, {{ENOENT, true}, {EIO, true}}},
    {Call::kFchmod, {{EPERM, true}}},
    {Call::kFchown, {{EPERM, true}}},
    {Call::kOpenat, {{EACCES, true}, {ENOSPC, true}, {EOPNOTSUPP, true}}},
    {Call::kFstatat, {{ENOENT, true}, {EIO, true}}},
    {Call::kReadlinkat, {{EIO, true}}},
    {Call::kLinkat, {{EROFS, true}, {ENOSPC, true}}},
    {Call::kRenameat, {{EROFS, true}}},
    {Call::kUnlinkat, {{EIO, true}}},
    {Call::kFtruncate, {{EIO, true}}},
    {Call::kFallocate, {{ENOSPC, true}, {EOPNOTSUPP, true}}},
    {Call::kFlistxattr, {{EIO, true}, {EOPNOTSUPP, true}}},
    {Call::kFgetxattr, {{EIO, true}}},
    {Call::kFsetxattr, {{EPERM, true}, {EOPNOTSUPP, true}}},
    {Call::kFremovexattr, {{EPERM, true}}},
    {Call::kFsync, {{EIO, true}, {EINTR, false}}},
    // A file system that cannot sync a directory says EINVAL: the run goes on.
    {Call::kFsyncDirectory, {{EIO, true}, {EINVAL, true}, {EINTR, false}}},
    {Call::kNanosleep, {{EINTR, true}}},
    // Not EBADF: the host would take the test's own standard descriptors for closed ones.
    {Call::kFcntl, {{EMFILE, true}}},
    {Call::kDup2, {{EBADF, true}}},
    {Call::kIsatty, {{ENOTTY, true}}},
    {Call::kSigaction, {{EINVAL, true}}},
    {Call::kSigprocmask, {{EINVAL, true}}},
    {Call::kSignal, {{EINVAL, true}}},
    {Call::kTime, {{EFAULT, true}}},
    {Call::kLocaltime, {{EOVERFLOW, true}}},
};

std::vector<Choice> ChoicesFor(Call call) {
  const auto it = kChoices.find(call);
  return it == kChoices.end() ? std::vector<Choice>{{EIO, true}} : it->second;
}

std::string ErrnoName(int error) {
  const char* name = strerrorname_np(error);
  return name != nullptr ? name : std::to_string(error);
}

// What a bulletin after a run may be: as before the run, or made whole by a run that read the
// settings and the date, that counted the settings as missing, or that could not read the date.
enum Made : unsigned {
  kAsBefore = 1,
  kToday = 2,
  kWithoutSettings = 4,
  kUndated = 8,
};

constexpr unsigned Bit(Touched t) { return 1u << static_cast<unsigned>(t); }

// The deliberate ways to end with status 0 although a call failed: the call, what it worked on
// (0: anything), the errnos (none listed: any), and what each bulletin is then. A run ends
// with status 0 only if each call it failed is one of these.
struct Passes {
  Call call;  // kCount: any
  unsigned touched;
  std::vector<int> errors;
  unsigned made;
  const char* why;
};
constexpr unsigned kAnyFile = 0;
constexpr unsigned kNoFile = Bit(Touched::kNothing);
constexpr unsigned kDirectory = Bit(Touched::kDirectory);
constexpr unsigned kNew = Bit(Touched::kNewBulletin);
// clang-format off
const Passes kPasses[] = {
  {Call::kCount, kAnyFile, {EINTR}, kToday,
   "an interrupted call is made again; an interrupted close counts as done"},
  {Call::kFstatat, Bit(Touched::kSettings), {}, kWithoutSettings | kToday,
   "a settings file that cannot be queried (walked to, as the open walks it) counts as missing, "
   "unless the failure is the system's (the open then decides); one whose way cannot be "
   "walked again is trusted less, which names inside the directory do not feel"},
  {Call::kFstatat, Bit(Touched::kUserFile), {}, kAsBefore | kToday,
   "so does the user file: the run says so and writes no bulletin"},
  {Call::kOpenat, kDirectory, {EACCES, ENOENT, ENOTDIR}, kToday | kWithoutSettings | kAsBefore,
   "a directory that the walk of a query may not enter: the name in it counts as missing"},
  {Call::kFstat, kDirectory, {EACCES, ENOENT, ENOTDIR}, kToday | kWithoutSettings | kAsBefore,
   "the same for one whose status it may not have"},
  {Call::kCount, kDirectory, {}, kToday,
   "a directory that takes no unnamed new file (a named one is made, or the bulletin is "
   "written in place), or one let go or synced once the bulletin has its name"},
  {Call::kClose, Bit(Touched::kBulletin) | Bit(Touched::kConsole), {}, kToday,
   "yesterday's bulletin once its owner and attributes are copied, the console at the end"},
  {Call::kCount, Bit(Touched::kStandard), {}, kToday,
   "the look at the standard descriptors (only EBADF marks one as closed); the run's console "
   "and report go elsewhere"},
  {Call::kIsatty, Bit(Touched::kConsole), {}, kToday,
   "a console not known as a terminal is not cleared"},
  {Call::kFstatat, Bit(Touched::kBulletin), {ENOENT}, kToday,
   "a bulletin name that reads as free is taken anew"},
  {Call::kFstatat, kNew, {}, kToday,
   "an unnamed new file that /proc does not show cannot be named: a named one is made"},
  {Call::kFstat, kNew, {}, kToday, "nor one that cannot be compared with what /proc shows"},
  {Call::kClose, kNew, {}, kToday, "the unnamed new file given up for a named one"},
  {Call::kOpenat, kNew, {EACCES}, kToday,
   "a directory that takes no named new file either: the bulletin is written in place"},
  {Call::kFlistxattr, Bit(Touched::kBulletin) | kNew, {}, kToday,
   "attributes that cannot be listed: the bulletin is written in place"},
  {Call::kFchown, kNew, {}, kToday, "so is one whose owner cannot be copied"},
  {Call::kFchmod, kNew, {}, kToday, "and one whose mode cannot be"},
  {Call::kUnlinkat, kNew, {}, kToday,
   "a temporary that cannot be removed once the bulletin has its name stays"},
  {Call::kSigaction, kNoFile, {}, kToday, "signal handling that cannot be set up"},
  {Call::kSigprocmask, kNoFile, {}, kToday, "the same"},
  {Call::kSignal, kNoFile, {}, kToday, "the same"},
  {Call::kGetpid, kNoFile, {}, kToday, "a temporary's name made without the process id"},
  {Call::kGetenv, kNoFile, {}, kToday,
   "an environment variable that cannot be read counts as unset: the console is no journal's "
   "stream, the run no service unit"},
  {Call::kGeteuid, kNoFile, {}, kToday,
   "geteuid cannot fail; a made-up failure only makes the run trust fewer links"},
  {Call::kTime, kNoFile, {}, kToday | kUndated,
   "a clock that cannot be read gives no date, and the bulletins of no day"},
  {Call::kLocaltime, kNoFile, {}, kToday | kUndated, "the same"},
};
// clang-format on

const Passes* PassesFor(const FailedCall& f) {
  for (const Passes& p : kPasses) {
    if (p.call != Call::kCount && p.call != f.call) continue;
    if (p.touched != 0 && (p.touched & Bit(f.touch.what)) == 0) continue;
    if (!p.errors.empty() && std::find(p.errors.begin(), p.errors.end(), f.error) == p.errors.end())
      continue;
    return &p;
  }
  return nullptr;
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
  std::string report;   // what went to standard output
  std::string console;  // what went to the console
  std::string month, week;
  std::vector<std::string> left;      // names the run left beside the board's own files
  std::vector<std::string> problems;  // a bulletin's mode changed, a link replaced
  int descriptorsLeft = 0;
  bool runaway = false;
  std::array<int, kKinds> counts{};
  std::vector<FailedCall> failed;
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
};
const BoardCase kBoards[] = {
    {Board::kYesterday, "yesterday's bulletins in place"},
    {Board::kFirstRun, "no bulletins yet"},
    {Board::kLinked, "yesterday's month bulletin through a symbolic link to MONTH.TXT"},
};

// The bulletins a run may leave, for one board.
struct Expected {
  std::string monthBefore, weekBefore;
  std::map<Made, std::pair<std::string, std::string>> made;  // month and week of whole runs

  unsigned MadeOf(const std::string& bytes, bool month) const {
    unsigned m = bytes == (month ? monthBefore : weekBefore) ? unsigned{kAsBefore} : 0u;
    for (const auto& [kind, pair] : made)
      if (bytes == (month ? pair.first : pair.second)) m |= kind;
    return m;
  }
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
    fs::create_directory(dir);
    ASSERT_TRUE(PutSampleBoard(dir));
    users = Read("USERFILE.DAT");
    settings = Read("ZORBELIN.DAT");
  }
  std::string Read(const std::string& name) const { return scratch.Read("board/" + name); }
  void Write(const std::string& name, const std::string& bytes) const {
    scratch.Write("board/" + name, bytes);
  }

  // One whole run with a host of its own, as main() makes it, with fault failing calls; the
  // settings file is taken away for the run without settings, /proc for withoutProc.
  Outcome Run(Board board, const Fault& fault, bool withSettings = true) {
    for (const char* name : {"ZORBELIN.MON", "ZORBELIN.WEK", "MONTH.TXT"}) fs::remove(dir / name);
    if (board == Board::kLinked) {
      Write("MONTH.TXT", kYesterdayMonth);
      fs::create_symlink("MONTH.TXT", dir / "ZORBELIN.MON");
    } else if (board == Board::kYesterday) {
      Write("ZORBELIN.MON", kYesterdayMonth);
    }
    if (board != Board::kFirstRun) Write("ZORBELIN.WEK", kYesterdayWeek);
    // Set aside, not removed: the file keeps its inode, which no bulletin may then take.
    if (!withSettings) fs::rename(dir / "ZORBELIN.DAT", aside);
    // Yesterday's bulletins have permissions of their own, which today's must keep.
    for (const char* name : {"ZORBELIN.WEK", "MONTH.TXT", "ZORBELIN.MON"}) {
      if (fs::exists(dir / name)) fs::permissions(dir / name, kYesterdayPerms);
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
    fs::current_path(dir);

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
      g_hook.withoutProc = withoutProc;
      ::fstat(console[1], &g_hook.consolePipe);
      ::fstat(output[1], &g_hook.outputPipe);
      sys::SetFaultHook(CountingHook);
      // The environment is read when the host is made, as main() makes it.
      const PosixHostOptions environment;
      options.journalStream = environment.journalStream;
      options.serviceUnit = environment.serviceUnit;
      PosixPlatform host(options);
      const Stop stop = RunProgram(host, *state);
      o.status = FinishRun(host, state->settings, state->source, stop);
      sys::SetFaultHook(nullptr);
    }
    o.counts = g_hook.counts;
    o.runaway = g_hook.runaway;
    o.failed = std::move(g_hook.failed);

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
    o.console = Drain(console[0]);
    for (int fd : {console[0], console[1], output[0], output[1]}) ::close(fd);

    if (const mode_t after = ::umask(mask); after != mask) o.problems.push_back("umask changed");
    for (const char* name : {"ZORBELIN.MON", "ZORBELIN.WEK"}) {
      struct stat st;
      if (::stat((dir / name).c_str(), &st) != 0) continue;
      // A new bulletin gets what the mask leaves of rw-rw-rw-, as any new file would.
      const mode_t expected = board == Board::kFirstRun ? (0666 & ~mask) : kYesterdayMode;
      if ((st.st_mode & 07777) != expected) {
        char note[64];
        std::snprintf(note, sizeof note, "%s has mode %04o", name,
                      static_cast<unsigned>(st.st_mode & 07777));
        o.problems.push_back(note);
      }
    }
    o.month = fs::exists(dir / "ZORBELIN.MON") ? Read("ZORBELIN.MON") : kNone;
    o.week = fs::exists(dir / "ZORBELIN.WEK") ? Read("ZORBELIN.WEK") : kNone;
    if (board == Board::kLinked && !fs::is_symlink(dir / "ZORBELIN.MON"))
      o.problems.push_back("ZORBELIN.MON is no longer a link");
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      if (kBoardFiles.count(name)) continue;
      o.left.push_back(name);
      fs::remove_all(e.path());
    }
    if (withSettings) {
      EXPECT_EQ(Read("ZORBELIN.DAT"), settings);
    } else {
      fs::rename(aside, dir / "ZORBELIN.DAT");
    }
    EXPECT_EQ(Read("USERFILE.DAT"), users);
    return o;
  }

  static std::time_t s_now;
  const ScratchDirectory scratch;
  const fs::path dir = scratch.Path() / "board";
  const fs::path aside = scratch.Path() / "ZORBELIN.DAT";
  // Every board and every call failed in turn, each run judged by Breaches.
  void EveryCallFailedInTurn();

  std::string users, settings;
  bool withoutProc = false;
};

std::time_t FaultInjection::s_now = 0;

std::string Describe(const BoardCase& board, const Fault& f) {
  return std::string(board.name) + ": " + sys::CallFunction(f.call) + " #" + std::to_string(f.nth) +
         " " + ErrnoName(f.error) + (f.later ? ", and every later one" : "") +
         (f.cleanupFails ? ", every unlink failing too" : "");
}

std::string Describe(const Outcome& o) {
  std::string s = "status " + std::to_string(o.status) + ", report \"" + o.report + "\"";
  for (const FailedCall& f : o.failed)
    s += std::string("\n  failed ") + sys::CallFunction(f.call) + " " + ErrnoName(f.error) +
         " on " + f.touch.name;
  return s;
}

// A new bulletin's temporary: a dot, a bulletin's name and more.
bool Temporary(const std::string& name) {
  if (!name.starts_with(".")) return false;
  for (const BulletinNames& b : kBulletinNames)
    for (const std::string& n : b.names)
      if (name.find(n) != std::string::npos) return true;
  return false;
}

// Whatever failed, what must hold; each breach as a line.
std::vector<std::string> Breaches(const Fault& fault, const Outcome& o, const Expected& e) {
  std::vector<std::string> breaches;
  auto breach = [&](const std::string& what) { breaches.push_back(what); };
  if (o.runaway) breach("the run made more than " + std::to_string(kRunawayCalls) + " calls");

  bool reportFailed = false, settingsFailed = false, nothingFailed = false;
  std::set<uint16_t> segments;
  bool anySegment = false;
  for (const FailedCall& f : o.failed) {
    reportFailed |= f.touch.what == Touched::kReport;
    settingsFailed |= f.touch.what == Touched::kSettings;
    nothingFailed |= f.touch.what == Touched::kNothing;
    anySegment |= f.touch.anySegment;
    segments.insert(f.touch.segments.begin(), f.touch.segments.end());
  }

  // The report: "Runtime error NNN at SSSS:OOOO." and CR LF, its code the exit status.
  if (!o.report.empty()) {
    const std::regex report(R"(Runtime error (\d{3}) at ([0-9A-F]{4}):([0-9A-F]{4})\.\r\n)");
    std::smatch m;
    char code[8];
    std::snprintf(code, sizeof code, "%03d", o.status % 1000);
    if (!std::regex_match(o.report, m, report) || m[1] != code || o.status == 0) {
      breach("a malformed report");
    } else if (const auto segment = static_cast<uint16_t>(std::stoul(m[2], nullptr, 16));
               !anySegment && !segments.count(segment)) {
      breach("the report names segment " + m[2].str() + ", which no failed call worked on");
    }
  } else if (o.status != 0 && !reportFailed) {
    breach("a stopped run without a report, although its write was not failed");
  }

  // Each bulletin is as before or a whole run's, of the kind that what failed allows.
  unsigned allowed = kAsBefore | kToday;
  if (settingsFailed) allowed |= kWithoutSettings;
  if (nothingFailed) allowed |= kUndated;
  if (o.status == 0) {
    allowed = 0;
    for (const FailedCall& f : o.failed) {
      const Passes* p = PassesFor(f);
      if (p == nullptr) {
        breach(std::string("status 0 after a failed ") + sys::CallFunction(f.call) + " (" +
               ErrnoName(f.error) + ") on " + f.touch.name + ", which the list does not give");
      } else {
        allowed |= p->made;
      }
    }
    if (o.failed.empty()) allowed = kToday;
  }
  const unsigned month = e.MadeOf(o.month, true), week = e.MadeOf(o.week, false);
  if (allowed != 0 && (month & allowed) == 0)
    breach("the month bulletin is not what the failed calls allow");
  if (allowed != 0 && (week & allowed) == 0)
    breach("the week bulletin is not what the failed calls allow");

  // The console claims no bulletin that was not written.
  const unsigned written = kToday | kWithoutSettings | kUndated;
  if (o.console.find("This month's birthdays written") != std::string::npos &&
      (month & written) == 0)
    breach("the console says the month bulletin was written");
  if (o.console.find("This week's birthdays written") != std::string::npos && (week & written) == 0)
    breach("the console says the week bulletin was written");

  const bool removalFailed = fault.cleanupFails || fault.call == Call::kUnlinkat;
  for (const std::string& name : o.left) {
    if (!(removalFailed && Temporary(name))) breach("left behind: " + name);
  }
  for (const std::string& problem : o.problems) breach(problem);
  if (o.descriptorsLeft > 0)
    breach(std::to_string(o.descriptorsLeft) + " descriptors the run opened stay open");
  return breaches;
}

void FaultInjection::EveryCallFailedInTurn() {
  for (const BoardCase& board : kBoards) {
    SCOPED_TRACE(board.name);
    const Outcome clean = Run(board.board, {});
    ASSERT_EQ(clean.status, 0) << clean.report;
    ASSERT_TRUE(clean.report.empty());
    ASSERT_EQ(clean.left, std::vector<std::string>{});
    ASSERT_EQ(clean.problems, std::vector<std::string>{});
    ASSERT_EQ(clean.descriptorsLeft, 0);
    // The whole runs a bulletin may come from: with the settings, without them (the settings'
    // title is not in it), and without a date (every reading of the local time failing).
    Expected expected;
    expected.monthBefore = board.board == Board::kFirstRun ? kNone : kYesterdayMonth;
    expected.weekBefore = board.board == Board::kFirstRun ? kNone : kYesterdayWeek;
    const Outcome withoutSettings = Run(board.board, {}, false);
    const Outcome undated = Run(board.board, {Call::kLocaltime, 1, EOVERFLOW, true});
    for (const auto& [made, run] : {std::pair<Made, const Outcome*>{kToday, &clean},
                                    {kWithoutSettings, &withoutSettings},
                                    {kUndated, &undated}}) {
      ASSERT_EQ(run->status, 0) << made;
      ASSERT_NE(run->month, expected.monthBefore) << made;
      ASSERT_NE(run->week, expected.weekBefore) << made;
      ASSERT_TRUE(run->month.ends_with(")  ") && run->week.ends_with(")  ")) << made;
      expected.made[made] = {run->month, run->week};
    }
    const std::string title = "THE SAMPLE BOARD";
    ASSERT_NE(clean.week.find(title), std::string::npos);
    ASSERT_EQ(withoutSettings.week.find(title), std::string::npos);
    ASSERT_NE(undated.week, clean.week);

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
              for (const std::string& b : Breaches(fault, o, expected))
                ADD_FAILURE() << Describe(board, fault) << ": " << b << "\n" << Describe(o);
            }
          }
        }
      }
    }
  }
}

TEST_F(FaultInjection, EveryCallOfASampleBoardRunFailedInTurn) { EveryCallFailedInTurn(); }

// The same where /proc is missing: the bulletins' new files are named ones from the start.
TEST_F(FaultInjection, EveryCallFailedInTurnWithoutProc) {
  withoutProc = true;
  EveryCallFailedInTurn();
}

}  // namespace
}  // namespace zorbelin::testing
