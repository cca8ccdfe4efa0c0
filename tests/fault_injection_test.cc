// Every system call the run makes, failed in turn with strace's fault injection: once alone,
// and once with every later call of that kind failing too.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "terminal_run.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

namespace fs = std::filesystem;

const std::string kYesterday = "the bulletin of yesterday";

struct Call {
  std::string name;   // the system call
  int ordinal = 0;    // which call of that name, from 1, over the whole trace
  std::string label;  // what it does, e.g. "read USERFILE.DAT"
  std::string line;
};

// The errno each kind of call is failed with, and the DOS code the stop must report for it.
struct Injection {
  const char* error;
  int code;
};
const std::map<std::string, Injection> kInjections = {
    {"openat", {"EACCES", 5}},       {"read", {"EIO", 161}},       {"write", {"ENOSPC", 101}},
    {"close", {"EIO", 162}},         {"fsync", {"EIO", 160}},      {"renameat", {"EROFS", 150}},
    {"linkat", {"EROFS", 150}},      {"newfstatat", {"EIO", 162}}, {"fcntl", {"EMFILE", 4}},
    {"fchown", {"EPERM", 5}},        {"fchmod", {"EPERM", 5}},     {"flistxattr", {"EIO", 162}},
    {"fgetxattr", {"EIO", 162}},     {"fsetxattr", {"EPERM", 5}},  {"fremovexattr", {"EPERM", 5}},
    {"fallocate", {"ENOSPC", 101}},  {"lseek", {"EIO", 160}},      {"ftruncate", {"EIO", 160}},
    {"fstatfs", {"EIO", 162}},       {"readlinkat", {"EIO", 162}}, {"getpid", {"EPERM", 0}},
    {"rt_sigaction", {"EINVAL", 0}},
};

// Calls whose failure the run meets without a stop: the carrying over of a file's owner,
// mode and attributes (the bulletin is then written in place), the temporary name's seed,
// the signal handlers, and closing what was only looked at.
bool Absorbed(const std::string& name) {
  return name == "fchown" || name == "fchmod" || name.find("xattr") != std::string::npos ||
         name == "getpid" || name == "rt_sigaction";
}

// The bundled sample board, with bulletins of yesterday under names of its own. Linked, the
// week bulletin is a symbolic link into a directory, its target with an extended attribute,
// and the month bulletin has a second hard link, so that it is written in place: the run then
// also reads links, carries attributes over, reserves space and cuts a file to length.
class FaultInjection : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      fs::create_directory(dir_.Path() / "pub");
      dir_.Write("pub/week.txt", kYesterday);
      fs::create_symlink("pub/week.txt", dir_.Path() / "W.TXT");
      const std::string board = "oak hill";
      ASSERT_EQ(setxattr((dir_.Path() / "pub/week.txt").c_str(), "user.board", board.data(),
                         board.size(), 0),
                0);
      dir_.Write("M.TXT", kYesterday);
      fs::create_hard_link(dir_.Path() / "M.TXT", dir_.Path() / "M.LNK");
    }
    RunOptions make;
    make.program = ZORBELIN_USERS_BINARY;
    make.terminal = false;
    make.args = {"make", SAMPLE_BOARD_DIR "/users.csv", "USERFILE.DAT"};
    ASSERT_EQ(RunZorbelin(dir_.Path(), make).status, 0);
    dir_.Write("ZORBELIN.DAT", "THE SAMPLE BOARD\r\nW.TXT\r\nM.TXT\r\n");
    Yesterday();
  }
  void Yesterday() {
    dir_.Write("W.TXT", kYesterday);
    dir_.Write("M.TXT", kYesterday);
  }
  RunResult Run(std::vector<std::string> strace) {
    RunOptions o;
    // No libfaketime: it makes calls of its own, more or fewer under load, which would move
    // the count strace injects by. The clean run on the same day gives today's bulletins.
    o.pinDate = false;
    // The console on a pipe: a terminal may take a write in parts under load, which would
    // change how many calls a run makes.
    o.terminal = false;
    o.wrapper = {"strace"};
    o.wrapper.insert(o.wrapper.end(), strace.begin(), strace.end());
    o.wrapper.push_back("--");
    o.environment = {"ASAN_OPTIONS=detect_leaks=0"};  // LeakSanitizer cannot run under ptrace
    return RunZorbelin(dir_.Path(), o);
  }
  // The run's own calls: those after it installs its break handler, less the ones that are
  // no checked operation (looking for a terminal, the standard-descriptor checks). Each call
  // is labelled with the checked operation it belongs to; the calls between the start of a
  // bulletin's name walk (an O_PATH open of "." or "/") and its rename belong to its creation,
  // writing, sync, close or naming.
  std::vector<Call> Trace(const std::string& path, int& consoleFd) {
    std::ifstream in(path);
    std::map<std::string, int> counts;
    std::map<int, std::string> fds;
    std::set<int> pathFds, oldFds;   // a bulletin's directories walked, its old file
    std::set<std::string> replaced;  // bulletins for which a new file was made
    std::vector<Call> calls;
    bool ours = false;
    int bulletins = 0;
    std::string bulletin;
    const std::regex openRe(R"re(^openat\((AT_FDCWD|\d+), "([^"]*)", ([A-Z_|]+).*\) = (\d+))re");
    const std::regex fdRe(R"(^\w+\((\d+)[,)])");
    for (std::string line; std::getline(in, line);) {
      const std::string name = line.substr(0, line.find('('));
      const int ordinal = ++counts[name];
      if (line.rfind("rt_sigaction(SIGINT", 0) == 0) ours = true;
      if (!ours || !kInjections.count(name)) continue;
      std::smatch m;
      std::string label;
      if (std::regex_search(line, m, openRe)) {
        const std::string opened = m[2], flags = m[3];
        const int fd = std::stoi(m[4]);
        if (opened == "/dev/tty") {  // looking for a terminal is no failure
          consoleFd = fd;
          continue;
        }
        if (flags.find("O_PATH") != std::string::npos && m[1] == "AT_FDCWD")
          bulletin = bulletins++ == 0 ? "M.TXT" : "W.TXT";
        const bool ofBulletin = m[1] != "AT_FDCWD" || flags.find("O_PATH") != std::string::npos;
        if (ofBulletin) {
          if (flags.find("O_PATH") != std::string::npos) {
            pathFds.insert(fd);
          } else if (flags.find("O_TMPFILE") != std::string::npos) {
            replaced.insert(bulletin);
          } else {
            oldFds.insert(fd);
          }
          fds[fd] = bulletin;
          label = "create " + bulletin;
        } else {
          fds[fd] = opened;
          label = "open " + opened;
        }
      } else if (name == "openat") {
        continue;  // a failed look for a terminal
      } else if (name == "fcntl") {
        if (line.find("F_DUPFD") != std::string::npos) {
          consoleFd = std::stoi(line.substr(line.rfind('=') + 2));
          label = "console";
        } else if (line.find("F_GETFL") != std::string::npos ||
                   line.find("F_SETFL") != std::string::npos) {
          label = "create " + bulletin;
        } else {
          continue;  // descriptor checks
        }
      } else if (name == "getpid" || name == "rt_sigaction" || name == "linkat" ||
                 name == "renameat") {
        label = (name == "linkat" || name == "renameat" ? "rename " : "other ") + bulletin;
      } else if (std::regex_search(line, m, fdRe)) {
        const int fd = std::stoi(m[1]);
        // Calls on descriptors the program did not open are a sanitizer's own doing.
        if (fd != consoleFd && !fds.count(fd)) continue;
        const std::string target = fd == consoleFd ? std::string("console") : fds[fd];
        std::string verb = name;
        if (name == "fsync") {
          verb = "sync";
        } else if (name == "fallocate") {
          verb = "reserve";
        } else if (name == "ftruncate" || name == "lseek") {
          verb = "cut";
        } else if (name == "close") {
          // A directory walked through, and an old file that a new one replaces, were only
          // looked at; an old file written in place is the bulletin's own close.
          if (pathFds.count(fd) || (oldFds.count(fd) && replaced.count(target))) verb = "let go";
        } else if (name != "write" && (pathFds.count(fd) || oldFds.count(fd) || Absorbed(name))) {
          verb = "create";
        } else if (name == "newfstatat") {
          verb = "open";
        }
        label = verb + " " + target;
        if (name == "close") {
          fds.erase(fd);
          pathFds.erase(fd);
          oldFds.erase(fd);
        }
      } else {
        // Path calls: whether the settings file and the user database exist.
        const std::size_t q = line.find('"');
        label = "query " + line.substr(q + 1, line.find('"', q + 1) - q - 1);
      }
      calls.push_back({name, ordinal, label, line});
    }
    return calls;
  }

  ScratchDirectory dir_;
};

TEST_P(FaultInjection, EveryCallFailedInTurn) {
  const std::string trace = (dir_.Path() / "trace.txt").string();
  const RunResult clean = Run({"-o", trace});
  ASSERT_EQ(clean.status, 0) << clean.standardError;
  const std::string week = dir_.Read("W.TXT"), month = dir_.Read("M.TXT");
  ASSERT_TRUE(week.ends_with(box::kCredit));
  const std::string users = dir_.Read("USERFILE.DAT"), settings = dir_.Read("ZORBELIN.DAT");
  int consoleFd = -1;
  const std::vector<Call> calls = Trace(trace, consoleFd);
  fs::remove(trace);
  ASSERT_GE(calls.size(), 30u);

  std::map<std::string, std::set<std::string>> labelsOfSite;
  int stops = 0;
  for (bool later : {false, true}) {
    for (const Call& call : calls) {
      Yesterday();
      // Refused access to a new bulletin's directory is met by writing in place; a read-only
      // file system is not.
      const Injection injection = call.name == "openat" && call.label.rfind("create", 0) == 0
                                      ? Injection{"EROFS", 150}
                                      : kInjections.at(call.name);
      const std::string fault = "inject=" + call.name + ":error=" + injection.error +
                                ":when=" + std::to_string(call.ordinal) + (later ? "+" : "");
      const RunResult r = Run({"-o", "/dev/null", "-e", fault});
      const std::string what = fault + "  (" + call.line.substr(0, 90) + ")";

      // Queries that report nothing: whether a file exists; closing the console at the very
      // end; letting go of what a bulletin's creation only looked at; and what is absorbed.
      const bool query = call.label.rfind("query ", 0) == 0;
      const bool consoleClose = call.name == "close" && call.label == "close console";
      const bool absorbed = Absorbed(call.name) || call.label.rfind("let go ", 0) == 0;
      ASSERT_EQ(r.signal, 0) << what;
      if (query || consoleClose || (absorbed && !later)) {
        EXPECT_EQ(r.status, 0) << what << "\n" << r.standardOutput;
      } else if (absorbed) {
        EXPECT_TRUE(r.status == 0 || r.status == 162) << what << "\n" << r.standardOutput;
      } else {
        EXPECT_EQ(r.status, injection.code) << what << "\n" << r.standardOutput;
        const std::regex report(R"(Runtime error \d{3} at [0-9A-F]{4}:[0-9A-F]{4}\.\r\n)");
        if (!later) {
          ASSERT_TRUE(std::regex_match(r.standardOutput, report)) << what << r.standardOutput;
          char code[4];
          std::snprintf(code, sizeof code, "%03d", injection.code);
          EXPECT_EQ(r.standardOutput.substr(14, 3), code) << what;
          labelsOfSite[r.standardOutput.substr(21, 9)].insert(call.label);
          ++stops;
        } else {
          // The report itself is a write: when every later write fails, it cannot appear.
          EXPECT_TRUE(r.standardOutput.empty() || std::regex_match(r.standardOutput, report))
              << what;
        }
      }
      EXPECT_EQ(dir_.Read("USERFILE.DAT"), users) << what;
      EXPECT_EQ(dir_.Read("ZORBELIN.DAT"), settings) << what;
      const std::string w = dir_.Read("W.TXT"), m = dir_.Read("M.TXT");
      EXPECT_TRUE(w == kYesterday || w == week) << what;
      EXPECT_TRUE(m == kYesterday || m == month) << what;
      std::set<std::string> left;
      for (const auto& e : fs::directory_iterator(dir_.Path())) left.insert(e.path().filename());
      std::set<std::string> expected{"USERFILE.DAT", "ZORBELIN.DAT", "W.TXT", "M.TXT"};
      if (GetParam()) {
        expected.insert({"pub", "M.LNK"});
        std::set<std::string> inPub;
        for (const auto& e : fs::directory_iterator(dir_.Path() / "pub"))
          inPub.insert(e.path().filename());
        EXPECT_EQ(inPub, std::set<std::string>{"week.txt"}) << what;
        EXPECT_EQ(dir_.Read("M.LNK"), m) << what;
      }
      if (query && left.count("ZORBELIN.WEK")) {
        // The settings file looked missing: the bulletins went to their default names.
        expected.insert({"ZORBELIN.WEK", "ZORBELIN.MON"});
        fs::remove(dir_.Path() / "ZORBELIN.WEK");
        fs::remove(dir_.Path() / "ZORBELIN.MON");
      }
      EXPECT_EQ(left, expected) << what;
    }
  }
  // Different operations never share an address.
  for (const auto& [site, labels] : labelsOfSite)
    EXPECT_EQ(labels.size(), 1u) << site << " is shared by " << *labels.begin() << " and "
                                 << *labels.rbegin();
  EXPECT_GE(labelsOfSite.size(), 20u);
  std::printf("failed %zu calls in turn (%d stops at %zu addresses)\n", calls.size(), stops,
              labelsOfSite.size());
}

INSTANTIATE_TEST_SUITE_P(Board, FaultInjection, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? std::string("Linked") : std::string("Plain");
                         });

}  // namespace
}  // namespace zorbelin::testing
