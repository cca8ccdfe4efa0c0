// How the real binary replaces bulletins, and how it meets real faults: full and read-only
// file systems, file size and descriptor limits, access denied to root, a terminal that goes
// away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>

#include "mount_namespace.h"
#include "terminal_run.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

namespace fs = std::filesystem;

// The shell command of the small file system test pastes this text into a single-quoted printf
// format, so it must hold no quote, percent sign or backslash.
const std::string kYesterday = "the bulletin of yesterday";

class Replacement : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<TestUser> testUsers;
    for (int i = 0; i < 2000; ++i)
      testUsers.push_back({"User " + std::to_string(i), Day(20, 3, 1970)});
    testUsers.push_back({"Ann", Day(8, 3, 1970)});
    users = ToString(UserFile(testUsers));
    dir.Write("USERFILE.DAT", users);
  }
  void Settings(const std::string& week, const std::string& month) {
    dir.Write("ZORBELIN.DAT", "\r\n" + week + "\r\n" + month + "\r\n");
  }
  // No file of the directory but the expected ones: no temporary file left behind.
  void ExpectOnly(const fs::path& where, std::set<std::string> names) {
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(where)) found.insert(e.path().filename().string());
    EXPECT_EQ(found, names);
  }
  static bool IsMonthBulletin(const std::string& bytes) {
    return bytes.size() == 79u * (4 + 500) + box::kCredit.size() && bytes.ends_with(box::kCredit);
  }
  static bool Root() { return geteuid() == 0; }
  // Empty when a test may mount file systems in a mount namespace of its own, otherwise why
  // not: the probe that failed, in its own words (in a chroot, say, unshare -m fails for root).
  static std::string WhyNoMount() { return zorbelin::testing::WhyNoMountNamespace(); }

  ScratchDirectory dir;
  std::string users;
};

TEST_F(Replacement, ExistingPermissionsCarryOverAndNewOnesFollowTheUmask) {
  dir.Write("ZORBELIN.MON", kYesterday);
  fs::permissions(dir.Path() / "ZORBELIN.MON", static_cast<fs::perms>(0604));
  ASSERT_EQ(RunZorbelin(dir.Path()).status, 0);
  EXPECT_TRUE(IsMonthBulletin(dir.Read("ZORBELIN.MON")));
  EXPECT_EQ(static_cast<int>(fs::status(dir.Path() / "ZORBELIN.MON").permissions()), 0604);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(static_cast<mode_t>(fs::status(dir.Path() / "ZORBELIN.WEK").permissions()),
            0666 & ~mask);
  ExpectOnly(dir.Path(), {"USERFILE.DAT", "ZORBELIN.MON", "ZORBELIN.WEK"});
}

// The new file is made with the old one's mode where that shows no one more than the old file
// did: whatever the umask takes from it, the bulletin ends with the old mode, and so does one
// whose group may do more than everyone (made 0600, given its mode afterwards).
TEST_F(Replacement, TheOldModeIsKeptUnderEveryUmask) {
  for (const int mode : {0644, 0666, 0604, 0600, 0444, 0640, 0660, 0755}) {
    for (const char* mask : {"022", "077", "0", "777"}) {
      dir.Write("ZORBELIN.MON", kYesterday);
      fs::permissions(dir.Path() / "ZORBELIN.MON", static_cast<fs::perms>(mode));
      RunOptions o;
      o.wrapper = {"sh", "-c", std::string("umask ") + mask + " && exec \"$0\" \"$@\""};
      ASSERT_EQ(RunZorbelin(dir.Path(), o).status, 0) << mode << " " << mask;
      EXPECT_TRUE(IsMonthBulletin(dir.Read("ZORBELIN.MON")));
      EXPECT_EQ(static_cast<int>(fs::status(dir.Path() / "ZORBELIN.MON").permissions()), mode)
          << std::oct << mode << " under umask " << mask;
      fs::remove(dir.Path() / "ZORBELIN.WEK");
    }
  }
}

TEST_F(Replacement, ASymbolicLinkKeepsPointingAtTheReplacedTarget) {
  fs::create_directory(dir.Path() / "pub");
  dir.Write("pub/month.txt", kYesterday);
  fs::create_symlink("pub/month.txt", dir.Path() / "ZORBELIN.MON");
  fs::create_symlink("pub/week.txt", dir.Path() / "ZORBELIN.WEK");  // dangling
  ASSERT_EQ(RunZorbelin(dir.Path()).status, 0);
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "ZORBELIN.MON"));
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "ZORBELIN.WEK"));
  EXPECT_TRUE(IsMonthBulletin(dir.Read("pub/month.txt")));
  EXPECT_EQ(dir.Read("pub/week.txt").size(), 79u * 5 + box::kCredit.size());
  ExpectOnly(dir.Path() / "pub", {"month.txt", "week.txt"});
}

TEST_F(Replacement, DevicesAndFifosAreWrittenInPlace) {
  ASSERT_EQ(mkfifo((dir.Path() / "WEEK.FIFO").c_str(), 0644), 0);
  Settings("WEEK.FIFO", "/dev/null");
  // The FIFO has its reader before the run starts (a FIFO without one fails at once), and a
  // writer of the test's own keeps it from reading as ended before the run writes.
  const std::string fifo = (dir.Path() / "WEEK.FIFO").string();
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int holder = ::open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(holder, 0);
  const RunResult r = RunZorbelin(dir.Path());
  ::close(holder);
  ASSERT_EQ(fcntl(reader, F_SETFL, 0), 0);
  std::string received;
  char buf[4096];
  for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;)
    received.append(buf, static_cast<std::size_t>(n));
  ::close(reader);
  EXPECT_EQ(r.status, 0) << r.standardOutput;
  EXPECT_EQ(received.size(), 79u * 5 + box::kCredit.size());
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_fifo(dir.Path() / "WEEK.FIFO"));
}

TEST_F(Replacement, EqualNamesEndWithTheWeekBulletin) {
  Settings("SAME.TXT", "SAME.TXT");
  ASSERT_EQ(RunZorbelin(dir.Path()).status, 0);
  EXPECT_EQ(dir.Read("SAME.TXT").substr(79, 79), box::kWeekTitle);
  ExpectOnly(dir.Path(), {"USERFILE.DAT", "ZORBELIN.DAT", "SAME.TXT"});
}

TEST_F(Replacement, AFileSizeLimitStopsWithDiskFullAndKeepsYesterdaysBulletin) {
  dir.Write("ZORBELIN.MON", kYesterday);
  RunOptions o;
  o.wrapper = {"prlimit", "--fsize=5000", "--"};
  const RunResult r = RunZorbelin(dir.Path(), o);
  EXPECT_EQ(r.status, 101);
  EXPECT_EQ(r.standardOutput, "Runtime error 101 at 0004:0050.\r\n");
  EXPECT_EQ(dir.Read("ZORBELIN.MON"), kYesterday);
  ExpectOnly(dir.Path(), {"USERFILE.DAT", "ZORBELIN.MON"});
}

TEST_F(Replacement, ASmallFileSystemThatFillsMidBulletin) {
  if (const std::string why = WhyNoMount(); !why.empty()) GTEST_SKIP() << why;
  fs::create_directory(dir.Path() / "small");
  fs::create_directory(dir.Path() / "after");
  Settings("small/W.WEK", "small/M.MON");
  RunOptions o;
  o.wrapper = {"unshare", "-m", "sh", "-c",
               "mount -t tmpfs -o size=16k tmpfs small && printf '" + kYesterday +
                   "' > small/M.MON && \"$0\" \"$@\"; rc=$?; cp -a small/. after/; exit $rc"};
  const RunResult r = RunZorbelin(dir.Path(), o);
  EXPECT_EQ(r.status, 101);
  EXPECT_EQ(r.standardOutput, "Runtime error 101 at 0004:0050.\r\n");
  EXPECT_EQ(dir.Read("after/M.MON"), kYesterday);
  ExpectOnly(dir.Path() / "after", {"M.MON"});
}

// Without /proc an unnamed new file could never be given its name: a named one is made
// beside the bulletin instead, with all the same care.
TEST_F(Replacement, WithoutProcANamedNewFileTakesTheBulletinsPlace) {
#ifdef ZORBELIN_SANITIZED
  GTEST_SKIP() << "the sanitizer runtime reads its options from /proc/self/environ and looks for "
                  "leaks through /proc: it cannot run without /proc";
#endif
  if (const std::string why = WhyNoNamespaceWithoutProc(); !why.empty()) GTEST_SKIP() << why;
  dir.Write("ZORBELIN.MON", kYesterday);
  const fs::path month = dir.Path() / "ZORBELIN.MON";
  fs::permissions(month, static_cast<fs::perms>(0604));
  const std::string value = "oak hill";
  const bool attribute = setxattr(month.c_str(), "user.board", value.data(), value.size(), 0) == 0;
  if (Root()) {
    ASSERT_EQ(chown(month.c_str(), 1, 1), 0);  // the board's own user, not the run's
  }
  fs::create_directory(dir.Path() / "pub");
  fs::create_symlink("pub/week.txt", dir.Path() / "ZORBELIN.WEK");  // dangling
  const RunOptions o{.wrapper = WithoutProc()};
  const RunResult r = RunZorbelin(dir.Path(), o);
  ASSERT_EQ(r.status, 0) << r.standardOutput << r.standardError;
  EXPECT_TRUE(IsMonthBulletin(dir.Read("ZORBELIN.MON")));
  struct stat st;
  ASSERT_EQ(::stat(month.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(st.st_nlink, 1u);
  if (Root()) {
    EXPECT_EQ(st.st_uid, 1u);
  }
  if (attribute) {
    char got[32] = {};
    EXPECT_EQ(getxattr(month.c_str(), "user.board", got, sizeof got), ssize_t(value.size()));
    EXPECT_EQ(std::string(got), value);
  }
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "ZORBELIN.WEK"));
  EXPECT_EQ(dir.Read("pub/week.txt").size(), 79u * 5 + box::kCredit.size());
  ExpectOnly(dir.Path(), {"USERFILE.DAT", "ZORBELIN.MON", "ZORBELIN.WEK", "pub"});
  ExpectOnly(dir.Path() / "pub", {"week.txt"});

  // The database read is never replaced, and its refusal leaves no temporary behind.
  Settings("ZORBELIN.WEK", "USERFILE.DAT");
  const RunResult refused = RunZorbelin(dir.Path(), o);
  EXPECT_EQ(refused.status, 5);
  EXPECT_EQ(refused.standardOutput, "Runtime error 005 at 0004:0010.\r\n");
  EXPECT_EQ(dir.Read("USERFILE.DAT"), users);
  ExpectOnly(dir.Path(), {"USERFILE.DAT", "ZORBELIN.DAT", "ZORBELIN.MON", "ZORBELIN.WEK", "pub"});
}

TEST_F(Replacement, AReadOnlyFileSystemIsWriteProtected) {
  if (const std::string why = WhyNoMount(); !why.empty()) GTEST_SKIP() << why;
  fs::create_directory(dir.Path() / "ro");
  Settings("ro/W.WEK", "ro/M.MON");
  RunOptions o;
  o.wrapper = {"unshare", "-m", "sh", "-c",
               "mount -t tmpfs tmpfs ro && printf old > ro/M.MON && mount -o remount,ro ro && "
               "exec \"$0\" \"$@\""};
  const std::string failed = "Cannot create ro/M.MON: the disk is write-protected";
  const RunResult r = RunZorbelin(dir.Path(), o);
  EXPECT_EQ(r.status, 150);
  EXPECT_EQ(r.standardOutput, "Runtime error 150 at 0004:0010.\r\n");
  EXPECT_TRUE(r.console.ends_with(failed + ".\r\n")) << r.console;
  EXPECT_EQ(dir.Read("USERFILE.DAT"), users);

  // Under a systemd unit, whose sandbox makes every place but the board's directory read-only,
  // the line says so and how to add a place.
  o.environment = {"INVOCATION_ID=0123456789abcdef0123456789abcdef"};
  const RunResult unit = RunZorbelin(dir.Path(), o);
  EXPECT_EQ(unit.status, 150);
  EXPECT_EQ(unit.standardOutput, "Runtime error 150 at 0004:0010.\r\n");
  EXPECT_TRUE(unit.console.ends_with(
      failed +
      "; the unit may write only in the board's directory: name another in a ReadWritePaths= "
      "drop-in (zorbelin(1), SYSTEMD).\r\n"))
      << unit.console;
}

// Root without the capabilities that override file permissions.
const std::vector<std::string> kNoOverride = {
    "setpriv", "--inh-caps=-dac_override,-dac_read_search",
    "--bounding-set=-dac_override,-dac_read_search", "--"};

TEST_F(Replacement, AccessDeniedEvenToRoot) {
  if (!Root()) GTEST_SKIP() << "shows access denied to root";
  fs::create_directory(dir.Path() / "pub");
  Settings("pub/W.WEK", "pub/M.MON");
  fs::permissions(dir.Path() / "pub", static_cast<fs::perms>(0555));
  const RunResult r = RunZorbelin(dir.Path(), {.wrapper = kNoOverride});
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.standardOutput, "Runtime error 005 at 0004:0010.\r\n");

  fs::permissions(dir.Path() / "USERFILE.DAT", fs::perms::none);
  const RunResult unreadable = RunZorbelin(dir.Path(), {.wrapper = kNoOverride});
  EXPECT_EQ(unreadable.status, 5);
  EXPECT_EQ(unreadable.standardOutput, "Runtime error 005 at 0003:0010.\r\n");
}

TEST_F(Replacement, ADirectoryThatTakesNoNewFilesStillHasItsBulletinsWritten) {
  if (!Root()) GTEST_SKIP() << "shows access denied to root";
  fs::create_directory(dir.Path() / "pub");
  dir.Write("pub/W.WEK", kYesterday);
  dir.Write("pub/M.MON", kYesterday);
  fs::permissions(dir.Path() / "pub/W.WEK", static_cast<fs::perms>(0666));
  fs::permissions(dir.Path() / "pub/M.MON", static_cast<fs::perms>(0666));
  fs::permissions(dir.Path() / "pub", static_cast<fs::perms>(0555));
  Settings("pub/W.WEK", "pub/M.MON");
  const RunResult r = RunZorbelin(dir.Path(), {.wrapper = kNoOverride});
  EXPECT_EQ(r.status, 0) << r.standardOutput;
  EXPECT_TRUE(IsMonthBulletin(dir.Read("pub/M.MON")));
}

TEST_F(Replacement, TooManyOpenFiles) {
#ifdef ZORBELIN_SANITIZED
  GTEST_SKIP() << "the sanitizer runtime needs descriptors of its own to start";
#endif
  RunOptions o;
  o.pinDate = false;  // libfaketime would hold a descriptor of its own
  o.wrapper = {"prlimit", "--nofile=4", "--"};
  const RunResult r = RunZorbelin(dir.Path(), o);
  // The look for the settings file walks its name as the open does, with a descriptor.
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.standardOutput, "Runtime error 004 at 0002:0010.\r\n");
}

TEST_F(Replacement, ATerminalThatGoesAwayStopsTheRun) {
  dir.Write("ZORBELIN.MON", kYesterday);
  RunOptions o;
  o.outputStopped = true;
  o.hangUpWhenBlocked = true;
  const RunResult r = RunZorbelin(dir.Path(), o);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 160);
  EXPECT_EQ(r.standardOutput, "Runtime error 160 at 0001:0010.\r\n");
  EXPECT_EQ(dir.Read("ZORBELIN.MON"), kYesterday);
}

}  // namespace
}  // namespace zorbelin::testing
