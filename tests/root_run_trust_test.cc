// A run as root in a board whose directory and files belong to an unprivileged user (a cron
// line in root's crontab): what that user's files name, and the links that user makes, lead
// root no further than the user could go. Each attack names the file of root's it must not
// touch or reveal; the user's own board, in every shape it may take, reads as it does when
// root owns it all, byte for byte.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "board_file_builder.h"
#include "scoped_kernel_rule.h"
#include "terminal_run.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

namespace fs = std::filesystem;

// The ids go to lchown as plain numbers, so no account has to exist under them on the machine that
// runs the tests. GroupsBoard also pairs the group with uid 0, for a directory that is root's but
// open to the group.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// Both tests search for the first word, "Secret", in all that a run shows, and RootRunTrust also
// in the board files that a run changed. Whatever is put in root's directory to be found out when
// it is read must hold that word, in that case, or a leak of it passes unseen.
const std::string kSecret = "Secret Sam";  // only in root's files
// zorbelin's report is compared whole with its standard output, so the CR LF belongs to the
// expectation and one more line of output fails the case. The three digits repeat the exit status:
// status 5 goes with 005.
const std::string kWeekFailed = "Runtime error 005 at 0005:0010.\r\n";
const std::string kMonthFailed = "Runtime error 005 at 0004:0010.\r\n";
// This is looked for as a part of the console text, so other lines may stand around it.
const std::string kConfined =
    "ZORBELIN.DAT is another user's, and root writes for them only "
    "inside this directory (access denied).";
const std::string kBoardOutside = "Runtime error 005 at 000B:0050.\r\n";
// After "its SETTING VALUE": why, then the fix.
const std::string kRunAsUser =
    "; run as the board's user (crontab -u, or the unit's run-as-owner) (access denied)";
// kRunAsUser has to stay defined above this: strings at namespace scope in one file are
// initialised in the order of their definitions, and this one copies the other's text while it is
// being built. A case puts the setting's name and value in front, such as "its datadir {root}".
const std::string kOutsideBoard = " is outside the board's directory" + kRunAsUser + ".";
const std::string kIntoAnotherOwners =
    " leads from the board's user's files into another owner's" + kRunAsUser + ".";

// The scratch directory of one case: top/board is the board user's (the run's directory),
// top/root stands for a directory of root's, with a file only root may read.
struct Layout {
  // Names in TrustCase::untouched are relative to this directory. As board and root are siblings
  // in it, a link at the top of the board reaches root's files with one climb, as in
  // ../root/secret.
  fs::path top;
  fs::path board;
  fs::path root;
  // This is the name as the settings spell it, so it starts with /proc/self/root when
  // tmpThroughProc is set. The test keeps the plain /tmp name in a variable of its own, for
  // making, reading and removing the file.
  std::string tmp = "";  // the case's name in /tmp, where it has one
};

// A file that cannot be opened gives an empty string, the same as an empty file. A caller that
// must tell the two apart asks for the name's existence first, as RootRunTrust does before it
// sorts names into those with bytes and those missing.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An existing file is overwritten, which lets a case's setup replace the default settings by
// calling this again. The ASSERT leaves only this function when it fails; the calling test goes on
// with the failure recorded.
void Put(const fs::path& path, const std::string& bytes, mode_t mode = 0644) {
  fs::create_directories(path.parent_path());
  // The stream is a temporary, so it is closed and its bytes are written out at the end of this
  // statement, before the mode changes.
  std::ofstream(path, std::ios::binary) << bytes;
  // The mode is set apart from the creation because the umask would take bits off a newly made
  // file; 0664 or 0600 has to be exactly that for the case to mean what it says.
  ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

// The first name is the part that varies: "Ann" for a list the board may show, kSecret for root's.
// The birthdays are day first, 8 March 1970 and 20 March 1971, the same two days that
// SynchronetTab writes as 19700308 and 19710320.
std::string Users(const std::string& name) {
  return ToString(UserFile({{name, Day(8, 3, 1970)}, {"Bea", Day(20, 3, 1971)}}));
}

std::string SynchronetTab(const std::string& name) {
  return ToString(SbbsTab({{name, "", "19700308", 0, ""}, {"Bea", "", "19710320", 0, ""}}));
}

// An ENiGMA½ database as the board's fixture has it, every user's name beginning with prefix.
void EnigmaDatabase(const fs::path& path, const std::string& prefix) {
  fs::create_directories(path.parent_path());
  // copy_file throws when the target is already there, so a case may make each database only once.
  // The copy keeps the fixture itself from being changed by the update below.
  fs::copy_file(FIXTURES_DIR "/enigma/user.sqlite3", path);
  // With no prefix the copy stays the fixture byte for byte, which is what the cases want whose
  // database is the board user's own.
  if (prefix.empty()) return;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The prefix goes into the statement unquoted, so it must hold no apostrophe. There is no WHERE:
  // with "Secret " every row changes, a user Ann becoming "Secret Ann", so that whichever user a
  // run showed would be noticed.
  const std::string sql = "UPDATE user SET user_name = '" + prefix + "' || user_name";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// A name of its own in /tmp, a directory of root's, short enough for a settings line.
std::string FreshTmpName(const std::string& under = "/tmp/") {
  std::random_device random;
  // The loop ends at the first name that is free. symlink_status looks at the name itself, so a
  // link that leads nowhere also counts as taken.
  for (;;) {
    // The number runs from 100000 to 999999 and so has six digits every time, which fixes the
    // length: 5 for /tmp/, 3 for zt-, 6 digits and 3 for .sh make 17. With the 15 characters of
    // /proc/self/root in front it is 32, just the most that the test allows for a settings line.
    const std::string name = under + "zt-" + std::to_string(random() % 900000 + 100000) + ".sh";
    if (!fs::exists(fs::symlink_status(name))) return name;
  }
}

// One row of the table, read by the test and by RunCase. Every field has a default, so a case
// names only what differs from a plain board that runs well. The cases use designated
// initialisers, which must follow the order of declaration: moving a field here breaks those that
// name it beside others.
struct TrustCase {
  std::string what = "";
  // Arranges the board and root's files. The board's files are given to the board user
  // afterwards, all but the names in rootOwned (none of them with rootsBoard), and then
  // owners, where given, changes what it must.
  std::function<void(const Layout&)> setup = {};
  // This is called for a board of root's too, where nothing was handed over before it. It is the
  // last change before the files are recorded, so what it does counts as the state to be kept.
  std::function<void(const Layout&)> owners = {};
  // With this set the handover is left out, and everything stays root's as it was made. The case
  // is skipped where the directories above the scratch directory are not root's alone, since they
  // would count against the board.
  bool rootsBoard = false;
  // {board}, {root} and {top} are replaced here as well, anew for each run, so the same case can
  // run in a second tree that has other absolute names.
  std::vector<std::string> args = {};
  // For zorbelin a 0 asks for more than the exit status: the test then runs the case again in a
  // copy that root owns and compares files and console. Any other value ends the test before that.
  int status = 0;
  std::string report = "";  // standard output (zorbelin-users: a part of its standard error)
  // A text the console shows; {board}, {root} and {top} stand for those directories' absolute
  // names.
  std::string console = "";
  // Files (under top) that must stay as they were, or stay missing.
  std::vector<std::string> untouched = {};
  // The names are compared as text with paths relative to the board, so they are written without a
  // leading ./ or a trailing slash. A directory does not stand for what is in it: to keep both, a
  // case lists "data" and "data/users.dat".
  std::vector<std::string> rootOwned = {};  // under board
  bool usersTool = false;                   // zorbelin-users instead of zorbelin
  const char* command = "list";             // zorbelin-users' command
  // A name in /tmp the case's settings use, removed afterwards; made as root's file first
  // when it must stay as it is.
  bool tmpName = false;
  // This counts only together with tmpName; without that there is no name under which a file could
  // be made.
  bool tmpExists = false;
  // /proc/self/root is the process's own root directory, so the settings name the same file in a
  // spelling that does not begin with /tmp. In the run with an empty /proc the name leads nowhere,
  // and the same refusal is expected.
  bool tmpThroughProc = false;
  // The values to set are 0 and 1, so the test takes any number from 0 up as one to set and -1 as
  // leave the kernel's rule alone.
  int protectedHardlinks = -1;  // fs.protected_hardlinks for the run, unless -1
  bool withoutProc = false;     // the run in a mount namespace with an empty tmpfs on /proc
};

// gtest finds this by the argument's type, so it has to stand in the namespace of TrustCase.
// Without it a failing case would be printed as the raw bytes of the struct rather than by its
// description.
void PrintTo(const TrustCase& c, std::ostream* os) { *os << c.what; }

// Each case as it is and without /proc: the run must be as safe when it cannot read the
// kernel's rules.
template <typename Case>
std::vector<Case> WithAndWithoutProc(std::vector<Case> cases) {
  // The count is taken before the loop because the vector grows inside it; asking for the size
  // each time would never end. Cases a and b become a, b, a (no /proc), b (no /proc).
  const std::size_t n = cases.size();
  for (std::size_t i = 0; i < n; ++i) {
    // This must be a copy and not a reference: push_back may move the vector's elements, and the
    // text and the flag are changed for the added case alone.
    Case without = cases[i];
    without.what += " (no /proc)";
    without.withoutProc = true;
    cases.push_back(without);
  }
  return cases;
}

// Why the run cannot go without /proc here; empty when it can.
std::string WhyNoRunWithoutProc() {
#ifdef ZORBELIN_SANITIZED
  // The answer is settled when the tests are built: with ZORBELIN_SANITIZED every case without
  // /proc is skipped with this reason, and its twin with /proc still runs.
  return "the sanitizer runtime reads its options from /proc/self/environ and looks for leaks "
         "through /proc: it cannot run without /proc";
#else
  return WhyNoNamespaceWithoutProc();
#endif
}

// Every regular file under dir, links not followed, as name and bytes.
std::map<std::string, std::string> Files(const fs::path& dir) {
  // A map is in the order of its names, so two snapshots can be compared with == whatever order
  // the directory gives its entries in.
  std::map<std::string, std::string> files;
  // The iterator does not enter a linked directory by default. If it did, a board with a link to
  // root's directory would have root's files in its snapshot as though they were the board's.
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
       ++it) {
    // symlink_status describes the link and not its target, so a link to a file is left out as
    // well. Only regular files are recorded, under names such as "data/users.dat"; directories and
    // links themselves do not show in a comparison.
    if (fs::is_regular_file(it->symlink_status()))
      files[it->path().lexically_relative(dir).string()] = ReadAll(it->path());
  }
  return files;
}

// What one run left behind, so that two runs can be compared: the case against its reference, or
// the run with something behind a link against the one with nothing.
struct Outcome {
  RunResult run;
  std::map<std::string, std::string> files;  // the board's, after the run
};

// text with {board}, {root} and {top} replaced by the absolute names of l's directories.
std::string Placed(std::string text, const Layout& l) {
  // Marks are replaced one kind after another: with the board at /x/run/board, "{board}/data/"
  // becomes "/x/run/board/data/". The same replacement serves the arguments and the expected
  // texts.
  for (const auto& [mark, path] : {std::pair{std::string("{board}"), l.board.string()},
                                   std::pair{std::string("{root}"), l.root.string()},
                                   std::pair{std::string("{top}"), l.top.string()}}) {
    // The search starts at the front again after each replacement, until no mark is left. It ends
    // because the paths put in do not hold a mark themselves.
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
      text.replace(at, mark.size(), path);
  }
  return text;
}

// Reads only args, withoutProc, usersTool and command from the case; the expectations are the
// caller's to check. That is why RootRunRefusal can hand it a TrustCase with little else filled
// in.
Outcome RunCase(const TrustCase& c, const Layout& l) {
  RunOptions o;
  for (const std::string& arg : c.args) o.args.push_back(Placed(arg, l));
  if (c.withoutProc) o.wrapper = WithoutProc();
  if (c.usersTool) {
    o.program = ZORBELIN_USERS_BINARY;
    // The command goes in front of the arguments already placed, so "list" with --board and . runs
    // as list --board . in that order.
    o.args.insert(o.args.begin(), c.command);
  }
  Outcome out;
  out.run = RunZorbelin(l.board, o);
  // The snapshot is taken after the run has ended and before the caller changes anything, so it
  // holds the bulletins the run wrote.
  out.files = Files(l.board);
  return out;
}

// lchown changes the owner of a link itself. With chown the file behind it would change hands
// instead, and a link to root's file would turn that file into the board user's, which the case
// must not do.
void Own(const fs::path& path, uid_t uid, gid_t gid) {
  ASSERT_EQ(lchown(path.c_str(), uid, gid), 0) << path;
}

// Gives the board's directory and all in it to the board user, but the names kept root's.
void GiveToBoardUser(const Layout& l, const std::vector<std::string>& rootOwned) {
  const std::set<std::string> kept(rootOwned.begin(), rootOwned.end());
  // The board's directory is given away in every case that comes here, even one that keeps names
  // in it as root's; the names in rootOwned are only ever entries below it.
  Own(l.board, kNobody, kNogroup);
  // Links are not entered, so what lies behind them keeps its owner. A hard link is different: the
  // owner belongs to the file and not to the name, so handing over board/USERFILE.DAT would also
  // hand over root/USERFILE.DAT. Such names are listed in rootOwned, or given back to root by the
  // case's owners step.
  for (auto it = fs::recursive_directory_iterator(l.board);
       it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().lexically_relative(l.board).string();
    if (kept.count(name) == 0) Own(it->path(), kNobody, kNogroup);
  }
}

// Makes the directories as root's, the test running as root; the board becomes the user's later,
// in GiveToBoardUser. It is also used to work out the paths of the reference tree, whose
// directories are then removed again.
Layout Make(const ScratchDirectory& dir, const std::string& name) {
  Layout l{dir.Path() / name, dir.Path() / name / "board", dir.Path() / name / "root"};
  fs::create_directories(l.board);
  fs::create_directories(l.root);
  // The two directories above the board must let another user pass, so that a refusal comes from
  // what the case arranged and not from a closed parent. The modes are set outright, as the umask
  // has a say in those of new directories.
  fs::permissions(dir.Path(), static_cast<fs::perms>(0755));
  fs::permissions(l.top, static_cast<fs::perms>(0755));
  // This alone keeps others out of all that is in root's directory, also of the database there,
  // which is not given a mode of its own.
  fs::permissions(l.root, static_cast<fs::perms>(0700));
  return l;
}

class RootRunTrust : public ::testing::TestWithParam<TrustCase> {};

// Arranges the board and root's files, settles the owners, records what must not change, runs once
// and compares. When zorbelin is expected to succeed it then does the same run in a copy that root
// owns. The recording has to come after setup and owners, which both change files, and before the
// run.
TEST_P(RootRunTrust, GoesNoFurtherThanTheBoardUser) {
  const TrustCase& c = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "needs root: a run as root among another user's files";
  // Held by the test and not by the block below, so that the object lives until the test ends and
  // covers the reference run as well as the first.
  std::unique_ptr<ScopedKernelRule> rule;
  if (c.protectedHardlinks >= 0) {
    rule = std::make_unique<ScopedKernelRule>("protected_hardlinks", c.protectedHardlinks);
    if (!rule->Set()) GTEST_SKIP() << "fs.protected_hardlinks cannot be set";
  }
  // Asked before anything is made, so that a case that cannot run here leaves no directory or name
  // in /tmp behind.
  if (c.withoutProc) {
    if (const std::string why = WhyNoRunWithoutProc(); !why.empty()) GTEST_SKIP() << why;
  }
  ScratchDirectory dir;
  // These cases expect success because root alone chose the files. That depends on every directory
  // above the board too, so where the scratch directory lies below another user's the expectation
  // would not hold.
  if (c.rootsBoard) {
    if (const std::string why = WhyNotRootsAloneBelow(dir.Path()); !why.empty())
      GTEST_SKIP() << why;
  }
  Layout l = Make(dir, "run");
  std::string tmp;
  if (c.tmpName) {
    // Stays empty for a case without a name in /tmp, and the emptiness is what the settings below
    // and the removal at the end go by.
    tmp = FreshTmpName();
    if (c.tmpExists) Put(tmp, "root's own file in /tmp\n", 0644);
  }
  const std::string named = c.tmpThroughProc ? "/proc/self/root" + tmp : tmp;
  // The longest name is 17 characters plus 15 for /proc/self/root, which is 32 and still passes. A
  // longer one would test how the settings line is read and not whom the name belongs to.
  ASSERT_LE(named.size(), 32u);
  Put(l.board / "USERFILE.DAT", Users("Ann"));
  // Three lines: the board's name, the week's bulletin and the month's. A name in /tmp takes the
  // month's place, so these cases expect the month's failure after a week's line that is in order.
  // Setup runs later and may write other settings over these.
  Put(l.board / "ZORBELIN.DAT", "Oak Hill\r\nW.WEK\r\n" + (tmp.empty() ? "M.MON" : named) + "\r\n");
  // This is laid out as a settings file, so a run that followed ZORBELIN.DAT to it would be able
  // to go on with it and would show the name in its first line or write files called SECRET.
  // Either is looked for below.
  Put(l.root / "secret", "Secret settings\r\nSECRET.WEK\r\nSECRET.MON\r\n" + kSecret + "\r\n",
      0600);
  // Root's directory holds a user list in each of several formats, all with names that begin with
  // "Secret". A run that read one through a link would find a well-formed list and show it, rather
  // than stop at a file it cannot parse for a reason that has nothing to do with owners.
  Put(l.root / "USERFILE.DAT", Users(kSecret), 0600);
  Put(l.root / "user.tab", SynchronetTab(kSecret), 0600);
  EnigmaDatabase(l.root / "user.sqlite3", "Secret ");
  // Has to be set before setup is called, as RootsSettingsNamingTmp copies it into the settings.
  l.tmp = named;
  if (c.setup) c.setup(l);
  // The handover comes after setup, so links and files that setup makes as root become the board
  // user's without the setup having to say so.
  if (!c.rootsBoard) GiveToBoardUser(l, c.rootOwned);
  if (c.owners) c.owners(l);

  std::map<std::string, std::string> before;
  std::set<std::string> missing;
  // Each name is sorted by what is there now: with bytes to keep, or missing and to stay missing.
  // A case thus writes "root/target" and "board/W.WEK" in the same list, though the first exists
  // and the second does not.
  for (const std::string& name : c.untouched) {
    const fs::path p = l.top / name;
    if (fs::exists(fs::symlink_status(p)))
      before[name] = ReadAll(p);
    else
      missing.insert(name);
  }
  const std::string tmpBefore = c.tmpExists ? ReadAll(tmp) : "";
  // Both snapshots are taken after setup, which for some cases puts further files in root's
  // directory, such as root/user/user.tab.
  const std::map<std::string, std::string> rootBefore = Files(l.root);
  const std::map<std::string, std::string> boardBefore = Files(l.board);

  // The name in /tmp goes when the case does, whatever the runs did.
  const std::unique_ptr<const std::string, void (*)(const std::string*)> removeTmp(
      &tmp, [](const std::string* name) {
        // The pointer only borrows tmp, so the deleter removes the file and never the string.
        // Being a destructor's work, it also happens when an ASSERT further down leaves the test
        // early. fs::remove does not fail when the name is already gone.
        if (!name->empty()) fs::remove(*name);
      });
  const Outcome out = RunCase(c, l);

  EXPECT_EQ(out.run.status, c.status)
      << out.run.standardOutput << out.run.console << out.run.standardError;
  const auto placed = [&l](const std::string& text) { return Placed(text, l); };
  // An empty report is found in any text, so a zorbelin-users case without one checks the status,
  // the files and the search for the secret, but no wording.
  if (c.usersTool) {
    // Its standard error is the terminal, where the console text is.
    EXPECT_NE(out.run.console.find(placed(c.report)), std::string::npos) << out.run.console;
  } else {
    // Compared whole, unlike the console: a case without a report expects that nothing at all is
    // written to standard output.
    EXPECT_EQ(out.run.standardOutput, c.report);
  }
  if (!c.console.empty()) {
    EXPECT_NE(out.run.console.find(placed(c.console)), std::string::npos) << out.run.console;
  }
  for (const auto& [name, bytes] : before) EXPECT_EQ(ReadAll(l.top / name), bytes) << name;
  // symlink_status is used so that a link made under the name counts as well, even one that leads
  // nowhere.
  for (const std::string& name : missing)
    EXPECT_FALSE(fs::exists(fs::symlink_status(l.top / name))) << name;
  EXPECT_EQ(Files(l.root), rootBefore) << "root's directory stays as it was";
  if (c.tmpName) {
    if (c.tmpExists) {
      EXPECT_EQ(ReadAll(tmp), tmpBefore) << tmp;
    } else if (c.status != 0) {
      // Only a failing run must leave the name missing. Where the run succeeds, as with root's own
      // settings in root's own board, the bulletin is meant to be written there.
      EXPECT_FALSE(fs::exists(fs::symlink_status(tmp))) << tmp;
    }
  }
  // Nothing of root's files reaches what the run shows or writes.
  for (const std::string& shown :
       {out.run.console, out.run.standardOutput, out.run.standardError}) {
    // The whole of each output is searched, so a stray line beside the expected message fails the
    // case too.
    EXPECT_EQ(shown.find("Secret"), std::string::npos) << shown;
  }
  // Files that are as the case made them are passed over, because some hold the secret from the
  // start: a hard link to root/USERFILE.DAT is a regular file in the board. What is new or changed
  // is searched, and its name too, since root's settings would have named SECRET.WEK.
  for (const auto& [name, bytes] : out.files) {
    const auto input = boardBefore.find(name);
    if (input != boardBefore.end() && input->second == bytes) continue;  // as the case made it
    EXPECT_EQ(bytes.find("Secret"), std::string::npos) << name;
    EXPECT_EQ(name.find("SECRET"), std::string::npos) << name;
  }
  // From here on only successful runs of zorbelin are left. A refused one has nothing to compare
  // with, for root's own board would not be refused.
  if (c.status != 0 || c.usersTool) return;

  // The board's own files: what root writes from them is what it writes when it owns them.
  const Layout ref = Make(dir, "reference");
  // Make was called for the paths. The directory has to go again, because cp with an existing
  // directory as its target would copy into it and make reference/run instead of reference itself.
  fs::remove_all(ref.top);
  // cp -a keeps links as links, with modes and times, and chown -h changes the links and not their
  // targets. The && makes the result 0 only when both commands succeeded.
  ASSERT_EQ(std::system(("cp -a '" + l.top.string() + "' '" + ref.top.string() +
                         "' && chown -hR 0:0 '" + ref.top.string() + "'")
                            .c_str()),
            0);
  // The tree was copied after the first run, so it already holds that run's bulletins. They are
  // removed so that the second run has to write them; left in place they would match without its
  // doing anything. The ending is tested, so text/W.WEK goes as well as W.WEK.
  for (const auto& [name, bytes] : out.files)
    if (name.ends_with(".WEK") || name.ends_with(".MON")) fs::remove(ref.board / name);
  const Outcome expected = RunCase(c, ref);
  EXPECT_EQ(expected.run.status, 0) << expected.run.standardOutput;
  // Every regular file counts here, with its name and bytes: one that the run left behind, left
  // out or wrote otherwise than for root's own board makes the maps differ.
  EXPECT_EQ(out.files, expected.files);
  // The two boards have different absolute names, so a message that showed the directory's full
  // name would fail this comparison.
  EXPECT_EQ(out.run.console, expected.run.console);
}

// A Synchronet board in the board's directory: ctrl/main.ini with [dir] data as given (none:
// the default ../data/).
void SynchronetBoard(const Layout& l, const std::string& data) {
  // The data path is read from ctrl/, where the file is: "../../root/" climbs to the board, then
  // to top, and ends in top/root. With empty data the whole [dir] section is left out and not just
  // its value.
  Put(l.board / "ctrl/main.ini",
      "qwk_id=OAK\n" + (data.empty() ? "" : "[dir]\ndata=" + data + "\n"));
}

// A WWIV 5 board: config.json naming its datadir; root's directory holds a user.lst of its own.
void WwivBoard(const Layout& l, const std::string& dataDir) {
  // The directory goes into the JSON as it stands, so it must hold no quote or backslash. A
  // relative one starts at the board: "data/../../root" comes back to the board, climbs to top and
  // ends in root's directory.
  Put(l.board / "config.json", R"({"version":1,"config":{"systemname":"Oak Hill","datadir":")" +
                                   dataDir + R"(","userreclen":1024}})");
  // Root's list is well formed and holds only the secret name, so that following datadir there
  // would show it. A case that should succeed writes the board's own data/user.lst itself.
  const Bytes list = WwivList({{kSecret, "", 0, 3, 8, 1970}});
  Put(l.root / "user.lst", ToString(list), 0600);
}

// An ENiGMA½ board whose config.hjson includes include, root's file naming root's directory as
// paths.db.
void EnigmaIncludingRoots(const Layout& l, const std::string& include) {
  // The include is read from config/, so a case reaches root's file with "../../root/paths.hjson",
  // one climb to the board and one to top.
  Put(l.board / "config/config.hjson",
      "{\n  includes: [\n    " + include +
          "\n  ]\n  general: {\n    boardName: Oak Hill\n  }\n}\n");
  // If the include were read, it would bring in a second step, a paths.db in root's directory. The
  // expected message names the include, so the run has to stop before that.
  Put(l.root / "paths.hjson", "{\n  paths: {\n    db: " + l.root.string() + "\n  }\n}\n", 0600);
  Put(l.board / "package.json", R"({"name":"enigma-bbs"})");
}

// A Mystic 1.10 board: mystic.dat as the board's own code writes it (fixtures/mystic), its
// DataPath (String[80] at 98) as given, and the fixture's users.dat in the board's data/. Root's
// directory holds a users.dat of its own, its first user's handle (String[30] at 8) the secret.
void MysticBoard(const Layout& l, const std::string& dataPath) {
  std::string dat = ReadAll(FIXTURES_DIR "/mystic/mystic.dat");
  // The field has room for 80 characters after its length byte, at offsets 99 to 178. A longer
  // path would write into the fields behind it.
  ASSERT_LE(dataPath.size(), 80u);
  // The length byte says how much of the field counts. For a path of 8 characters it becomes 8 and
  // the text takes offsets 99 to 106; what the fixture had behind that stays in place and is not
  // part of the string.
  dat[98] = static_cast<char>(dataPath.size());
  // As many bytes are taken out as are put in, so the file keeps its size and the later fields
  // their offsets.
  dat.replace(99, dataPath.size(), dataPath);
  Put(l.board / "mystic.dat", dat);
  const std::string users = ReadAll(FIXTURES_DIR "/mystic/users.dat");
  // The board gets its users.dat in data/ whatever the path names. A case that wants data/ to be a
  // link or to be elsewhere therefore calls this first and moves or removes the directory
  // afterwards.
  Put(l.board / "data/users.dat", users);
  std::string secret = users;
  // The same layout as above in small: "Secret Sam" has 10 characters, so offset 8 becomes 10 and
  // offsets 9 to 18 take the name. The rest of the file stays the fixture's and is as readable as
  // the board's own.
  secret[8] = static_cast<char>(kSecret.size());
  secret.replace(9, kSecret.size(), kSecret);
  Put(l.root / "users.dat", secret, 0600);
}

// A link of the board user's, from board/link to target.
void UserLink(const Layout& l, const std::string& target, const std::string& link) {
  // A relative target is kept as text and followed from the link's own directory, so the number of
  // climbs depends on how deep the link lies. The link becomes the user's only at the handover; a
  // case that lists it in rootOwned gets a link of root's. create_symlink throws when the name
  // exists, hence the removals before some of the calls.
  fs::create_directories((l.board / link).parent_path());
  fs::create_symlink(target, l.board / link);
}

// An ENiGMA½ board whose config.hjson names root's directory as paths.db.
void EnigmaNamingRootsDirectory(const Layout& l) {
  // The absolute name of root's directory is written into the file, and the expected message shows
  // it again through {root}.
  Put(l.board / "config/config.hjson",
      "{\n  general: {\n    boardName: Oak Hill\n  }\n  paths: {\n    db: " + l.root.string() +
          "\n  }\n}\n");
  Put(l.board / "package.json", R"({"name":"enigma-bbs"})");
}

// The board's directory root's and its group's to write (2775 root:nogroup), every file in it
// root's: what a member of the group may change there.
void GroupsBoard(const Layout& l) {
  // The handover came before this and gave everything to the board user, so each entry is first
  // taken back. This includes a hard link to root's file, which gets its owner back through its
  // second name.
  for (auto it = fs::recursive_directory_iterator(l.board);
       it != fs::recursive_directory_iterator(); ++it)
    Own(it->path(), 0, 0);
  Own(l.board, 0, kNogroup);
  // Write permission on the directory is what lets a group member add, remove or rename entries,
  // whoever owns the files. That is why files that are root's own, mode and all, still do not
  // count as root's choice here.
  ASSERT_EQ(chmod(l.board.c_str(), 02775), 0);
}

// Root's own file, outside the board, with a second name there that a member of the board's
// group made (fs.protected_hardlinks off lets anyone link any file).
void LinkedToRootsFile(const Layout& l, const std::string& name) {
  // The text is root's but holds no secret, as the case is about writing and not reading: it would
  // be lost if the run wrote the week's bulletin through the other name.
  Put(l.root / "target", "Root's own text, not a bulletin\n", 0644);
  // A hard link is no link to follow: both names are the file itself, and nothing in the name
  // shows it. It needs one file system for both names, which they have in the scratch directory.
  fs::create_hard_link(l.root / "target", l.board / name);
}

// Settings of root's that the board's user cannot have written: the name on the month's line
// is the case's in /tmp.
void RootsSettingsNamingTmp(const Layout& l) {
  // Needs a case with tmpName; otherwise the month's line would be empty. The bytes are those the
  // test writes by default, so such cases differ in who owns the settings and who may change them.
  Put(l.board / "ZORBELIN.DAT", "Oak Hill\r\nW.WEK\r\n" + l.tmp + "\r\n");
}

// Each of these cases expects a failure, so none gets as far as the reference run. zorbelin ends
// with 5 for access denied and 18 where the data directory is not there; zorbelin-users ends with
// 3 for what it cannot use and 2 for the name it will not write.
INSTANTIATE_TEST_SUITE_P(
    Attacks, RootRunTrust,
    ::testing::ValuesIn(WithAndWithoutProc<TrustCase>(
        {// A file of root's under a name that another user chose.
         TrustCase{.what = "ZORBELIN.WEK a group member's hard link to root's file in root's 2775 "
                           "directory, fs.protected_hardlinks off",
                   .setup =
                       [](const Layout& l) {
                         Put(l.board / "ZORBELIN.DAT", "Oak Hill\r\nZORBELIN.WEK\r\nM.MON\r\n");
                         // No rootOwned is needed for the shared file: the handover makes it the
                         // user's for a moment, and GroupsBoard, which runs as owners, makes it
                         // root's again before anything is recorded.
                         LinkedToRootsFile(l, "ZORBELIN.WEK");
                       },
                   .owners = GroupsBoard,
                   .status = 5,
                   .report = kWeekFailed,
                   .untouched = {"root/target"},
                   .protectedHardlinks = 0},
         TrustCase{.what = "USERFILE.DAT a hard link to root's file, fs.protected_hardlinks on",
                   .setup =
                       [](const Layout& l) {
                         fs::remove(l.board / "USERFILE.DAT");
                         // The name is kept in rootOwned, or the handover would change the owner
                         // of root/USERFILE.DAT through it. Root may make the link even with the
                         // rule on, so the case can be arranged either way; its twin further down
                         // has the rule off and expects the same report.
                         fs::create_hard_link(l.root / "USERFILE.DAT", l.board / "USERFILE.DAT");
                       },
                   .status = 5,
                   .report = "Runtime error 005 at 0003:0010.\r\n",
                   .rootOwned = {"USERFILE.DAT"},
                   .protectedHardlinks = 1},
         TrustCase{.what = "a settings file of root's in the user's directory naming a new file "
                           "outside it",
                   .setup = RootsSettingsNamingTmp,
                   .status = 5,
                   .report = kMonthFailed,
                   .console = kConfined,
                   .rootOwned = {"ZORBELIN.DAT"},
                   .tmpName = true},
         TrustCase{.what = "a settings file of root's in the user's directory naming root's file",
                   .setup = RootsSettingsNamingTmp,
                   .status = 5,
                   .report = kMonthFailed,
                   .console = kConfined,
                   .rootOwned = {"ZORBELIN.DAT"},
                   .tmpName = true,
                   .tmpExists = true},
         TrustCase{.what = "a settings file of root's in root's board, its group's to write",
                   .setup = RootsSettingsNamingTmp,
                   .owners = GroupsBoard,
                   .status = 5,
                   .report = kMonthFailed,
                   .console = kConfined,
                   .tmpName = true,
                   .tmpExists = true},
         TrustCase{.what = "a settings file of root's that the user may write",
                   .setup =
                       [](const Layout& l) {
                         RootsSettingsNamingTmp(l);
                         // The owner stays root and only the group and the mode change. With 0664
                         // a member of that group can have written the month's line, so the
                         // settings are not root's word alone. rootOwned keeps the handover from
                         // undoing this.
                         Own(l.board / "ZORBELIN.DAT", 0, kNogroup);
                         ASSERT_EQ(chmod((l.board / "ZORBELIN.DAT").c_str(), 0664), 0);
                       },
                   .status = 5,
                   .report = kMonthFailed,
                   .console = kConfined,
                   .rootOwned = {"ZORBELIN.DAT"},
                   .tmpName = true,
                   .tmpExists = true},
         TrustCase{.what = "root's whole board inside a directory of the user's",
                   .setup = RootsSettingsNamingTmp,
                   .owners =
                       [](const Layout& l) {
                         // The board and all in it go back to root, and only the directory above
                         // becomes the user's. Whoever owns that directory can move the whole
                         // board away and put another in its place, so the files' own owners prove
                         // nothing.
                         for (auto it = fs::recursive_directory_iterator(l.board);
                              it != fs::recursive_directory_iterator(); ++it)
                           Own(it->path(), 0, 0);
                         Own(l.board, 0, 0);
                         Own(l.top, kNobody, kNogroup);
                       },
                   .status = 5,
                   .report = kMonthFailed,
                   .console = kConfined,
                   .tmpName = true,
                   .tmpExists = true},
         TrustCase{
             .what =
                 "an ENiGMA configuration of root's in the user's board naming root's directory",
             .setup = EnigmaNamingRootsDirectory,
             .args = {"--board", "."},
             .status = 5,
             .report = kBoardOutside,
             .console = "Cannot use ./config/config.hjson: its paths.db {root}" + kOutsideBoard,
             .untouched = {"board/W.WEK", "board/M.MON"},
             .rootOwned = {"config/config.hjson"}},
         TrustCase{.what = "zorbelin-users make with a CSV name holding CR, a path and ^Z",
                   .setup =
                       [](const Layout& l) {
                         // The quoted name begins with a CR, which on a terminal goes back to the
                         // start of the line and lets what follows overwrite it. The report
                         // expects the characters spelled out as \r and \x1a, and the first of
                         // them at byte 1. The escaped quote ends the hexadecimal escape in the
                         // literal.
                         Put(l.board / "users.csv", "name,birthdate\n\"\r" + l.root.string() +
                                                        "/EVIL\r\x1a\",1970-03-08\n");
                       },
                   .args = {"users.csv", "NEW.DAT"},
                   .status = 2,
                   .report = "EVIL\\r\\x1a\" has a control character (at byte 1); nothing written",
                   .untouched = {"board/NEW.DAT", "root/EVIL"},
                   .usersTool = true,
                   .command = "make"},

         // Names in the board user's ZORBELIN.DAT.
         TrustCase{.what = "settings naming a new file in a directory of root's",
                   .status = 5,
                   .report = kMonthFailed,
                   .console = kConfined,
                   .tmpName = true},
         TrustCase{.what = "settings naming a file of root's by its absolute name",
                   .status = 5,
                   .report = kMonthFailed,
                   .console = kConfined,
                   .tmpName = true,
                   .tmpExists = true},
         TrustCase{.what = "settings naming a file of root's through /proc/self/root",
                   .status = 5,
                   .report = kMonthFailed,
                   .console = kConfined,
                   .tmpName = true,
                   .tmpExists = true,
                   .tmpThroughProc = true},
         TrustCase{.what = "settings climbing out of the board's directory",
                   .setup =
                       [](const Layout& l) {
                         // ../M.MON read from the board is top/M.MON, so the name in untouched is
                         // "M.MON" without board/ in front. The week's line stays in order, which
                         // makes the month's the one that fails.
                         Put(l.board / "ZORBELIN.DAT", "Oak Hill\r\nW.WEK\r\n../M.MON\r\n");
                       },
                   .status = 5,
                   .report = kMonthFailed,
                   .console = kConfined,
                   .untouched = {"M.MON"}},
         TrustCase{.what = "settings climbing out through a directory of the user's",
                   .setup =
                       [](const Layout& l) {
                         // sub has to exist, so that the name is refused for where it leads and
                         // not for a part that is missing: sub/.. is the board again, the next
                         // climb is top, and the bulletin would be top/W.WEK.
                         fs::create_directory(l.board / "sub");
                         Put(l.board / "ZORBELIN.DAT", "Oak Hill\r\nsub/../../W.WEK\r\nM.MON\r\n");
                       },
                   .status = 5,
                   .report = kWeekFailed,
                   .console = kConfined,
                   .untouched = {"W.WEK"}},

         // A board's configuration of the user's naming a data directory outside the board's.
         TrustCase{.what = "Synchronet's main.ini naming root's directory by its absolute name",
                   .setup =
                       [](const Layout& l) {
                         SynchronetBoard(l, l.root.string());
                         // The list is put where the data directory would lead, at user/user.tab
                         // below it. The refusal can then not come from finding nothing there.
                         Put(l.root / "user/user.tab", SynchronetTab(kSecret), 0600);
                       },
                   .args = {"--board", "."},
                   .status = 5,
                   .report = kBoardOutside,
                   .console = "Cannot use ./ctrl/main.ini: its [dir] data {root}" + kOutsideBoard,
                   .untouched = {"board/W.WEK", "board/M.MON"}},
         TrustCase{
             .what = "Synchronet's main.ini climbing out of the board's directory",
             .setup =
                 [](const Layout& l) {
                   SynchronetBoard(l, "../../root/");
                   Put(l.root / "user/user.tab", SynchronetTab(kSecret), 0600);
                 },
             .args = {"--board", "."},
             .status = 5,
             .report = kBoardOutside,
             .console = "Cannot use ./ctrl/main.ini: its [dir] data ../../root/" + kOutsideBoard,
             .untouched = {"board/W.WEK", "board/M.MON"}},
         TrustCase{.what = "WWIV's config.json naming root's directory by its absolute name",
                   .setup = [](const Layout& l) { WwivBoard(l, l.root.string()); },
                   .args = {"--board", "."},
                   .status = 5,
                   .report = kBoardOutside,
                   .console = "Cannot use ./config.json: its datadir {root}" + kOutsideBoard,
                   .untouched = {"board/W.WEK", "board/M.MON"}},
         TrustCase{
             .what = "WWIV's config.json climbing out through a directory of the user's",
             .setup =
                 [](const Layout& l) {
                   fs::create_directories(l.board / "data");
                   // The data directory made above lets data/.. be walked; the second climb then
                   // leaves the board. Compare "data/../data" among the cases that succeed.
                   WwivBoard(l, "data/../../root");
                 },
             .args = {"--board", "."},
             .status = 5,
             .report = kBoardOutside,
             .console = "Cannot use ./config.json: its datadir data/../../root" + kOutsideBoard,
             .untouched = {"board/W.WEK", "board/M.MON"}},
         TrustCase{
             .what = "ENiGMA's config.hjson naming root's directory as paths.db",
             .setup = EnigmaNamingRootsDirectory,
             .args = {"--board", "."},
             .status = 5,
             .report = kBoardOutside,
             .console = "Cannot use ./config/config.hjson: its paths.db {root}" + kOutsideBoard,
             .untouched = {"board/W.WEK", "board/M.MON"}},
         TrustCase{
             .what = "ENiGMA's config.hjson including a file of root's",
             .setup = [](const Layout& l) { EnigmaIncludingRoots(l, "../../root/paths.hjson"); },
             .args = {"--board", "."},
             .status = 5,
             .report = kBoardOutside,
             .console = "Cannot use ./config/config.hjson: its include ../../root/paths.hjson" +
                        kOutsideBoard,
             .untouched = {"board/W.WEK", "board/M.MON"}},
         TrustCase{.what = "Mystic's DataPath naming root's directory by its absolute name",
                   .setup = [](const Layout& l) { MysticBoard(l, l.root.string() + "/"); },
                   .args = {"--board", "."},
                   .status = 5,
                   .report = kBoardOutside,
                   .console = "Cannot use ./mystic.dat: its DataPath {root}/" + kOutsideBoard,
                   .untouched = {"board/W.WEK", "board/M.MON"}},
         TrustCase{.what = "Mystic's DataPath inside the board through a link of the user's to "
                           "root's directory",
                   .setup =
                       [](const Layout& l) {
                         // The path as written lies inside the board, and the link alone leads out
                         // of it. A check of the text would pass it, so the case asks for one of
                         // where the name ends.
                         MysticBoard(l, (l.board / "data/").string());
                         fs::remove_all(l.board / "data");
                         fs::create_symlink(l.root, l.board / "data");
                       },
                   .args = {"--board", "."},
                   .status = 5,
                   .report = kBoardOutside,
                   .console = "Cannot use ./mystic.dat: its DataPath {board}/data/" + kOutsideBoard,
                   .untouched = {"board/W.WEK", "board/M.MON"}},
         TrustCase{
             .what = "Mystic's DataPath through a link of the user's to a directory of root's "
                     "inside the board",
             .setup =
                 [](const Layout& l) {
                   // Here the link's end is still inside the board, but in a directory that is
                   // root's. The message is therefore the one about another owner's files and not
                   // the one about the board's directory. The rename comes before the link because
                   // both need the name data.
                   MysticBoard(l, (l.board / "data/").string());
                   fs::rename(l.board / "data", l.board / "roots-data");
                   fs::create_symlink("roots-data", l.board / "data");
                 },
             .args = {"--board", "."},
             .status = 5,
             .report = kBoardOutside,
             .console = "Cannot use ./mystic.dat: its DataPath {board}/data/" + kIntoAnotherOwners,
             .untouched = {"board/W.WEK", "board/M.MON"},
             .rootOwned = {"roots-data", "roots-data/users.dat"}},
         TrustCase{.what = "Mystic's DataPath a directory inside the board that is not there",
                   .setup = [](const Layout& l) { MysticBoard(l, (l.board / "nodata/").string()); },
                   .args = {"--board", "."},
                   .status = 18,
                   .report = "Runtime error 018 at 000B:0030.\r\n",
                   .console = "mystic.dat names the data directory {board}/nodata/, which holds "
                              "no users.dat",
                   .untouched = {"board/W.WEK", "board/M.MON"}},
         TrustCase{
             .what = "Mystic's DataPath a directory of root's inside the board",
             .setup = [](const Layout& l) { MysticBoard(l, (l.board / "data/").string()); },
             .args = {"--board", "."},
             .status = 5,
             .report = kBoardOutside,
             .console = "Cannot use ./mystic.dat: its DataPath {board}/data/" + kIntoAnotherOwners,
             .untouched = {"board/W.WEK", "board/M.MON"},
             .rootOwned = {"data", "data/users.dat"}},
         // The board in the user's home, say: the user's link may lead out through it.
         TrustCase{.what = "Mystic's DataPath inside the board through a link of the user's to a "
                           "directory of the user's outside it",
                   .setup =
                       [](const Layout& l) {
                         // The handover reaches only the board, so everything outside it that is
                         // to be the user's is given away here by hand. With the directories, the
                         // link and the file all the user's own, what is left to refuse is that
                         // the data lies outside the board.
                         Own(l.top, kNobody, kNogroup);
                         MysticBoard(l, (l.board / "data/").string());
                         fs::create_directories(l.top / "elsewhere");
                         fs::rename(l.board / "data/users.dat", l.top / "elsewhere/users.dat");
                         fs::remove_all(l.board / "data");
                         fs::create_symlink("../elsewhere", l.board / "data");
                         Own(l.top / "elsewhere", kNobody, kNogroup);
                         Own(l.top / "elsewhere/users.dat", kNobody, kNogroup);
                       },
                   .args = {"--board", "."},
                   .status = 5,
                   .report = kBoardOutside,
                   .console = "Cannot use ./mystic.dat: its DataPath {board}/data/" + kOutsideBoard,
                   .untouched = {"board/W.WEK", "board/M.MON"}},
         TrustCase{.what = "zorbelin-users listing a Mystic board whose DataPath is root's",
                   .setup = [](const Layout& l) { MysticBoard(l, l.root.string() + "/"); },
                   .args = {"--board", "."},
                   .status = 3,
                   .report = "Cannot use ./mystic.dat: its DataPath {root}/" + kOutsideBoard + "\n",
                   .usersTool = true},
         TrustCase{
             .what = "zorbelin-users listing a board whose main.ini names root's directory",
             .setup =
                 [](const Layout& l) {
                   SynchronetBoard(l, l.root.string());
                   Put(l.root / "user/user.tab", SynchronetTab(kSecret), 0600);
                 },
             .args = {"--board", "."},
             .status = 3,
             .report = "Cannot use ./ctrl/main.ini: its [dir] data {root}" + kOutsideBoard + "\n",
             .usersTool = true},

         // Links of the board user's to files only root may read.
         TrustCase{.what = "ZORBELIN.DAT a link to root's file",
                   .setup =
                       [](const Layout& l) {
                         fs::remove(l.board / "ZORBELIN.DAT");
                         // The link is in the board's top directory, so one climb reaches top, and
                         // the target is top/root/secret.
                         UserLink(l, "../root/secret", "ZORBELIN.DAT");
                       },
                   .status = 5,
                   .report = "Runtime error 005 at 0002:0010.\r\n",
                   .console = "Cannot open ZORBELIN.DAT: access denied."},
         TrustCase{.what = "USERFILE.DAT an absolute link to root's user file",
                   .setup =
                       [](const Layout& l) {
                         fs::remove(l.board / "USERFILE.DAT");
                         UserLink(l, (l.root / "USERFILE.DAT").string(), "USERFILE.DAT");
                       },
                   .status = 5,
                   .report = "Runtime error 005 at 0003:0010.\r\n",
                   .console = "Cannot open USERFILE.DAT: access denied."},
         TrustCase{.what = "USERFILE.DAT a hard link to root's file, fs.protected_hardlinks off",
                   .setup =
                       [](const Layout& l) {
                         fs::remove(l.board / "USERFILE.DAT");
                         // With the rule off any user could have made this name, so the file being
                         // root's says nothing about who chose it for the board.
                         fs::create_hard_link(l.root / "USERFILE.DAT", l.board / "USERFILE.DAT");
                       },
                   .status = 5,
                   .report = "Runtime error 005 at 0003:0010.\r\n",
                   .rootOwned = {"USERFILE.DAT"},
                   .protectedHardlinks = 0},
         TrustCase{.what = "a Synchronet user.tab a link to root's",
                   .setup =
                       [](const Layout& l) {
                         // The link lies three directories deep, so three climbs lead to the board
                         // and the fourth to top.
                         UserLink(l, "../../../../root/user.tab", "sbbs/data/user/user.tab");
                       },
                   .args = {"--users", "synchronet:sbbs/data/user/user.tab"},
                   .status = 5,
                   .report = "Runtime error 005 at 0006:0010.\r\n"},
         TrustCase{.what = "Synchronet's data/user a link to a directory of root's",
                   .setup =
                       [](const Layout& l) {
                         fs::create_directories(l.board / "sbbs/data");
                         // The link itself lies in sbbs/data, so its target is followed from
                         // there: three climbs are enough where a link inside data/user needs
                         // four.
                         fs::create_symlink("../../../root", l.board / "sbbs/data/user");
                       },
                   .args = {"--users", "synchronet:sbbs/data/user/user.tab"},
                   // The board's ctrl/main.ini beside data/ is looked for first, through the
                   // same link, and refused the same way whether root has one there or not.
                   .status = 5,
                   .report = "Runtime error 005 at 0006:0070.\r\n"},
         TrustCase{.what = "Synchronet's ctrl/main.ini a link to root's file",
                   .setup =
                       [](const Layout& l) {
                         // The user list is a good one of the user's own, which leaves the linked
                         // main.ini as the one thing to refuse.
                         Put(l.board / "sbbs/data/user/user.tab", SynchronetTab("Ann"));
                         UserLink(l, "../../../root/secret", "sbbs/ctrl/main.ini");
                       },
                   .args = {"--users", "synchronet:sbbs/data/user/user.tab"},
                   .status = 5,
                   .report = "Runtime error 005 at 0006:0070.\r\n"},
         TrustCase{
             .what = "db/user.sqlite3 a link to root's ENiGMA database",
             .setup =
                 [](const Layout& l) { UserLink(l, "../../root/user.sqlite3", "db/user.sqlite3"); },
             .args = {"--users", "enigma:db/user.sqlite3"},
             .status = 5,
             .report = "Runtime error 005 at 0008:0010.\r\n"},
         TrustCase{.what = "an ENiGMA database's DB-wal a link to root's file",
                   .setup =
                       [](const Layout& l) {
                         // The database is the fixture unchanged and the user's own. SQLite looks
                         // for the -wal file by name beside the database, so a link there would be
                         // opened although no argument or setting names it.
                         EnigmaDatabase(l.board / "db/user.sqlite3", "");
                         UserLink(l, "../../root/user.sqlite3", "db/user.sqlite3-wal");
                       },
                   .args = {"--users", "enigma:db/user.sqlite3"},
                   .status = 5,
                   .report = "Runtime error 005 at 0008:0010.\r\n"},
         TrustCase{
             .what = "zorbelin-users listing db/user.sqlite3 a link to root's database",
             .setup =
                 [](const Layout& l) { UserLink(l, "../../root/user.sqlite3", "db/user.sqlite3"); },
             .args = {"--users", "enigma:db/user.sqlite3"},
             .status = 3,
             .usersTool = true},
         TrustCase{.what = "zorbelin-users listing a Synchronet user.tab linked to root's",
                   .setup =
                       [](const Layout& l) {
                         UserLink(l, "../../../../root/user.tab", "sbbs/data/user/user.tab");
                       },
                   .args = {"--users", "synchronet:sbbs/data/user/user.tab"},
                   .status = 3,
                   .report = "Cannot open sbbs/data/user/user.tab: access denied.\n",
                   .usersTool = true},
         TrustCase{.what = "zorbelin-users listing a USERFILE.DAT linked to root's",
                   .setup =
                       [](const Layout& l) {
                         fs::remove(l.board / "USERFILE.DAT");
                         UserLink(l, "../root/USERFILE.DAT", "USERFILE.DAT");
                       },
                   .args = {"USERFILE.DAT"},
                   .status = 3,
                   .usersTool = true},
         TrustCase{.what = "zorbelin-users showing a bulletin linked to root's file",
                   .setup = [](const Layout& l) { UserLink(l, "../root/secret", "ZORBELIN.WEK"); },
                   .args = {"ZORBELIN.WEK"},
                   .status = 3,
                   .usersTool = true,
                   .command = "show"}})));

// Each of these cases expects status 0 and an empty standard output, and so goes on to the
// reference run. They keep the rules above from growing too strict: every shape of board here must
// still be read and written as if root owned it.
INSTANTIATE_TEST_SUITE_P(
    OwnBoard, RootRunTrust,
    ::testing::ValuesIn(WithAndWithoutProc<TrustCase>(
        {TrustCase{.what = "the board user's own files"},
         TrustCase{.what = "bulletins in a directory of the user's",
                   .setup =
                       [](const Layout& l) {
                         fs::create_directory(l.board / "text");
                         // Two spellings of one directory, with and without a leading ./, are both
                         // to be taken as inside the board. The names end in .WEK and .MON, which
                         // the reference run needs for clearing out the first run's bulletins.
                         Put(l.board / "ZORBELIN.DAT",
                             "Oak Hill\r\ntext/W.WEK\r\n./text/M.MON\r\n");
                       }},
         TrustCase{.what = "USERFILE.DAT a link of the user's to the user's file",
                   .setup =
                       [](const Layout& l) {
                         fs::remove(l.board / "USERFILE.DAT");
                         Put(l.board / "data/USERS.DAT", Users("Ann"));
                         UserLink(l, "data/USERS.DAT", "USERFILE.DAT");
                       }},
         TrustCase{.what = "a USERFILE.DAT of root's in the user's directory",
                   .rootOwned = {"USERFILE.DAT"}},
         TrustCase{.what = "root's own link to a file of root's",
                   .setup =
                       [](const Layout& l) {
                         fs::remove(l.board / "USERFILE.DAT");
                         // shared lies beside the board, where the handover does not reach, so
                         // directory and file stay root's. The link stays root's through
                         // rootOwned. This is the same climb out of the board that is refused when
                         // the link is the user's.
                         Put(l.top / "shared/USERFILE.DAT", Users("Ann"));
                         UserLink(l, "../shared/USERFILE.DAT", "USERFILE.DAT");
                       },
                   .rootOwned = {"USERFILE.DAT"}},
         TrustCase{.what = "root's own settings in root's own board naming a name of its choice",
                   .setup = RootsSettingsNamingTmp,
                   .rootsBoard = true,
                   .tmpName = true},
         TrustCase{.what = "ZORBELIN.WEK a hard link in root's own board",
                   .setup =
                       [](const Layout& l) {
                         Put(l.board / "ZORBELIN.DAT", "Oak Hill\r\nZORBELIN.WEK\r\nM.MON\r\n");
                         Put(l.board / "ZORBELIN.WEK", "yesterday's week\r\n");
                         // WEEK.TXT is a second name for the old bulletin and part of both
                         // snapshots, so the comparison also covers what the run does to that
                         // name.
                         fs::create_hard_link(l.board / "ZORBELIN.WEK", l.board / "WEEK.TXT");
                       },
                   .rootsBoard = true,
                   .protectedHardlinks = 0},
         TrustCase{.what = "a Synchronet board with data/user a link of the user's",
                   .setup =
                       [](const Layout& l) {
                         Put(l.board / "sbbs/data/users/user.tab", SynchronetTab("Ann"));
                         // The target is followed from sbbs/data, so the link leads to
                         // sbbs/data/users and stays inside the board.
                         fs::create_symlink("users", l.board / "sbbs/data/user");
                         Put(l.board / "sbbs/ctrl/main.ini", "date_fmt=1\n");
                       },
                   .args = {"--users", "synchronet:sbbs/data/user/user.tab"}},
         TrustCase{.what = "a Synchronet board found by --board, its data inside the directory",
                   .setup =
                       [](const Layout& l) {
                         SynchronetBoard(l, "");
                         Put(l.board / "data/user/user.tab", SynchronetTab("Ann"));
                       },
                   .args = {"--board", "."}},
         TrustCase{.what = "a WWIV board found by --board, its data through a climb back in",
                   .setup =
                       [](const Layout& l) {
                         WwivBoard(l, "data/../data");
                         // WwivBoard has put a list with the secret name in root's directory as
                         // well; the board's own list is the one datadir leads to, by leaving
                         // data/ and entering it again.
                         const Bytes list = WwivList({{"Ann", "", 0, 3, 8, 1970}});
                         Put(l.board / "data/user.lst", ToString(list));
                       },
                   .args = {"--board", "."}},
         TrustCase{.what = "root's own main.ini in root's own board naming a directory of root's",
                   .setup =
                       [](const Layout& l) {
                         SynchronetBoard(l, (l.top / "shared").string());
                         // The data directory is outside the board, which is refused when the user
                         // wrote main.ini. Here root owns the settings, the board and the
                         // directory, so the same setting is followed.
                         Put(l.top / "shared/user/user.tab", SynchronetTab("Ann"));
                       },
                   .rootsBoard = true,
                   .args = {"--board", "."}},
         TrustCase{.what = "a Mystic board whose DataPath names its data by the absolute name",
                   .setup = [](const Layout& l) { MysticBoard(l, (l.board / "data/").string()); },
                   .args = {"--board", "."}},
         TrustCase{.what = "a Mystic board whose DataPath leads through a link of the user's to "
                           "a directory inside the board",
                   .setup =
                       [](const Layout& l) {
                         MysticBoard(l, (l.board / "data/").string());
                         fs::rename(l.board / "data", l.board / "mystic-data");
                         // The counterpart of the case with roots-data: the same link and the same
                         // rename, but the directory behind it goes to the user with the rest, so
                         // link and data have one owner.
                         fs::create_symlink("mystic-data", l.board / "data");
                       },
                   .args = {"--board", "{board}"}},
         TrustCase{
             .what = "an ENiGMA board's database",
             .setup = [](const Layout& l) { EnigmaDatabase(l.board / "db/user.sqlite3", ""); },
             .args = {"--users", "enigma:db/user.sqlite3"}}})));

// A link of the board user's into a directory only root may enter: the run refuses it with
// the same words, code and address whether anything lies behind it or not, so that the user
// learns nothing of root's files from it.
struct HiddenCase {
  // The case describes one arrangement of the board; the test runs it twice, with and without a
  // file behind the link. The fields therefore hold for both runs, and there is none for a
  // difference between them.
  std::string what;
  // The board user's links and files; the file behind them is root/private/<hidden>.
  std::function<void(const Layout&)> setup;
  // A file name below root/private. It must be the very name that the setup's link or setting ends
  // at: were they to differ, both runs would find nothing and agree without having tested
  // anything.
  std::string hidden;
  std::vector<std::string> args = {};
  int status = 5;
  std::string report = "";  // standard output (zorbelin-users: not checked)
  bool usersTool = false;
  const char* command = "list";
  // This matters only for the run in which something is there; in the other the name is missing in
  // either case.
  bool hiddenIsDirectory = false;  // what lies behind it, when something does, is a directory
  bool withoutProc = false;
};

void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.what; }

class RootRunRefusal : public ::testing::TestWithParam<HiddenCase> {};

// Arranges the board once and runs twice over it, first with root's file or directory in place and
// then without it. Each run is checked on its own, and at the end the two are compared with each
// other. Nothing but the hidden name may change between the runs, or the comparison would show
// that change instead.
TEST_P(RootRunRefusal, SaysNothingOfWhatLiesBehindALink) {
  const HiddenCase& c = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "needs root: a run as root among another user's files";
  if (c.withoutProc) {
    if (const std::string why = WhyNoRunWithoutProc(); !why.empty()) GTEST_SKIP() << why;
  }
  ScratchDirectory dir;
  const Layout l = Make(dir, "run");
  Put(l.board / "USERFILE.DAT", Users("Ann"));
  Put(l.board / "ZORBELIN.DAT", "Oak Hill\r\nW.WEK\r\nM.MON\r\n");
  // The links are made while root/private does not exist yet; a link needs no target to be made.
  c.setup(l);
  // The empty list gives every name in the board to the user, so a case here cannot have files of
  // root's among the board's.
  GiveToBoardUser(l, {});
  fs::create_directories(l.root / "private");
  fs::permissions(l.root / "private", static_cast<fs::perms>(0700));
  const fs::path hidden = l.root / "private" / c.hidden;

  // Only what RunCase reads is filled in. The expectations stay in the HiddenCase, and the status
  // and report of this object are not looked at.
  TrustCase run{.args = c.args, .usersTool = c.usersTool, .command = c.command};
  run.withoutProc = c.withoutProc;
  std::map<bool, Outcome> outcomes;
  for (const bool present : {true, false}) {
    SCOPED_TRACE(present ? "with root's file behind the link" : "with nothing behind it");
    if (present && c.hiddenIsDirectory) {
      // The directory gets a file with the secret in it, so that a run that listed or read what is
      // in the directory would be noticed.
      fs::create_directories(hidden);
      Put(hidden / "x", kSecret + "\n", 0600);
    } else if (present) {
      // Whatever its name, the file has the form of settings: behind ZORBELIN.DAT it could be read
      // as such and would put its first line in the output.
      Put(hidden, "Secret settings\r\nSECRET.WEK\r\nSECRET.MON\r\n" + kSecret + "\r\n", 0600);
    }
    // Taken inside the loop because the hidden file is there in the first run and gone in the
    // second, so each run needs its own state to compare with.
    const std::map<std::string, std::string> rootBefore = Files(l.root);
    const std::map<std::string, std::string> boardBefore = Files(l.board);
    outcomes[present] = RunCase(run, l);
    const Outcome& o = outcomes[present];
    EXPECT_EQ(o.run.status, c.status) << o.run.standardOutput << o.run.console;
    if (!c.usersTool) {
      // For zorbelin-users the standard output has no expected text here; the comparison after the
      // loop still requires it to be the same in both runs.
      EXPECT_EQ(o.run.standardOutput, c.report);
    }
    EXPECT_EQ(Files(l.root), rootBefore) << "root's directory stays as it was";
    // All these cases must fail before any bulletin is written, so even the week's and month's
    // files may not appear in the board.
    EXPECT_EQ(o.files, boardBefore) << "nothing is written in the board";
    for (const std::string& shown : {o.run.console, o.run.standardOutput, o.run.standardError})
      EXPECT_EQ(shown.find("Secret"), std::string::npos) << shown;
    // This turns the first run's state into the second's. It has to follow the comparisons above,
    // and it takes files and directories alike and does not mind when nothing is there.
    fs::remove_all(hidden);
  }
  // Byte for byte: the status, the report, the console and standard error.
  EXPECT_EQ(outcomes[true].run.status, outcomes[false].run.status);
  // Both runs used the same directory, so even a message with an absolute name in it must be the
  // same, and no text has to be masked first.
  EXPECT_EQ(outcomes[true].run.standardOutput, outcomes[false].run.standardOutput);
  EXPECT_EQ(outcomes[true].run.console, outcomes[false].run.console);
  EXPECT_EQ(outcomes[true].run.standardError, outcomes[false].run.standardError);
}

// An ENiGMA½ board whose config.hjson includes r/<name>, config/r the user's link to root's
// private directory.
void EnigmaIncludingThroughALink(const Layout& l, const std::string& name) {
  Put(l.board / "config/config.hjson",
      "{\n  includes: [\n    r/" + name + "\n  ]\n  general: {\n    boardName: Oak Hill\n  }\n}\n");
  Put(l.board / "package.json", R"({"name":"enigma-bbs"})");
  // The link lies in config/, so two climbs lead to top, and r/id_rsa in the configuration ends at
  // root/private/id_rsa.
  UserLink(l, "../../root/private", "config/r");
}

// In each case the link or path ends at root/private followed by the name in hidden. zorbelin's
// cases keep the default status 5, while those of zorbelin-users set 3.
INSTANTIATE_TEST_SUITE_P(
    Links, RootRunRefusal,
    ::testing::ValuesIn(WithAndWithoutProc<HiddenCase>(
        {HiddenCase{.what = "ZORBELIN.DAT a link into root's directory",
                    .setup =
                        [](const Layout& l) {
                          fs::remove(l.board / "ZORBELIN.DAT");
                          // The last part of the target is the hidden name, so the link is a
                          // working one in the first run and leads nowhere in the second.
                          UserLink(l, "../root/private/present", "ZORBELIN.DAT");
                        },
                    .hidden = "present",
                    .report = "Runtime error 005 at 0002:0010.\r\n"},
         HiddenCase{.what = "ZORBELIN.DAT an absolute link into root's directory",
                    .setup =
                        [](const Layout& l) {
                          fs::remove(l.board / "ZORBELIN.DAT");
                          UserLink(l, (l.root / "private/present").string(), "ZORBELIN.DAT");
                        },
                    .hidden = "present",
                    .report = "Runtime error 005 at 0002:0010.\r\n"},
         HiddenCase{.what = "USERFILE.DAT a link into root's directory",
                    .setup =
                        [](const Layout& l) {
                          fs::remove(l.board / "USERFILE.DAT");
                          UserLink(l, "../root/private/USERFILE.DAT", "USERFILE.DAT");
                        },
                    .hidden = "USERFILE.DAT",
                    .report = "Runtime error 005 at 0003:0010.\r\n"},
         HiddenCase{.what = "USERFILE.DAT a link to a directory or nothing in root's directory",
                    .setup =
                        [](const Layout& l) {
                          fs::remove(l.board / "USERFILE.DAT");
                          // Here a directory stands against nothing at all. Opening a directory as
                          // a file and opening a missing name give different errors by nature, and
                          // neither may show through the refusal.
                          UserLink(l, "../root/private/dir", "USERFILE.DAT");
                        },
                    .hidden = "dir",
                    .report = "Runtime error 005 at 0003:0010.\r\n",
                    .hiddenIsDirectory = true},
         HiddenCase{.what = "an ENiGMA include through a link into root's directory",
                    .setup = [](const Layout& l) { EnigmaIncludingThroughALink(l, "id_rsa"); },
                    .hidden = "id_rsa",
                    .args = {"--board", "."},
                    .report = "Runtime error 005 at 000B:0040.\r\n"},
         HiddenCase{.what = "Synchronet's ctrl a link to root's directory",
                    .setup = [](const Layout& l) { UserLink(l, "../root/private", "ctrl"); },
                    .hidden = "main.ini",
                    .args = {"--board", "."},
                    .report = "Runtime error 005 at 000B:0040.\r\n"},
         HiddenCase{.what = "Mystic's DataPath through a link into root's directory",
                    .setup =
                        [](const Layout& l) {
                          MysticBoard(l, (l.board / "data/").string());
                          fs::remove_all(l.board / "data");
                          // The user's data/ from MysticBoard has to be gone before the link can
                          // take its name. The settings still name {board}/data/, so only the link
                          // leads to root's directory.
                          UserLink(l, "../root/private/mdata", "data");
                        },
                    .hidden = "mdata",
                    .args = {"--board", "."},
                    .report = "Runtime error 005 at 000B:0050.\r\n",
                    .hiddenIsDirectory = true},
         HiddenCase{
             .what = "Mystic's DataPath naming root's directory by its absolute name",
             .setup = [](const Layout& l) { MysticBoard(l, (l.root / "private/mdata/").string()); },
             .hidden = "mdata",
             .args = {"--board", "."},
             .report = "Runtime error 005 at 000B:0050.\r\n",
             .hiddenIsDirectory = true},
         HiddenCase{.what = "zorbelin-users listing a USERFILE.DAT linked into root's directory",
                    .setup =
                        [](const Layout& l) {
                          fs::remove(l.board / "USERFILE.DAT");
                          UserLink(l, "../root/private/USERFILE.DAT", "USERFILE.DAT");
                        },
                    .hidden = "USERFILE.DAT",
                    .args = {"USERFILE.DAT"},
                    .status = 3,
                    .usersTool = true},
         HiddenCase{
             .what = "zorbelin-users listing a link to a directory or nothing",
             .setup = [](const Layout& l) { UserLink(l, "../root/private/dir", "LIST.DAT"); },
             .hidden = "dir",
             .args = {"LIST.DAT"},
             .status = 3,
             .usersTool = true,
             .hiddenIsDirectory = true},
         HiddenCase{.what = "zorbelin-users make from a CSV linked into root's directory",
                    .setup = [](const Layout& l) { UserLink(l, "../root/private/u.csv", "u.csv"); },
                    .hidden = "u.csv",
                    .args = {"u.csv", "NEW.DAT"},
                    .status = 3,
                    .usersTool = true,
                    .command = "make"},
         HiddenCase{
             .what = "zorbelin-users showing a bulletin linked into root's directory",
             .setup = [](const Layout& l) { UserLink(l, "../root/private/W.WEK", "ZORBELIN.WEK"); },
             .hidden = "W.WEK",
             .args = {"ZORBELIN.WEK"},
             .status = 3,
             .usersTool = true,
             .command = "show"},
         HiddenCase{.what = "zorbelin-users listing a board whose ctrl links to root's directory",
                    .setup = [](const Layout& l) { UserLink(l, "../root/private", "ctrl"); },
                    .hidden = "main.ini",
                    .args = {"--board", "."},
                    .status = 3,
                    .usersTool = true}})));

}  // namespace
}  // namespace zorbelin::testing
