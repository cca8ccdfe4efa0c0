// No file the run reads can make it wait: a FIFO, a device or a directory found under a name
// when it is opened is never read, whenever it was put there. First the host's open on each
// kind of entry, then the real binary while another process keeps swapping a FIFO and a
// regular file under the name it reads. Every run ends (the run helper's minute is only a
// detector of a hang), with one of the outcomes the manual gives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "board_file_builder.h"
#include "dosutil/platform-posix.h"
#include "terminal_run.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

namespace fs = std::filesystem;

struct EntryCase {
  const char* name;
  std::function<void(const fs::path& entry)> make;
  DosError code;
};

const EntryCase kEntryCases[] = {
    {"RegularFile", [](const fs::path& e) { std::ofstream(e) << "text"; }, kNoError},
    {"FifoWithoutWriter", [](const fs::path& e) { ASSERT_EQ(mkfifo(e.c_str(), 0644), 0); },
     kFileNotFound},
    {"CharacterDeviceThroughALink", [](const fs::path& e) { fs::create_symlink("/dev/zero", e); },
     kFileNotFound},
    {"Socket",
     [](const fs::path& e) {
       const int s = socket(AF_UNIX, SOCK_STREAM, 0);
       sockaddr_un a{};
       a.sun_family = AF_UNIX;
       ASSERT_LT(e.string().size(), sizeof a.sun_path);
       std::strcpy(a.sun_path, e.c_str());
       ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
       close(s);
     },
     kFileNotFound},
    {"Directory", [](const fs::path& e) { fs::create_directory(e); }, kAccessDenied},
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class OpenForReading : public ::testing::TestWithParam<EntryCase> {};

TEST_P(OpenForReading, OnlyARegularFileIsOpenedAndNoneIsWaitedFor) {
  ScratchDirectory dir;
  const fs::path entry = dir.Path() / "USERFILE.DAT";
  GetParam().make(entry);
  if (HasFatalFailure()) return;
  PosixPlatform host(PosixHostOptions{.console = false});
  FileHandle handle = kNoFile;
  ASSERT_EQ(host.OpenRead(entry.c_str(), kOpenReadDenyNone, handle), GetParam().code);
  if (GetParam().code != kNoError) return;
  // The file is read with the usual blocking reads once it is known to be one.
  EXPECT_EQ(fcntl(handle, F_GETFL) & O_NONBLOCK, 0);
  unsigned char bytes[8];
  std::size_t got = 0;
  EXPECT_EQ(host.ReadAt(handle, 0, bytes, sizeof bytes, got), kNoError);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(host.Close(handle), kNoError);
}

INSTANTIATE_TEST_SUITE_P(Entries, OpenForReading, ::testing::ValuesIn(kEntryCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Another process puts a FIFO and a regular file under one name in turn, by rename, until it
// is stopped.
class Swapper {
 public:
  Swapper(const fs::path& dir, const std::string& name, const std::string& content)
      : target((dir / name).string()),
        fifo((dir / ".swap-fifo").string()),
        file((dir / ".swap-file").string()),
        bytes(content) {
    pid = fork();
    if (pid != 0) return;
    for (;;) {
      unlink(fifo.c_str());
      if (mkfifo(fifo.c_str(), 0644) == 0) rename(fifo.c_str(), target.c_str());
      const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        (void)!write(fd, bytes.data(), bytes.size());
        close(fd);
        rename(file.c_str(), target.c_str());
      }
    }
  }
  ~Swapper() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  Swapper(const Swapper&) = delete;
  Swapper& operator=(const Swapper&) = delete;
  [[nodiscard]] bool Started() const { return pid > 0; }

 private:
  std::string target, fifo, file, bytes;
  pid_t pid = -1;
};

struct RaceCase {
  const char* name;
  // The name swapped, relative to the board's directory, and what its regular file holds.
  std::string swapped;
  std::string content;
  // The other files of the board.
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> args;
  // The failure report of a FIFO found at the open (besides status 0).
  std::string openFailure;
};

const std::string kUserFile = ToString(UserFile({{"Ann", Day(8, 3, 1970)}}));

const RaceCase kRaceCases[] = {
    {"UserDatabase", "USERFILE.DAT", kUserFile, {}, {}, "Runtime error 002 at 0003:0010.\r\n"},
    {"SettingsFile",
     "ZORBELIN.DAT",
     "Birthdays\r\n",
     {{"USERFILE.DAT", kUserFile}},
     {},
     "Runtime error 002 at 0002:0010.\r\n"},
    {"WwivConfiguration",
     "bbs/config.json",
     "{\"config\":{\"userreclen\":1024}}",
     {{"bbs/data/user.lst", ToString(WwivList({{"ANN", "", 0, 3, 8, 1970}}))}},
     {"--users", "wwiv:bbs/data/user.lst"},
     "Runtime error 002 at 0009:0070.\r\n"},
    {"SynchronetSettings",
     "sbbs/ctrl/main.ini",
     "date_fmt=0\n",
     {{"sbbs/data/user/user.tab", ToString(SbbsTab({{"Ann", "", "19700308", 0, ""}}))}},
     {"--users", "synchronet:sbbs/data/user/user.tab"},
     "Runtime error 002 at 0006:0070.\r\n"},
};

void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }

class FifoSwappedIn : public ::testing::TestWithParam<RaceCase> {};

TEST_P(FifoSwappedIn, EveryRunEndsWithADocumentedOutcome) {
  constexpr int kRuns = 25;
  const RaceCase& c = GetParam();
  ScratchDirectory dir;
  for (const auto& [name, bytes] : c.files) {
    fs::create_directories((dir.Path() / name).parent_path());
    dir.Write(name, bytes);
  }
  fs::create_directories((dir.Path() / c.swapped).parent_path());
  const Swapper swapper(dir.Path() / fs::path(c.swapped).parent_path(),
                        fs::path(c.swapped).filename().string(), c.content);
  ASSERT_TRUE(swapper.Started());
  RunOptions o;
  o.args = c.args;
  std::set<std::string> outcomes;
  for (int run = 0; run < kRuns; ++run) {
    const RunResult r = RunZorbelin(dir.Path(), o);
    if (r.status == 0) {
      EXPECT_EQ(r.standardOutput, "") << run;
      outcomes.insert("0");
    } else {
      EXPECT_EQ(r.status, 2) << run << ": " << r.standardOutput;
      EXPECT_EQ(r.standardOutput, c.openFailure) << run;
      outcomes.insert(r.standardOutput);
    }
  }
  std::string seen;
  for (const std::string& s : outcomes) seen += (seen.empty() ? "" : " | ") + s;
  RecordProperty("outcomes", seen);
}

INSTANTIATE_TEST_SUITE_P(Names, FifoSwappedIn, ::testing::ValuesIn(kRaceCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zorbelin::testing
