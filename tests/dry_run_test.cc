// zorbelin --dry-run: tonight's run, writing nothing. Each case runs the real binary twice on
// two copies of one board, once as the run and once dry: the dry run's standard output is what
// zorbelin-users show prints of the run's bulletins, its console the run's with "would be", its
// failures the run's (status, report, plain-words line), and its copy is left as it was, to the
// directory's own times.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "sample_board.h"
#include "terminal_run.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

namespace fs = std::filesystem;

// Every entry under dir, the directory itself included: its name, kind, mode, size, times and,
// for a file, its bytes.
std::string Snapshot(const fs::path& dir) {
  std::vector<std::string> entries;
  const auto add = [&](const fs::path& p) {
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0) return;
    std::string e = fs::relative(p, dir).string() + " " + std::to_string(st.st_mode) + " " +
                    std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                    std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ctim.tv_sec) +
                    "." + std::to_string(st.st_ctim.tv_nsec) + " " + std::to_string(st.st_nlink);
    if (S_ISREG(st.st_mode)) {
      std::ifstream in(p, std::ios::binary);
      e += " " + std::string(std::istreambuf_iterator<char>(in), {});
    }
    entries.push_back(e);
  };
  add(dir);
  for (const fs::directory_entry& d : fs::recursive_directory_iterator(dir)) add(d.path());
  std::sort(entries.begin(), entries.end());
  std::string all;
  for (const std::string& e : entries) all += e + "\n";
  return all;
}

RunResult Zorbelin(const fs::path& dir, std::vector<std::string> args,
                   bool outputToTerminal = false) {
  RunOptions o;
  o.now = "1990-07-15 12:00:00";
  o.args = std::move(args);
  o.standardOutputToTerminal = outputToTerminal;
  o.environment = {"LC_ALL=C.UTF-8"};
  return RunZorbelin(dir, o);
}

// zorbelin-users show of the files, redirected or on a terminal.
std::string Show(const fs::path& dir, const std::vector<std::string>& files, bool terminal) {
  RunOptions o;
  o.program = ZORBELIN_USERS_BINARY;
  o.terminal = terminal;
  o.standardOutputToTerminal = terminal;
  o.environment = {"LC_ALL=C.UTF-8"};
  o.args = {"show"};
  o.args.insert(o.args.end(), files.begin(), files.end());
  const RunResult r = RunZorbelin(dir, o);
  EXPECT_EQ(r.status, 0) << r.standardError;
  return terminal ? r.console : r.standardOutput;
}

// The console of a run as the dry run's shows it.
std::string AsDry(std::string console) {
  const std::string banner = "free to use and to share.\r\n\r\n";
  const std::size_t at = console.find(banner);
  EXPECT_NE(at, std::string::npos) << console;
  if (at != std::string::npos)
    console.insert(at + banner.size(),
                   "Dry run: no file is written; the bulletins go to standard output.\r\n");
  for (const char* which : {"This month's birthdays", "This week's birthdays"}) {
    const std::size_t w = console.find(std::string(which) + " written to ");
    if (w != std::string::npos) console.insert(w + std::string(which).size(), " would be");
  }
  return console;
}

// The line of the failure report on standard output, the last one.
std::string Report(const std::string& out) {
  const std::size_t at = out.rfind("Runtime error ");
  return at == std::string::npos ? "" : out.substr(at);
}

// The sample board, on a plain day, on 29 February and in the week across New Year; the
// bulletins on a pipe and on a terminal.
TEST(DryRun, ShowsTheRunsBulletinsAndWritesNothing) {
  for (const char* day : {"2024-02-29", "2024-12-30", "2025-03-08"}) {
    SCOPED_TRACE(day);
    ScratchDirectory real, dry, dryOnTerminal;
    for (const ScratchDirectory* d : {&real, &dry, &dryOnTerminal})
      ASSERT_TRUE(PutSampleBoard(d->Path()));
    const RunResult r = Zorbelin(real.Path(), {"--date", day});
    ASSERT_EQ(r.status, 0) << r.console;

    const std::string before = Snapshot(dry.Path());
    const RunResult d = Zorbelin(dry.Path(), {"--dry-run", "--date", day});
    EXPECT_EQ(d.status, 0) << d.console;
    EXPECT_EQ(Snapshot(dry.Path()), before);
    EXPECT_EQ(d.standardOutput, Show(real.Path(), {"ZORBELIN.MON", "ZORBELIN.WEK"}, false));
    EXPECT_EQ(d.console, AsDry(r.console));

    // On a terminal the console's lines and the bulletins share the screen, in order.
    const RunResult t = Zorbelin(dryOnTerminal.Path(), {"--dry-run", "--date", day}, true);
    EXPECT_EQ(t.status, 0) << t.console;
    const std::string month = Show(real.Path(), {"ZORBELIN.MON"}, true);
    const std::string week = Show(real.Path(), {"ZORBELIN.WEK"}, true);
    const std::size_t m = t.console.find(month);
    const std::size_t w = t.console.find(week);
    ASSERT_NE(m, std::string::npos) << t.console;
    ASSERT_NE(w, std::string::npos) << t.console;
    EXPECT_LT(m, t.console.find("This month's birthdays would be written to ZORBELIN.MON"));
    EXPECT_LT(t.console.find("This month's birthdays would be written to"), w);
    EXPECT_LT(w, t.console.find("This week's birthdays would be written to ZORBELIN.WEK"));
  }
}

// A name of escape codes: raw on a pipe, as a file holds it; on a terminal its controls as ?,
// as show shows them there.
TEST(DryRun, ControlsInANameAreShownAsShowShowsThem) {
  for (const bool terminal : {false, true}) {
    ScratchDirectory real, dry;
    for (const ScratchDirectory* d : {&real, &dry})
      d->Write(
          "USERFILE.DAT",
          ToString(UserFile({{"Ann\x1B]0;owned\x07", Day(8, 3, 1970)}, {"Bob", Day(9, 3, 1970)}})));
    ASSERT_EQ(Zorbelin(real.Path(), {"--date", "2024-03-08"}).status, 0);
    const RunResult d = Zorbelin(dry.Path(), {"--dry-run", "--date", "2024-03-08"}, terminal);
    EXPECT_EQ(d.status, 0);
    for (const char* bulletin : {"ZORBELIN.MON", "ZORBELIN.WEK"}) {
      const std::string shown = Show(real.Path(), {bulletin}, terminal);
      EXPECT_NE((terminal ? d.console : d.standardOutput).find(shown), std::string::npos)
          << (terminal ? d.console : d.standardOutput);
      EXPECT_EQ(shown.find('\x1B') == std::string::npos, terminal);
    }
    EXPECT_FALSE(fs::exists(dry.Path() / "ZORBELIN.MON"));
  }
}

// Each failure the run meets before or while it writes, met by the dry run with the same status,
// report and plain-words line, its copy left as it was.
TEST(DryRun, FailsWhereTheRunFails) {
  struct Case {
    const char* name;
    std::function<void(const ScratchDirectory&)> setUp;
    std::vector<std::string> args;
    int status;  // the run's
  };
  const std::string users = ToString(UserFile({{"Ann Archer", Day(8, 3, 1970)}}));
  const Case cases[] = {
      {"the week bulletin's name is a directory",
       [&](const ScratchDirectory& d) {
         d.Write("USERFILE.DAT", users);
         fs::create_directory(d.Path() / "ZORBELIN.WEK");
       },
       {},
       5},
      {"the month bulletin's name is the user database",
       [&](const ScratchDirectory& d) {
         d.Write("USERFILE.DAT", users);
         d.Write("ZORBELIN.DAT", "\r\n\r\nUSERFILE.DAT\r\n");
       },
       {},
       5},
      {"a hard link to the settings file",
       [&](const ScratchDirectory& d) {
         d.Write("USERFILE.DAT", users);
         d.Write("ZORBELIN.DAT", "OAK HILL\r\nZORBELIN.WEK\r\nZORBELIN.MON\r\n");
         fs::create_hard_link(d.Path() / "ZORBELIN.DAT", d.Path() / "ZORBELIN.MON");
       },
       {},
       5},
      {"a bulletin in a directory that is missing",
       [&](const ScratchDirectory& d) {
         d.Write("USERFILE.DAT", users);
         d.Write("ZORBELIN.DAT", "\r\nnone/ZORBELIN.WEK\r\n");
       },
       {},
       3},
      {"a settings line too long",
       [&](const ScratchDirectory& d) {
         d.Write("USERFILE.DAT", users);
         d.Write("ZORBELIN.DAT", "\r\n" + std::string(40, 'W') + "\r\n");
       },
       {},
       13},
      {"a database named that is missing",
       [&](const ScratchDirectory&) {},
       {"--users", "synchronet:data/user/user.tab"},
       3},
      {"a database not of its format",
       [&](const ScratchDirectory& d) { d.Write("user.lst", "short"); },
       {"--users", "wwiv:user.lst"},
       11},
      // Refused by the kernel to a user, written by root.
      {"a directory the run may not write",
       [&](const ScratchDirectory& d) {
         d.Write("USERFILE.DAT", users);
         d.Write("ZORBELIN.DAT", "\r\nro/ZORBELIN.WEK\r\nro/ZORBELIN.MON\r\n");
         fs::create_directory(d.Path() / "ro");
         fs::permissions(d.Path() / "ro", fs::perms(0555));
       },
       {},
       geteuid() == 0 ? 0 : 5},
      {"no board in the directory", [&](const ScratchDirectory&) {}, {"--board", "."}, 18},
      {"no USERFILE.DAT (an orderly end)", [&](const ScratchDirectory&) {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory real, dry;
    c.setUp(real);
    c.setUp(dry);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--date", "2024-03-08"});
    const RunResult r = Zorbelin(real.Path(), args);
    EXPECT_EQ(r.status, c.status) << r.console;
    const std::string before = Snapshot(dry.Path());
    args.insert(args.begin(), "--dry-run");
    const RunResult d = Zorbelin(dry.Path(), args);
    EXPECT_EQ(d.status, r.status);
    EXPECT_EQ(Report(d.standardOutput), Report(r.standardOutput));
    EXPECT_EQ(d.console, AsDry(r.console));
    EXPECT_EQ(Snapshot(dry.Path()), before);
    for (const ScratchDirectory* copy : {&real, &dry})
      if (fs::exists(copy->Path() / "ro")) fs::permissions(copy->Path() / "ro", fs::perms(0755));
  }
}

// Standard output that cannot be written ends the dry run at the bulletin's address, with the
// host's code and a line that names standard output.
TEST(DryRun, AStandardOutputThatCannotBeWrittenIsItsFailure) {
  ScratchDirectory d;
  d.Write("USERFILE.DAT", ToString(UserFile({{"Ann Archer", Day(8, 3, 1970)}})));
  const std::string before = Snapshot(d.Path());
  RunOptions o;
  o.args = {"--dry-run", "--date", "2024-03-08"};
  o.wrapper = {"sh", "-c", "exec \"$@\" >/dev/full", "sh"};
  const RunResult r = RunZorbelin(d.Path(), o);
  EXPECT_EQ(r.status, 101);
  EXPECT_NE(r.console.find("Cannot write standard output: the disk is full.\r\n"),
            std::string::npos)
      << r.console;
  EXPECT_EQ(r.console.find("This month's birthdays"), std::string::npos);
  EXPECT_EQ(Snapshot(d.Path()), before);
}

}  // namespace
}  // namespace zorbelin::testing
