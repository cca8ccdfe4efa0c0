// The console as a log: where standard error is no terminal (a file, a pipe, the journal's
// socket) its lines end in LF alone and carry no bell; where JOURNAL_STREAM names standard
// error, each line starts with the journal's priority (sd-daemon(3)): <3> for the failure line
// and the failure report on the same stream, <6> for every other line. First the host's
// writing itself, on a socket like the journal's, then the real binary on a pipe.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "dosutil/platform-posix.h"
#include "terminal_run.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

std::string StreamName(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return "";
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

std::string DrainSocket(int fd) {
  std::string bytes;
  char buf[4096];
  for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0;)
    bytes.append(buf, static_cast<std::size_t>(n));
  return bytes;
}

// What a host writes on its console and report, both on the write end of sv, for a run's
// worth of writes: lines split across writes, a blank line, a bell, a lone CR, then the
// failure line after a line left open, and the report.
std::string HostWrites(const char* journalStream, bool namesTheSocket) {
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return "socketpair failed";
  const std::string name = StreamName(sv[1]);
  // The host handles signals as a run does; the test process keeps its own.
  constexpr int kSignals[] = {SIGINT, SIGPIPE, SIGXFSZ, SIGHUP};
  struct sigaction saved[std::size(kSignals)];
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], nullptr, &saved[i]);
  {
    PosixHostOptions o;
    o.standardError = sv[1];
    o.standardOutput = sv[1];
    o.terminal = nullptr;
    o.journalStream = namesTheSocket ? name.c_str() : journalStream;
    PosixPlatform host(o);
    const auto say = [&](const std::string& text, bool error = false) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
      EXPECT_EQ(error ? host.ConsoleWriteError(bytes, text.size())
                      : host.ConsoleWrite(bytes, text.size()),
                kNoError);
    };
    EXPECT_EQ(host.ConsoleClear(), kNoError);
    say("A\r");
    say("\nB\r\n\r\n");
    say("\aC\r\a\n");
    say("D\rE\r\n");
    say("open");
    say("Cannot open X: file not found.\r\n", true);
    host.ConsoleClose();
    const std::string report = "Runtime error 002 at 0003:0010.\r\n";
    host.StandardOutputWrite(report.data(), report.size());
  }
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &saved[i], nullptr);
  ::close(sv[1]);
  const std::string got = DrainSocket(sv[0]);
  ::close(sv[0]);
  return got;
}

TEST(ConsoleLog, LinesEndInLfAndCarryTheJournalsPriorityOnlyOnItsStream) {
  const std::string plain =
      "A\nB\n\nC\nD\rE\nopen\nCannot open X: file not found.\n"
      "Runtime error 002 at 0003:0010.\r\n";
  const struct {
    const char* what;
    const char* journalStream;
    bool namesTheSocket;
    std::string expected;
  } cases[] = {
      {"JOURNAL_STREAM names the console", nullptr, true,
       "<6>A\n<6>B\n<6>\n<6>C\n<6>D\rE\n<6>open\n<3>Cannot open X: file not found.\n"
       "<3>Runtime error 002 at 0003:0010.\n"},
      {"no JOURNAL_STREAM", nullptr, false, plain},
      {"another stream", "1:2", false, plain},
      {"no inode", "12:", false, plain},
      {"no device", ":12", false, plain},
      {"more after the inode", "12:34 ", false, plain},
      {"not numbers", "journal", false, plain},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HostWrites(c.journalStream, c.namesTheSocket), c.expected) << c.what;
  }
}

// The real binary, its standard error a pipe that JOURNAL_STREAM names (as systemd names the
// journal's socket); with standard output on the same stream, as under a unit, or apart.
TEST(ConsoleLog, TheRunsFailureIsAnErrorInTheJournalAndTheRestInfo) {
  ScratchDirectory dir;
  dir.Write("ZORBELIN.WEK", "yesterday's");
  const std::string named =
      "JOURNAL_STREAM=$(stat -L -c %d:%i /dev/stderr) && export JOURNAL_STREAM && ";
  for (const bool sameStream : {true, false}) {
    SCOPED_TRACE(sameStream ? "standard output on the journal too" : "standard output apart");
    RunOptions o;
    o.terminal = false;
    o.args = {"--users", "userfile:NOPE.DAT"};
    o.wrapper = {"sh", "-c",
                 named + (sameStream ? "exec \"$0\" \"$@\" 1>&2" : "exec \"$0\" \"$@\"")};
    const RunResult r = RunZorbelin(dir.Path(), o);
    EXPECT_EQ(r.status, 2);
    const std::string end =
        "<6>\n<6>User data file missing! NOPE.DAT\n<6>\n<3>Cannot open NOPE.DAT: file not found.\n";
    const std::string report = "Runtime error 002 at 0003:0010.";
    if (sameStream) {
      EXPECT_TRUE(r.standardError.ends_with(end + "<3>" + report + "\n")) << r.standardError;
      EXPECT_EQ(r.standardOutput, "");
    } else {
      EXPECT_TRUE(r.standardError.ends_with(end)) << r.standardError;
      EXPECT_EQ(r.standardOutput, report + "\r\n");
    }
    EXPECT_TRUE(r.standardError.starts_with("<6>ZORBELIN, version ")) << r.standardError;
    // Every line has its priority, and only the failure's are errors.
    int errors = 0;
    for (std::size_t at = 0; at < r.standardError.size();) {
      const std::size_t next = r.standardError.find('\n', at);
      ASSERT_NE(next, std::string::npos) << "the last line ends in LF";
      const std::string line = r.standardError.substr(at, next - at);
      EXPECT_TRUE(line.starts_with("<6>") || line.starts_with("<3>")) << line;
      errors += line.starts_with("<3>");
      at = next + 1;
    }
    EXPECT_EQ(errors, sameStream ? 2 : 1);
    EXPECT_EQ(r.standardError.find_first_of("\r\a"), std::string::npos);
    EXPECT_EQ(dir.Read("ZORBELIN.WEK"), "yesterday's");
  }
}

}  // namespace
}  // namespace zorbelin::testing
