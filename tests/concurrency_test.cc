// The board keeps working while Zorbelin reads its user database: records are rewritten in
// place and new users are appended, or the file is cut back. Zorbelin never fails or waits
// for it, never writes the file, and lists each record in a state it really had.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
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
    dir_.Write("USERFILE.DAT", file);
    path_ = dir_.Path() / "USERFILE.DAT";
  }
  // Waits until the process has the user database open; openFlags gets the open's flags.
  bool WaitUntilReading(pid_t pid, int* openFlags = nullptr) {
    const std::string proc = "/proc/" + std::to_string(pid);
    for (int i = 0; i < 20000; ++i) {
      std::error_code ec;
      for (const auto& fd : fs::directory_iterator(proc + "/fd", ec)) {
        if (fs::read_symlink(fd.path(), ec) != path_) continue;
        std::ifstream info(proc + "/fdinfo/" + fd.path().filename().string());
        for (std::string key; info >> key;) {
          if (key == "flags:" && openFlags != nullptr) info >> std::oct >> *openFlags;
        }
        return true;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return false;
  }
  static bool Gone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string s;
    std::getline(stat, s);
    return s.empty() || s.find(") Z") != std::string::npos;
  }

  ScratchDirectory dir_;
  fs::path path_;
};

TEST_F(Concurrency, RecordsRewrittenAndAppendedWhileRead) {
  std::atomic<int> appended{0}, rewrites{0};
  std::atomic<bool> sawReading{false};
  std::atomic<int> flags{-1};
  RunOptions o;
  o.whileRunning = [&](pid_t pid, int) {
    int f = -1;
    sawReading = WaitUntilReading(pid, &f);
    flags = f;
    const int fd = ::open(path_.c_str(), O_WRONLY);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(1, kRecords / kInMonthEvery);
    while (!Gone(pid)) {
      // The board rewrites a record in place: one byte of the name, A or B.
      const int k = pick(random) * kInMonthEvery;
      const std::size_t last =
          258u * static_cast<std::size_t>(k) + 5 + ("U" + std::to_string(k) + " A").size() - 1;
      const char state = (rewrites++ % 2) ? 'A' : 'B';
      EXPECT_EQ(pwrite(fd, &state, 1, static_cast<off_t>(last)), 1);
      // And a new user signs up.
      if (rewrites % 8 == 0 && appended < 400) {
        const Bytes r =
            UserRecordBytes({"New " + std::to_string(appended.load()), Day(21, 3, 1970)});
        const int a = ::open(path_.c_str(), O_WRONLY | O_APPEND);
        EXPECT_EQ(::write(a, r.data(), r.size()), 258);
        ::close(a);
        ++appended;
      }
    }
    ::close(fd);
  };
  const RunResult r = RunZorbelin(dir_.Path(), o);
  ASSERT_EQ(r.status, 0) << r.standardOutput;
  EXPECT_TRUE(sawReading);

  // Every original in-window user once, in file order, as A or B; then a prefix of the new ones.
  const std::vector<std::string> names = BulletinNames(dir_.Read("ZORBELIN.MON"));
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
  RunOptions o;
  o.whileRunning = [&](pid_t pid, int) {
    EXPECT_TRUE(WaitUntilReading(pid));
    fs::resize_file(path_, 258u * (kRecords / 2 + 1));
  };
  const RunResult r = RunZorbelin(dir_.Path(), o);
  EXPECT_EQ(r.status, 0) << r.standardOutput;
  const std::vector<std::string> names = BulletinNames(dir_.Read("ZORBELIN.MON"));
  // Whatever had been read before the cut, in order, and never a user past it.
  ASSERT_GE(names.size(), 1u);
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(names[i], "U" + std::to_string((i + 1) * kInMonthEvery) + " A");
}

}  // namespace
}  // namespace zorbelin::testing
