// The rules of replacing a bulletin, each case on a real file system with real users: the
// board's own files are never replaced, links of other users lead nowhere, what a file carries
// (owner, group, mode, ACLs, extended attributes, other links) stays, writing in place reserves
// its space first, and signals, FIFOs and odd names end as they should. Every case checks the
// files at stake afterwards, byte for byte and attribute for attribute, and that nothing was
// left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "mount_namespace.h"
#include "scoped_kernel_rule.h"
#include "terminal_run.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

namespace fs = std::filesystem;

const std::string kYesterday = "the bulletin of yesterday";
constexpr uid_t kNobody = 65534, kBin = 2;
constexpr gid_t kNogroup = 65534, kStaff = 50;

bool Root() { return geteuid() == 0; }

// A file as the kernel shows it: bytes, owner, group, mode, link count and every extended
// attribute (the access ACL is system.posix_acl_access).
struct Snapshot {
  bool exists = false;
  std::string bytes;
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  nlink_t links = 0;
  std::map<std::string, std::string> xattrs;
  bool operator==(const Snapshot&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
  if (!s.exists) return os << "(none)";
  os << s.bytes.size() << " bytes, " << s.uid << ':' << s.gid << " 0" << std::oct << s.mode
     << std::dec << ", " << s.links << " links";
  for (const auto& [k, v] : s.xattrs) os << ", " << k << " (" << v.size() << " bytes)";
  return os;
}

Snapshot Take(const fs::path& path) {
  Snapshot s;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.uid = st.st_uid;
  s.gid = st.st_gid;
  s.mode = st.st_mode & 07777;
  s.links = st.st_nlink;
  if (S_ISLNK(st.st_mode)) {
    s.bytes = fs::read_symlink(path).string();
  } else if (S_ISREG(st.st_mode)) {
    std::ifstream in(path, std::ios::binary);
    s.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  char names[4096];
  const ssize_t n = llistxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    char value[4096];
    const ssize_t v = lgetxattr(path.c_str(), names + at, value, sizeof value);
    s.xattrs[names + at] = std::string(value, v > 0 ? static_cast<std::size_t>(v) : 0);
  }
  return s;
}

// Every name under the directory, recursively, links not followed (nor even looked through:
// with fs.protected_symlinks on, root may not follow another user's link in a sticky one).
void ListInto(const fs::path& root, const fs::path& dir, std::set<std::string>& names) {
  for (const auto& e : fs::directory_iterator(dir)) {
    names.insert(e.path().lexically_relative(root).string());
    if (fs::is_directory(e.symlink_status())) ListInto(root, e.path(), names);
  }
}

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  ListInto(dir, dir, names);
  return names;
}

void Sh(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

std::vector<std::string> As(const std::string& user, const std::string& group,
                            const std::string& groups = "") {
  std::vector<std::string> w = {"setpriv", "--reuid=" + user, "--regid=" + group};
  w.push_back(groups.empty() ? "--clear-groups" : "--groups=" + groups);
  w.push_back("--");
  return w;
}

struct RuleCase {
  const char* what;
  bool needsRoot;
  std::string settings;  // empty: no settings file
  // Prepares the board's directory (USERFILE.DAT is there already).
  std::function<void(const fs::path& dir)> setup;
  std::vector<std::string> wrapper;
  int status;
  std::string report;
  std::vector<std::string> kept = {};       // files that stay exactly as they were
  std::vector<std::string> rewritten = {};  // today's bulletin, with everything else as it was
  std::set<std::string> added = {};         // names the run may add to the directory
  std::string console = "";                 // a text the console must show
  // Kernel rules (/proc/sys/fs/NAME) set to a level for the run, and back afterwards.
  std::vector<std::pair<std::string, int>> kernelRules = {};
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.what; }

bool IsBulletin(const std::string& bytes) { return bytes.ends_with(box::kCredit); }

class ReplacementRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ReplacementRules, KeepsWhatMustBeKept) {
  const RuleCase& c = GetParam();
  if (c.needsRoot && !Root()) GTEST_SKIP() << "needs root for other users' files";
#ifdef ZORBELIN_SANITIZED
  for (const std::string& w : c.wrapper) {
    if (w.rfind("--egid=", 0) == 0)
      GTEST_SKIP() << "the sanitizer runtime cannot run with real and effective ids apart";
  }
#endif
  std::vector<std::unique_ptr<ScopedKernelRule>> rules;
  for (const auto& [name, level] : c.kernelRules) {
    rules.push_back(std::make_unique<ScopedKernelRule>(name, level));
    if (!rules.back()->Set()) GTEST_SKIP() << "fs." << name << " cannot be set to " << level;
  }
  ScratchDirectory dir;
  // The scratch directory is root's 0700 one: let the unprivileged runs in.
  fs::permissions(dir.Path(), static_cast<fs::perms>(0755));
  std::vector<TestUser> users;
  for (int i = 0; i < 2000; ++i) users.push_back({"User " + std::to_string(i), Day(20, 3, 1970)});
  users.push_back({"Ann", Day(8, 3, 1970)});
  dir.Write("USERFILE.DAT", ToString(UserFile(users)));
  fs::permissions(dir.Path() / "USERFILE.DAT", static_cast<fs::perms>(0644));
  if (!c.settings.empty()) dir.Write("ZORBELIN.DAT", c.settings);
  if (c.setup) c.setup(dir.Path());

  std::map<std::string, Snapshot> before;
  for (const std::string& name : c.kept) before[name] = Take(dir.Path() / name);
  for (const std::string& name : c.rewritten) before[name] = Take(dir.Path() / name);
  before["USERFILE.DAT"] = Take(dir.Path() / "USERFILE.DAT");
  before["ZORBELIN.DAT"] = Take(dir.Path() / "ZORBELIN.DAT");
  const std::set<std::string> listed = Listing(dir.Path());

  RunOptions o;
  o.program = ForAnyUser(ZORBELIN_BINARY);  // some cases run it as another user
  o.wrapper = c.wrapper;
  // libfaketime's shared memory, made by root's wrapper, is closed to another user.
  o.pinDate = c.wrapper.empty() || c.wrapper[0] != "setpriv";
  const RunResult r = RunZorbelin(dir.Path(), o);
  EXPECT_EQ(r.status, c.status) << r.standardOutput << r.standardError;
  EXPECT_EQ(r.standardOutput.substr(0, c.report.size()), c.report);
  if (!c.console.empty()) {
    EXPECT_NE(r.console.find(c.console), std::string::npos) << r.console;
  }

  for (const std::string& name : c.kept) EXPECT_EQ(Take(dir.Path() / name), before[name]) << name;
  EXPECT_EQ(Take(dir.Path() / "USERFILE.DAT"), before["USERFILE.DAT"]);
  EXPECT_EQ(Take(dir.Path() / "ZORBELIN.DAT"), before["ZORBELIN.DAT"]);
  for (const std::string& name : c.rewritten) {
    Snapshot now = Take(dir.Path() / name);
    EXPECT_TRUE(IsBulletin(now.bytes)) << name << ": " << now;
    now.bytes = before[name].bytes;
    EXPECT_EQ(now, before[name]) << name;
  }
  std::set<std::string> expected = listed;
  expected.insert(c.added.begin(), c.added.end());
  EXPECT_EQ(Listing(dir.Path()), expected) << "nothing left behind, nothing else added";
}

// A file with that mode, given to uid and gid (by default it stays the creator's: root's in
// the cases that need root).
void File(const fs::path& path, const std::string& bytes, mode_t mode,
          uid_t uid = static_cast<uid_t>(-1), gid_t gid = static_cast<gid_t>(-1)) {
  std::ofstream(path, std::ios::binary) << bytes;
  ASSERT_EQ(chmod(path.c_str(), mode), 0);
  if (uid != static_cast<uid_t>(-1) || gid != static_cast<gid_t>(-1)) {
    ASSERT_EQ(lchown(path.c_str(), uid, gid), 0);
  }
}

void Link(const std::string& target, const fs::path& link, uid_t uid) {
  fs::create_symlink(target, link);
  ASSERT_EQ(lchown(link.c_str(), uid, uid == kNobody ? kNogroup : uid), 0);
}

// A sticky directory that everyone may write to, like /tmp.
void Sticky(const fs::path& dir) {
  fs::create_directory(dir);
  ASSERT_EQ(chmod(dir.c_str(), 01777), 0);
}

// A directory of root's that the group staff may write to, as a board's shared one.
void GroupDirectory(const fs::path& dir) {
  fs::create_directory(dir);
  ASSERT_EQ(chown(dir.c_str(), 0, kStaff), 0);
  ASSERT_EQ(chmod(dir.c_str(), 02775), 0);
}

const std::string kWeek = "Runtime error 005 at 0005:0010.\r\n";
const std::string kMonth = "Runtime error 005 at 0004:0010.\r\n";

// A directory that only root may write to.
void RootDirectory(const fs::path& dir) {
  fs::create_directory(dir);
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
}

// Root's file, hard-linked as the month bulletin into board/ (made by dir), with
// fs.protected_hardlinks at level: written in place, and still linked.
RuleCase LinkWrittenInPlace(const char* what, void (*dir)(const fs::path&), int level) {
  return {what,
          true,
          "\r\nW.WEK\r\nboard/M.MON\r\n",
          [dir](const fs::path& d) {
            dir(d / "board");
            File(d / "month.txt", kYesterday, 0644);
            fs::create_hard_link(d / "month.txt", d / "board/M.MON");
          },
          {},
          0,
          "",
          {},
          {"month.txt", "board/M.MON"},
          {"W.WEK"},
          "",
          {{"protected_hardlinks", level}}};
}

// Root's own file, hard-linked as the month bulletin into a directory that others may write
// to (made by shared), with fs.protected_hardlinks off: refused, nothing written.
RuleCase LinkedIntoShared(const char* what, void (*shared)(const fs::path&),
                          const std::string& dir) {
  return {what,
          true,
          "\r\nW.WEK\r\n" + dir + "/M.MON\r\n",
          [shared, dir](const fs::path& d) {
            shared(d / dir);
            File(d / "secret", kYesterday, 0600);
            fs::create_hard_link(d / "secret", d / dir / "M.MON");
          },
          {},
          5,
          kMonth,
          {"secret", dir + "/M.MON"},
          {},
          {},
          "",
          {{"protected_hardlinks", 0}}};
}

INSTANTIATE_TEST_SUITE_P(
    Board, ReplacementRules,
    ::testing::Values(
        // The board's own files.
        RuleCase{"week named after the user database",
                 false,
                 "\r\nUSERFILE.DAT\r\nM.MON\r\n",
                 {},
                 {},
                 5,
                 kWeek,
                 {},
                 {},
                 {"M.MON"}},
        RuleCase{"month named dot slash user database",
                 false,
                 "\r\nW.WEK\r\n./USERFILE.DAT\r\n",
                 {},
                 {},
                 5,
                 kMonth},
        RuleCase{"week a link to the user database",
                 false,
                 "",
                 [](const fs::path& d) { fs::create_symlink("USERFILE.DAT", d / "ZORBELIN.WEK"); },
                 {},
                 5,
                 kWeek,
                 {},
                 {},
                 {"ZORBELIN.MON"}},
        RuleCase{
            "month a hard link of the user database",
            false,
            "\r\nW.WEK\r\nHARD.LNK\r\n",
            [](const fs::path& d) { fs::create_hard_link(d / "USERFILE.DAT", d / "HARD.LNK"); },
            {},
            5,
            kMonth,
            {"HARD.LNK"}},
        RuleCase{"month named after the settings file",
                 false,
                 "\r\nW.WEK\r\nZORBELIN.DAT\r\n",
                 {},
                 {},
                 5,
                 kMonth},
        RuleCase{"a user database in a subdirectory reached by dot dot",
                 false,
                 "\r\nW.WEK\r\nsub/../USERFILE.DAT\r\n",
                 [](const fs::path& d) { fs::create_directory(d / "sub"); },
                 {},
                 5,
                 kMonth},

        // Links and directories of other users.
        RuleCase{"a link of nobody in a sticky directory to root's file",
                 true,
                 "\r\npub/BDAY.WEK\r\nM.MON\r\n",
                 [](const fs::path& d) {
                   Sticky(d / "pub");
                   File(d / "secret", kYesterday, 0600);
                   Link("../secret", d / "pub/BDAY.WEK", kNobody);
                 },
                 {},
                 5,
                 kWeek,
                 {"secret", "pub/BDAY.WEK"},
                 {},
                 {"M.MON"}},
        RuleCase{"an absolute link of nobody to root's file",
                 true,
                 "\r\nW.WEK\r\nlink.mon\r\n",
                 [](const fs::path& d) {
                   File(d / "secret", kYesterday, 0644);
                   Link((d / "secret").string(), d / "link.mon", kNobody);
                 },
                 {},
                 5,
                 kMonth,
                 {"secret", "link.mon"}},
        RuleCase{"root's own bulletin in a directory of nobody is replaced",
                 true,
                 "\r\nW.WEK\r\nnb/M.MON\r\n",
                 [](const fs::path& d) {
                   fs::create_directory(d / "nb");
                   ASSERT_EQ(chown((d / "nb").c_str(), kNobody, kNogroup), 0);
                   File(d / "nb/M.MON", kYesterday, 0640);
                 },
                 {},
                 0,
                 "",
                 {},
                 {"nb/M.MON"},
                 {"W.WEK"}},
        RuleCase{"a hard link to root's file in a directory of nobody is not written",
                 true,
                 "\r\nW.WEK\r\nnb/M.MON\r\n",
                 [](const fs::path& d) {
                   fs::create_directory(d / "nb");
                   ASSERT_EQ(chown((d / "nb").c_str(), kNobody, kNogroup), 0);
                   File(d / "secret", kYesterday, 0600);
                   fs::create_hard_link(d / "secret", d / "nb/M.MON");
                 },
                 {},
                 5,
                 kMonth,
                 {"secret", "nb/M.MON"}},
        RuleCase{"a directory of nobody leads to no directory of root",
                 true,
                 "\r\nW.WEK\r\nnb/up/M.MON\r\n",
                 [](const fs::path& d) {
                   fs::create_directory(d / "nb");
                   ASSERT_EQ(chown((d / "nb").c_str(), kNobody, kNogroup), 0);
                   fs::create_directory(d / "nb/up");
                   File(d / "nb/up/M.MON", kYesterday, 0644);
                 },
                 {},
                 5,
                 kMonth,
                 {"nb/up/M.MON"}},
        RuleCase{"a link of nobody to nobody's file works",
                 true,
                 "\r\nW.WEK\r\nlink.mon\r\n",
                 [](const fs::path& d) {
                   File(d / "theirs", kYesterday, 0640, kNobody, kNogroup);
                   Link("theirs", d / "link.mon", kNobody);
                 },
                 {},
                 0,
                 "",
                 {"link.mon"},
                 {"theirs"},
                 {"W.WEK"}},
        RuleCase{"a link of nobody in nobody's sticky directory works",
                 true,
                 "\r\npub/BDAY.WEK\r\nM.MON\r\n",
                 [](const fs::path& d) {
                   Sticky(d / "pub");
                   ASSERT_EQ(chown((d / "pub").c_str(), kNobody, kNogroup), 0);
                   File(d / "pub/theirs", kYesterday, 0644, kNobody, kNogroup);
                   Link("theirs", d / "pub/BDAY.WEK", kNobody);
                 },
                 {},
                 0,
                 "",
                 {"pub/BDAY.WEK"},
                 {"pub/theirs"},
                 {"M.MON"},
                 "",
                 // The kernel follows a link there when the directory's owner owns it too.
                 {{"protected_symlinks", 1}}},
        RuleCase{"a link of root in a sticky directory works",
                 true,
                 "\r\npub/BDAY.WEK\r\nM.MON\r\n",
                 [](const fs::path& d) {
                   Sticky(d / "pub");
                   File(d / "pub/week.txt", kYesterday, 0644);
                   Link("week.txt", d / "pub/BDAY.WEK", 0);
                 },
                 {},
                 0,
                 "",
                 {"pub/BDAY.WEK"},
                 {"pub/week.txt"},
                 {"M.MON"}},

        // What a file carries.
        RuleCase{"root keeps another owner, group and mode",
                 true,
                 "\r\nW.WEK\r\nM.MON\r\n",
                 [](const fs::path& d) { File(d / "M.MON", kYesterday, 0600, kNobody, kNogroup); },
                 {},
                 0,
                 "",
                 {},
                 {"M.MON"},
                 {"W.WEK"}},
        RuleCase{"an ACL and an extended attribute carry over",
                 true,
                 "\r\nW.WEK\r\nM.MON\r\n",
                 [](const fs::path& d) {
                   File(d / "M.MON", kYesterday, 0640);
                   Sh("setfacl -m u:daemon:rw,g:staff:r '" + (d / "M.MON").string() + "'");
                   Sh("setfattr -n user.board -v oak-hill '" + (d / "M.MON").string() + "'");
                 },
                 {},
                 0,
                 "",
                 {},
                 {"M.MON"},
                 {"W.WEK"}},
        RuleCase{"a directory's default ACL does not stick to a file that had none",
                 true,
                 "\r\nW.WEK\r\nacl/M.MON\r\n",
                 [](const fs::path& d) {
                   fs::create_directory(d / "acl");
                   File(d / "acl/M.MON", kYesterday, 0644);
                   Sh("setfacl -d -m u:daemon:rwx '" + (d / "acl").string() + "'");
                 },
                 {},
                 0,
                 "",
                 {},
                 {"acl/M.MON"},
                 {"W.WEK"}},
        RuleCase{"a member of the group keeps the owner's group by writing in place",
                 true,
                 "\r\nboard/W.WEK\r\nboard/M.MON\r\n",
                 [](const fs::path& d) {
                   fs::create_directory(d / "board");
                   ASSERT_EQ(chown((d / "board").c_str(), 0, kStaff), 0);
                   ASSERT_EQ(chmod((d / "board").c_str(), 0775), 0);
                   File(d / "board/M.MON", std::string(50000, 'y'), 0664, kBin, kStaff);
                   File(d / "board/W.WEK", kYesterday, 0664, kBin, kStaff);
                 },
                 As("daemon", "daemon", "staff"),
                 0,
                 "",
                 {},
                 {"board/M.MON", "board/W.WEK"}},
        RuleCase{"a hard-linked bulletin is written in place and stays linked",
                 true,
                 "\r\nW.WEK\r\nM.MON\r\n",
                 [](const fs::path& d) {
                   File(d / "M.MON", std::string(60000, 'y'), 0644);
                   fs::create_hard_link(d / "M.MON", d / "pub-month.txt");
                 },
                 {},
                 0,
                 "",
                 {},
                 {"M.MON", "pub-month.txt"},
                 {"W.WEK"}},
        RuleCase{
            "write permission is the effective ids'",
            true,
            "\r\nW.WEK\r\nM.MON\r\n",
            [](const fs::path& d) {
              File(d / "M.MON", kYesterday, 0664, 0, kStaff);
              File(d / "W.WEK", kYesterday, 0664, 0, kStaff);
            },
            {"setpriv", "--reuid=nobody", "--rgid=nogroup", "--egid=staff", "--clear-groups", "--"},
            0,
            "",
            {},
            {"M.MON", "W.WEK"}},

        // Hard links in a directory that others may write to, with fs.protected_hardlinks
        // off: anyone who may write there could have linked any file, root's own among them.
        LinkedIntoShared(
            "root's file linked into a group-writable directory of root's is not written",
            GroupDirectory, "board"),
        LinkedIntoShared(
            "a hard link in a sticky directory that everyone may write to is not written", Sticky,
            "pub"),
        RuleCase{"a member of the group does not write a hard-linked bulletin in place",
                 true,
                 "\r\nboard/W.WEK\r\nboard/M.MON\r\n",
                 [](const fs::path& d) {
                   GroupDirectory(d / "board");
                   File(d / "board/M.MON", kYesterday, 0664, kBin, kStaff);
                   fs::create_hard_link(d / "board/M.MON", d / "board/month.txt");
                 },
                 As("daemon", "daemon", "staff"),
                 5,
                 kMonth,
                 {"board/M.MON", "board/month.txt"},
                 {},
                 {},
                 "",
                 {{"protected_hardlinks", 0}}},
        LinkWrittenInPlace("with the kernel's rule on, a hard link there is written in place",
                           GroupDirectory, 1),
        LinkWrittenInPlace(
            "with the rule off, a hard link in a directory only root writes is written",
            RootDirectory, 0),

        RuleCase{"a directory its user may write but not read takes the bulletins unsynced",
                 true,
                 "\r\nwx/W.WEK\r\nwx/M.MON\r\n",
                 [](const fs::path& d) {
                   fs::create_directory(d / "wx");
                   File(d / "wx/M.MON", kYesterday, 0644, kNobody, kNogroup);
                   ASSERT_EQ(chown((d / "wx").c_str(), kNobody, kNogroup), 0);
                   ASSERT_EQ(chmod((d / "wx").c_str(), 0333), 0);
                 },
                 As("nobody", "nogroup"),
                 0,
                 "",
                 {},
                 {"wx/M.MON"},
                 {"wx/W.WEK"}},

        // FIFOs, devices and names.
        RuleCase{"a FIFO with no reader is not ready at once",
                 false,
                 "\r\nW.FIFO\r\nM.MON\r\n",
                 [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "W.FIFO").c_str(), 0644), 0); },
                 {"timeout", "10"},
                 152,
                 "Runtime error 152 at 0005:0010.\r\n",
                 {"W.FIFO"},
                 {},
                 {"M.MON"}},
        RuleCase{"a target with a 250-character name",
                 false,
                 "\r\nW.WEK\r\nLONG.LNK\r\n",
                 [](const fs::path& d) {
                   File(d / std::string(250, 'm'), kYesterday, 0644);
                   fs::create_symlink(std::string(250, 'm'), d / "LONG.LNK");
                 },
                 {},
                 0,
                 "",
                 {"LONG.LNK"},
                 {std::string(250, 'm')},
                 {"W.WEK"}},
        RuleCase{"a name with a NUL byte names the file before it",
                 false,
                 std::string("\r\nW.WEK\r\nM.MON\0junk\r\n", 21),
                 {},
                 {},
                 0,
                 "",
                 {},
                 {},
                 {"W.WEK", "M.MON"},
                 "This month's birthdays written to M.MON\r\n"}),
    [](const ::testing::TestParamInfo<RuleCase>& param) {
      std::string name = param.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// The kernel's own rules for sticky directories that others may write to, honoured where the
// run follows a name itself: each applies only where the kernel has it switched on.
struct KernelRuleCase {
  const char* what;
  const char* sysctl;
  std::function<void(const fs::path& dir)> setup;
  std::string week;  // the week bulletin's name, refused
  std::vector<std::string> kept;
};

void PrintTo(const KernelRuleCase& c, std::ostream* os) { *os << c.what; }

class KernelRules : public ::testing::TestWithParam<KernelRuleCase> {};

TEST_P(KernelRules, RefuseWhatTheKernelWouldRefuse) {
  const KernelRuleCase& c = GetParam();
  if (!Root()) GTEST_SKIP() << "needs root for other users' files";
  // A machine with the rule off has it switched on for this test (Debian's default is on).
  int level = 0;
  std::ifstream(std::string("/proc/sys/fs/") + c.sysctl) >> level;
  const ScopedKernelRule rule(c.sysctl, level > 0 ? level : 1);
  if (!rule.Set())
    GTEST_SKIP() << "fs." << c.sysctl << " is off on this machine and cannot be switched on";
  ScratchDirectory dir;
  dir.Write("USERFILE.DAT", ToString(UserFile({{"Ann", Day(8, 3, 1970)}})));
  dir.Write("ZORBELIN.DAT", "\r\n" + c.week + "\r\nM.MON\r\n");
  c.setup(dir.Path());
  std::map<std::string, Snapshot> before;
  for (const std::string& name : c.kept) before[name] = Take(dir.Path() / name);
  const RunResult r = RunZorbelin(dir.Path());
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.standardOutput, kWeek);
  for (const std::string& name : c.kept) EXPECT_EQ(Take(dir.Path() / name), before[name]) << name;
  EXPECT_FALSE(dir.Exists("pub/.W.WEK"));
}

INSTANTIATE_TEST_SUITE_P(
    StickyDirectory, KernelRules,
    ::testing::Values(KernelRuleCase{"ProtectedRegular",
                                     "protected_regular",
                                     [](const fs::path& d) {
                                       Sticky(d / "pub");
                                       File(d / "pub/W.WEK", kYesterday, 0666, kNobody, kNogroup);
                                     },
                                     "pub/W.WEK",
                                     {"pub/W.WEK"}},
                      KernelRuleCase{"ProtectedFifos",
                                     "protected_fifos",
                                     [](const fs::path& d) {
                                       Sticky(d / "pub");
                                       ASSERT_EQ(mkfifo((d / "pub/W.FIFO").c_str(), 0666), 0);
                                       ASSERT_EQ(
                                           chown((d / "pub/W.FIFO").c_str(), kNobody, kNogroup), 0);
                                     },
                                     "pub/W.FIFO",
                                     {"pub/W.FIFO"}},
                      KernelRuleCase{"ProtectedSymlinks",
                                     "protected_symlinks",
                                     [](const fs::path& d) {
                                       Sticky(d / "pub");
                                       File(d / "pub/theirs", kYesterday, 0666, kNobody, kNogroup);
                                       Link("theirs", d / "pub/W.LNK", kNobody);
                                     },
                                     "pub/W.LNK",
                                     {"pub/theirs", "pub/W.LNK"}}),
    [](const ::testing::TestParamInfo<KernelRuleCase>& p) { return std::string(p.param.what); });

// A run that is not allowed to create files in the bulletins' directory writes them in place;
// a disk too small for today's bulletin is found before a byte of yesterday's changes.
TEST(InPlace, AFullDiskIsFoundBeforeTheOldBulletinChanges) {
  if (const std::string why = zorbelin::testing::WhyNoMountNamespace(); !why.empty())
    GTEST_SKIP() << why;
  ScratchDirectory dir;
  fs::permissions(dir.Path(), static_cast<fs::perms>(0755));
  std::vector<TestUser> users;
  // Born in the month the run sees (the real one), so that the month bulletin is long.
  const std::chrono::year_month_day today{
      std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  const int month = static_cast<int>(static_cast<unsigned>(today.month()));
  for (int i = 0; i < 2000; ++i)
    users.push_back({"User " + std::to_string(i), Day(20, month, 1970)});
  dir.Write("USERFILE.DAT", ToString(UserFile(users)));
  fs::permissions(dir.Path() / "USERFILE.DAT", static_cast<fs::perms>(0644));
  dir.Write("ZORBELIN.DAT", "\r\nsmall/W.WEK\r\nsmall/M.MON\r\n");
  fs::create_directory(dir.Path() / "small");
  fs::create_directory(dir.Path() / "after");
  const std::string old(20000, 'y');
  dir.Write("old", old);
  RunOptions o;
  o.program = ForAnyUser(ZORBELIN_BINARY);
  // The bulletin may be written by nobody, its directory not: it is written in place.
  o.wrapper = {"unshare", "-m", "sh", "-c",
               "mount -t tmpfs -o size=32k,mode=0755 tmpfs small && cp old small/M.MON && "
               "chmod 0666 small/M.MON && setpriv --reuid=nobody --regid=nogroup --clear-groups "
               "-- \"$0\" \"$@\"; rc=$?; cp -a small/. after/; exit $rc"};
  o.pinDate = false;  // libfaketime's shared memory, made by root, is closed to nobody
  const RunResult r = RunZorbelin(dir.Path(), o);
  EXPECT_EQ(r.status, 101);
  EXPECT_EQ(r.standardOutput, "Runtime error 101 at 0004:0018.\r\n");
  EXPECT_EQ(dir.Read("after/M.MON"), old);
  EXPECT_EQ(Listing(dir.Path() / "after"), std::set<std::string>{"M.MON"});
}

TEST(InPlace, AFileSizeLimitIsFoundBeforeTheOldBulletinChanges) {
  ScratchDirectory dir;
  dir.Write("USERFILE.DAT", ToString(UserFile({{"Ann", Day(8, 3, 1970)}})));
  dir.Write("ZORBELIN.DAT", "\r\nW.WEK\r\nM.MON\r\n");
  const std::string old = "short";
  dir.Write("M.MON", old);
  fs::create_hard_link(dir.Path() / "M.MON", dir.Path() / "M.LNK");  // so written in place
  RunOptions o;
  o.wrapper = {"prlimit", "--fsize=100", "--"};
  const RunResult r = RunZorbelin(dir.Path(), o);
  EXPECT_EQ(r.status, 101);
  EXPECT_EQ(r.standardOutput, "Runtime error 101 at 0004:0018.\r\n");
  EXPECT_EQ(dir.Read("M.MON"), old);
  EXPECT_EQ(Listing(dir.Path()),
            (std::set<std::string>{"USERFILE.DAT", "ZORBELIN.DAT", "M.MON", "M.LNK"}));
}

// /dev/stdout on a pipe is written like any FIFO.
TEST(Names, DevStdoutOnAPipe) {
  ScratchDirectory dir;
  dir.Write("USERFILE.DAT", ToString(UserFile({{"Ann", Day(8, 3, 1970)}})));
  dir.Write("ZORBELIN.DAT", "\r\n/dev/stdout\r\nM.MON\r\n");
  const RunResult r = RunZorbelin(dir.Path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.standardOutput.size(), 79u * 5 + box::kCredit.size());
  EXPECT_TRUE(r.standardOutput.ends_with(box::kCredit));
  EXPECT_EQ(r.standardOutput.substr(79, 79), box::kWeekTitle);
}

// SIGTERM while a bulletin is being made durable (fsync held up by strace): the new file goes,
// yesterday's bulletin stays, and the run ends as killed by SIGTERM. Once with the unnamed new
// file the file system offers, once with the named one used where it offers none (the
// O_TMPFILE open failed as unsupported), and once with the named one used where no /proc could
// name the unnamed one.
enum class NewFile { kUnnamed, kNamed, kWithoutProc };
class Terminated : public ::testing::TestWithParam<NewFile> {};

TEST_P(Terminated, RemovesTheNewFileAndEndsKilled) {
  const bool withoutProc = GetParam() == NewFile::kWithoutProc;
  if (withoutProc) {
    if (const std::string why = WhyNoNamespaceWithoutProc(); !why.empty()) GTEST_SKIP() << why;
  }
  const bool named = GetParam() != NewFile::kUnnamed;
  ScratchDirectory dir;
  dir.Write("USERFILE.DAT", ToString(UserFile({{"Ann", Day(8, 3, 1970)}})));
  dir.Write("ZORBELIN.MON", kYesterday);
  std::string injects = "-e inject=fsync:delay_enter=2000000";
  if (GetParam() == NewFile::kNamed) {
    // Which openat is the O_TMPFILE one, from a clean trace of the same run.
    const std::string trace = (dir.Path() / "trace").string();
    RunOptions t;
    t.pinDate = false;
    t.terminal = false;
    t.wrapper = {"strace", "-o", trace, "-e", "trace=openat", "--"};
    t.environment = {"ASAN_OPTIONS=detect_leaks=0"};  // LeakSanitizer cannot run under ptrace
    ASSERT_EQ(RunZorbelin(dir.Path(), t).status, 0);
    std::ifstream in(trace);
    int n = 0, which = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("openat(", 0) != 0) continue;
      ++n;
      if (which == 0 && line.find("O_TMPFILE") != std::string::npos) which = n;
    }
    fs::remove(trace);
    ASSERT_GT(which, 0);
    dir.Write("ZORBELIN.MON", kYesterday);
    fs::remove(dir.Path() / "ZORBELIN.WEK");
    injects += " -e inject=openat:error=EOPNOTSUPP:when=" + std::to_string(which);
  }
  RunOptions o;
  o.pinDate = false;
  o.terminal = false;
  o.wrapper = withoutProc
                  ? WithoutProc("", "strace -o /dev/null " + injects + " --")
                  : std::vector<std::string>{
                        "sh", "-c", "exec strace -o /dev/null " + injects + " -- \"$0\" \"$@\""};
  o.environment = {"ASAN_OPTIONS=detect_leaks=0"};
  bool sawTemporary = !named;
  o.whileRunning = [&](pid_t pid, int) {
    // The traced program is a descendant of the wrapper; wait until it sits in fsync (74).
    const std::string child = WaitForDescendant(pid, "zorbelin");
    ASSERT_FALSE(child.empty());
    for (int i = 0; i < 500; ++i) {
      std::ifstream sc("/proc/" + child + "/syscall");
      int number = -1;
      sc >> number;
      if (number == 74) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (const auto& e : fs::directory_iterator(dir.Path()))
      if (e.path().filename().string().rfind(".ZORBELIN.MON.", 0) == 0) sawTemporary = true;
    kill(std::stoi(child), SIGTERM);
  };
  const RunResult r = RunZorbelin(dir.Path(), o);
  EXPECT_EQ(r.signal, SIGTERM) << r.status << r.standardError;
  EXPECT_EQ(r.standardOutput, "");
  EXPECT_TRUE(sawTemporary) << "the named new file was there while it was written";
  EXPECT_EQ(dir.Read("ZORBELIN.MON"), kYesterday);
  EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"USERFILE.DAT", "ZORBELIN.MON"}));
}

// A break request while the console write is blocked on a pipe that nobody drains ends the run
// as a break: status 255, no report, yesterday's bulletin kept.
TEST(BreakRequest, WhileTheConsoleWriteIsBlockedOnAFullPipe) {
  ScratchDirectory dir;
  dir.Write("USERFILE.DAT", ToString(UserFile({{"Ann", Day(8, 3, 1970)}})));
  dir.Write("ZORBELIN.MON", kYesterday);
  RunOptions o;
  o.terminal = false;  // the console is standard error: a FIFO held open, never read, full
  o.wrapper = {"sh", "-c",
               "mkfifo console && { sleep 30 <console >/dev/null 2>&1 & echo $! >holder; } && "
               "exec 3>console && head -c 65536 /dev/zero >&3 && rm console && "
               "exec \"$0\" \"$@\" 2>&3 3>&-"};
  o.whileRunning = [&](pid_t pid, int) {
    const std::string child = WaitForDescendant(pid, "zorbelin");
    ASSERT_FALSE(child.empty());
    EXPECT_TRUE(WaitUntilBlockedInWrite(std::stoi(child)));
    kill(std::stoi(child), SIGINT);
  };
  const RunResult r = RunZorbelin(dir.Path(), o);
  const std::string holder = dir.Read("holder");
  if (!holder.empty()) kill(std::stoi(holder), SIGKILL);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.standardOutput, "");
  EXPECT_EQ(dir.Read("ZORBELIN.MON"), kYesterday);
  fs::remove(dir.Path() / "holder");
  EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"USERFILE.DAT", "ZORBELIN.MON"}));
}

INSTANTIATE_TEST_SUITE_P(NewFile, Terminated,
                         ::testing::Values(NewFile::kUnnamed, NewFile::kNamed,
                                           NewFile::kWithoutProc),
                         [](const ::testing::TestParamInfo<NewFile>& p) {
                           return std::string(p.param == NewFile::kUnnamed ? "Unnamed"
                                              : p.param == NewFile::kNamed ? "Named"
                                                                           : "WithoutProc");
                         });

}  // namespace
}  // namespace zorbelin::testing
