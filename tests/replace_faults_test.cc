// The host's replacement of a file with each of its system calls failed in turn, in process
// through the system-call table's fault hook: once alone and once with every later call of
// that kind failing too, with /proc and as in a chroot without it. Whatever fails, the file is
// yesterday's or today's whole (a file given up before it is written keeps yesterday's),
// nothing is left beside it (but a named new file's temporary whose removal was failed) and no
// descriptor stays open.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "dosutil/platform-posix.h"
#include "dosutil/syscalls-posix.h"
#include "scratch_directory.h"

namespace zorbelin::testing {
namespace {

namespace fs = std::filesystem;

const std::string kOld = "the file of yesterday";
const std::string kNew(5000, 'n');

struct Plan {
  sys::Call call = sys::Call::kCount;
  int nth = 0;
  bool later = false;
  int error = 0;
  std::array<int, static_cast<std::size_t>(sys::Call::kCount)> seen{};
};
Plan g_plan;
// As in a chroot without /proc: every name in it is missing, whatever the plan.
bool g_withoutProc = false;

int Hook(sys::Call call, const sys::Subject& subject) {
  if (g_withoutProc && subject.known && subject.name != nullptr &&
      std::strncmp(subject.name, "/proc/", 6) == 0)
    return ENOENT;
  const int n = ++g_plan.seen[static_cast<std::size_t>(call)];
  if (call != g_plan.call) return 0;
  return n == g_plan.nth || (g_plan.later && n > g_plan.nth) ? g_plan.error : 0;
}

int OpenDescriptors() {
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    (void)e;
    ++n;
  }
  return n;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    names.insert(e.path().lexically_relative(dir).string());
  return names;
}

// CreateReplacement, Reserve, Write and Commit, as the bulletin writer calls them, with a
// fresh host of the tools' kind.
DosError Replace(const std::string& name) {
  PosixPlatform host(PosixHostOptions{.console = false});
  FileHandle h = kNoFile;
  if (DosError e = host.CreateReplacement(name.c_str(), h)) return e;
  const auto* bytes = reinterpret_cast<const unsigned char*>(kNew.data());
  DosError e = host.Reserve(h, kNew.size());
  if (e == kNoError) e = host.Write(h, bytes, kNew.size());
  if (e != kNoError) {
    (void)host.Close(h);
    return e;
  }
  CommitStep step;
  return host.Commit(h, step);
}

struct Board {
  const char* what;
  std::function<void(const fs::path& dir)> setup;
  std::string name;    // what is replaced
  std::string target;  // the file that ends up written
  bool withoutProc = false;
};

void PrintTo(const Board& b, std::ostream* os) { *os << b.what; }

class ReplaceFaults : public ::testing::TestWithParam<Board> {
 protected:
  void SetUp() override { g_withoutProc = GetParam().withoutProc; }
  void TearDown() override {
    sys::SetFaultHook(nullptr);
    g_withoutProc = false;
  }
  void Fresh() {
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    GetParam().setup(dir);
  }
  const ScratchDirectory scratch;
  const fs::path dir = scratch.Path();
};

TEST_P(ReplaceFaults, EveryCallFailedInTurn) {
  const Board& board = GetParam();
  const std::string name = (dir / board.name).string();
  const fs::path target = dir / board.target;

  Fresh();
  const bool existed = fs::exists(target);
  const std::set<std::string> before = Listing(dir);
  g_plan = Plan{};
  sys::SetFaultHook(Hook);
  ASSERT_EQ(Replace(name), kNoError);
  sys::SetFaultHook(nullptr);
  ASSERT_EQ(Read(target), kNew);
  const auto clean = g_plan.seen;
  std::set<std::string> after = before;
  after.insert(board.target);

  int failures = 0;
  for (std::size_t k = 0; k < clean.size(); ++k) {
    const auto call = static_cast<sys::Call>(k);
    std::vector<int> errors = {EIO};
    if (call == sys::Call::kOpenat) errors = {EIO, EACCES, EOPNOTSUPP};
    if (call == sys::Call::kFallocate) errors = {EIO, EOPNOTSUPP};
    if (call == sys::Call::kFsyncDirectory) errors = {EIO, EINVAL};
    for (const int error : errors) {
      for (int nth = 1; nth <= clean[k]; ++nth) {
        for (const bool later : {false, true}) {
          Fresh();
          const int fds = OpenDescriptors();
          g_plan = Plan{call, nth, later, error, {}};
          sys::SetFaultHook(Hook);
          const DosError e = Replace(name);
          sys::SetFaultHook(nullptr);
          const std::string what = std::string(sys::CallName(call)) + " #" + std::to_string(nth) +
                                   (later ? "+" : "") + " errno " + std::to_string(error);
          const std::string now = fs::exists(target) ? Read(target) : "(none)";
          if (e == kNoError) {
            EXPECT_EQ(now, kNew) << what;
            // A named new file that took a free name by a link keeps its temporary name only
            // where that name's removal was what failed.
            std::set<std::string> listed = Listing(dir);
            if (call == sys::Call::kUnlinkat)
              std::erase_if(listed, [](const std::string& n) { return n.starts_with(".B.TXT."); });
            EXPECT_EQ(listed, after) << what;
          } else {
            ++failures;
            EXPECT_TRUE(now == (existed ? kOld : "(none)") || now == kNew) << what << ": " << now;
            EXPECT_TRUE(Listing(dir) == before || Listing(dir) == after) << what;
          }
          EXPECT_EQ(OpenDescriptors(), fds) << what;
        }
      }
    }
  }
  EXPECT_GT(failures, 0);
}

void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p) << bytes; }

INSTANTIATE_TEST_SUITE_P(
    Host, ReplaceFaults,
    ::testing::Values(
        Board{"Replaced", [](const fs::path& d) { Write(d / "B.TXT", kOld); }, "B.TXT", "B.TXT"},
        Board{"New", [](const fs::path&) {}, "B.TXT", "B.TXT"},
        Board{"ReplacedWithoutProc", [](const fs::path& d) { Write(d / "B.TXT", kOld); }, "B.TXT",
              "B.TXT", true},
        Board{"NewWithoutProc", [](const fs::path&) {}, "B.TXT", "B.TXT", true},
        Board{"ThroughALinkWithAnAttribute",
              [](const fs::path& d) {
                fs::create_directory(d / "pub");
                Write(d / "pub/b.txt", kOld);
                const std::string v = "oak hill";
                (void)setxattr((d / "pub/b.txt").c_str(), "user.board", v.data(), v.size(), 0);
                fs::create_symlink("pub/b.txt", d / "B.TXT");
              },
              "B.TXT", "pub/b.txt"},
        Board{"InPlace",
              [](const fs::path& d) {
                Write(d / "B.TXT", kOld);
                fs::create_hard_link(d / "B.TXT", d / "B.LNK");
              },
              "B.TXT", "B.TXT"}),
    [](const ::testing::TestParamInfo<Board>& p) { return std::string(p.param.what); });

// A bulletin name that was free when its new file was made is taken only if it still is: a
// link that appears there meanwhile (planted by another user, say) is neither followed nor
// replaced, and the new file goes.
TEST(FreshName, TakenMeanwhileIsNeitherFollowedNorReplaced) {
  const ScratchDirectory scratch;
  const fs::path& dir = scratch.Path();
  { std::ofstream(dir / "theirs", std::ios::binary) << kOld; }
  PosixPlatform host(PosixHostOptions{.console = false});
  FileHandle h = kNoFile;
  const std::string name = (dir / "NEW.WEK").string();
  ASSERT_EQ(host.CreateReplacement(name.c_str(), h), kNoError);
  fs::create_symlink("theirs", dir / "NEW.WEK");
  ASSERT_EQ(host.Write(h, reinterpret_cast<const unsigned char*>(kNew.data()), kNew.size()),
            kNoError);
  CommitStep step = CommitStep::kClose;
  EXPECT_EQ(host.Commit(h, step), kAccessDenied);
  EXPECT_EQ(step, CommitStep::kName);
  EXPECT_TRUE(fs::is_symlink(dir / "NEW.WEK"));
  EXPECT_EQ(Read(dir / "theirs"), kOld);
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"NEW.WEK", "theirs"}));
}

// A host that goes with a replacement unfinished takes its new file along, named or not, and
// leaves the old file as it was; the next host starts with nothing of it.
TEST(HostGoes, RemovesTheUnfinishedNewFile) {
  for (const bool named : {false, true}) {
    const ScratchDirectory scratch;
    const fs::path& dir = scratch.Path();
    { std::ofstream(dir / "B.TXT", std::ios::binary) << kOld; }
    const std::string name = (dir / "B.TXT").string();
    // The unnamed new file's open is a creation's last openat: counted in a clean one, and
    // failed as unsupported for the named case, whose new file is ".B.TXT.XXXXXX" from the
    // start.
    int openats = 0;
    {
      PosixPlatform host(PosixHostOptions{.console = false});
      g_plan = Plan{};
      sys::SetFaultHook(Hook);
      FileHandle h = kNoFile;
      ASSERT_EQ(host.CreateReplacement(name.c_str(), h), kNoError);
      sys::SetFaultHook(nullptr);
      openats = g_plan.seen[static_cast<std::size_t>(sys::Call::kOpenat)];
      ASSERT_EQ(host.Close(h), kNoError);
    }
    {
      PosixPlatform host(PosixHostOptions{.console = false});
      g_plan = Plan{sys::Call::kOpenat, named ? openats : 0, false, EOPNOTSUPP, {}};
      sys::SetFaultHook(Hook);
      FileHandle h = kNoFile;
      ASSERT_EQ(host.CreateReplacement(name.c_str(), h), kNoError);
      sys::SetFaultHook(nullptr);
      ASSERT_EQ(host.Write(h, reinterpret_cast<const unsigned char*>(kNew.data()), kNew.size()),
                kNoError);
      EXPECT_EQ(Listing(dir).size(), named ? 2u : 1u) << named;
    }
    EXPECT_EQ(Read(dir / "B.TXT"), kOld) << named;
    EXPECT_EQ(Listing(dir), (std::set<std::string>{"B.TXT"})) << named;
    EXPECT_EQ(Replace(name), kNoError);
    EXPECT_EQ(Read(dir / "B.TXT"), kNew);
  }
}

}  // namespace
}  // namespace zorbelin::testing
