// The board keeps working while Zorbelin reads its user database: records are rewritten in
// place and new users are appended, or the file is cut back. Zorbelin never fails or waits
// for it, never writes the file, and lists each record in a state it really had.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "terminal_run.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 300000;
constexpr int kInMonthEvery = 200;  // 1500 users with a birthday in the month

class Concurrency : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string file = ToString(UserRecordBytes({}));
    file.reserve(static_cast<std::size_t>(kRecords + 1) * 258);
    for (int k = 1; k <= kRecords; ++k) {
      const bool inMonth = k % kInMonthEvery == 0;
      file += ToString(UserRecordBytes({inMonth ? "U" + std::to_string(k) + " A" : "x",
                                        inMonth ? Day(20, 3, 1970) : Day(1, 9, 1970)}));
    }
    dir.Write("USERFILE.DAT", file);
    path = dir.Path() / "USERFILE.DAT";
  }
  // Runs zorbelin with the board at work beside it, in two phases that need no luck with
  // timing: strace stops the program (SIGSTOP) at its second read of the user database, so
  // that the file is open and its first block read, and whileHeld runs then, given the open's
  // flags; then the program is resumed, and whileResumed runs until the program has ended.
  RunResult RunWithBoardAtWork(const std::function<void(int openFlags)>& whileHeld,
                               const std::function<void(pid_t wrapper)>& whileResumed) {
    RunOptions o;
    o.wrapper = {"strace",
                 "-o",
                 "/dev/null",
                 "-P",
                 fs::canonical(path).string(),
                 "-e",
                 "trace=pread64",
                 "-e",
                 "inject=pread64:signal=SIGSTOP:when=2",
                 "--"};
    o.environment = {"ASAN_OPTIONS=detect_leaks=0"};  // LeakSanitizer cannot run under ptrace
    o.whileRunning = [&](pid_t wrapper, int) {
      const std::string child = WaitForDescendant(wrapper, "zorbelin");
      ASSERT_FALSE(child.empty());
      const int flags = WaitUntilStoppedReading(child);
      EXPECT_GE(flags, 0) << "zorbelin was not stopped with the user database open";
      if (flags >= 0) whileHeld(flags);
      kill(std::stoi(child), SIGCONT);
      whileResumed(wrapper);
    };
    return RunZorbelin(dir.Path(), o);
  }
  // The flags of pid's open of the user database once pid is stopped with it open, or -1 when
  // that has not happened within half a minute (the program ended first, say).
  int WaitUntilStoppedReading(const std::string& pid) {
    const std::string proc = "/proc/" + pid;
    for (int i = 0; i < 3000; ++i) {
      std::ifstream stat(proc + "/stat");
      std::string line;
      std::getline(stat, line);
      const std::size_t close = line.rfind(')');
      const char state =
          close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
      if (state == 'Z' || line.empty()) return -1;
      std::error_code ec;
      if (state == 't' || state == 'T') {
        for (const auto& fd : fs::directory_iterator(proc + "/fd", ec)) {
          if (fs::read_symlink(fd.path(), ec) != fs::canonical(path)) continue;
          std::ifstream info(proc + "/fdinfo/" + fd.path().filename().string());
          int flags = -1;
          for (std::string key; info >> key;)
            if (key == "flags:") info >> std::oct >> flags;
          return flags;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  static bool Gone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string s;
    std::getline(stat, s);
    return s.empty() || s.find(") Z") != std::string::npos;
  }

  ScratchDirectory dir;
  fs::path path;
};

TEST_F(Concurrency, RecordsRewrittenAndAppendedWhileRead) {
  std::atomic<int> appended{0}, rewrites{0};
  int flags = -1;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(1, kRecords / kInMonthEvery);
  // The board rewrites a record in place (one byte of the name, A or B), and every eighth time
  // a new user signs up.
  const auto work = [&](int fd) {
    const int k = pick(random) * kInMonthEvery;
    const std::size_t last =
        258u * static_cast<std::size_t>(k) + 5 + ("U" + std::to_string(k) + " A").size() - 1;
    const char state = (rewrites++ % 2) ? 'A' : 'B';
    EXPECT_EQ(pwrite(fd, &state, 1, static_cast<off_t>(last)), 1);
    if (rewrites % 8 == 0 && appended < 400) {
      const Bytes r = UserRecordBytes({"New " + std::to_string(appended.load()), Day(21, 3, 1970)});
      const int a = ::open(path.c_str(), O_WRONLY | O_APPEND);
      EXPECT_EQ(::write(a, r.data(), r.size()), 258);
      ::close(a);
      ++appended;
    }
  };
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const RunResult r = RunWithBoardAtWork(
      [&](int openFlags) {
        flags = openFlags;
        for (int i = 0; i < 200; ++i) work(fd);
      },
      [&](pid_t wrapper) {
        while (!Gone(wrapper)) work(fd);
      });
  ::close(fd);
  ASSERT_EQ(r.status, 0) << r.standardOutput << r.standardError;
  EXPECT_GE(rewrites.load(), 200) << "the board was at work while the database was read";

  // Every original in-window user once, in file order, as A or B; then a prefix of the new ones.
  const std::vector<std::string> names = BulletinNames(dir.Read("ZORBELIN.MON"));
  ASSERT_GE(names.size(), static_cast<std::size_t>(kRecords / kInMonthEvery));
  for (int i = 0; i < kRecords / kInMonthEvery; ++i) {
    const std::string base = "U" + std::to_string((i + 1) * kInMonthEvery) + " ";
    EXPECT_TRUE(names[static_cast<std::size_t>(i)] == base + "A" ||
                names[static_cast<std::size_t>(i)] == base + "B")
        << names[static_cast<std::size_t>(i)];
  }
  for (std::size_t i = kRecords / kInMonthEvery; i < names.size(); ++i)
    EXPECT_EQ(names[i], "New " + std::to_string(i - kRecords / kInMonthEvery));
  std::printf("%d rewrites and %d new users during the run; %zu of them listed\n", rewrites.load(),
              appended.load(), names.size() - kRecords / kInMonthEvery);

  // Opened for reading only.
  EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
}

TEST_F(Concurrency, AFileCutToARecordBoundaryWhileReadEndsThere) {
  const RunResult r = RunWithBoardAtWork(
      [&](int) { fs::resize_file(path, 258u * (kRecords / 2 + 1)); }, [](pid_t) {});
  EXPECT_EQ(r.status, 0) << r.standardOutput;
  const std::vector<std::string> names = BulletinNames(dir.Read("ZORBELIN.MON"));
  // Whatever had been read before the cut, in order, and never a user past it.
  ASSERT_GE(names.size(), 1u);
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(names[i], "U" + std::to_string((i + 1) * kInMonthEvery) + " A");
}

}  // namespace
}  // namespace zorbelin::testing
