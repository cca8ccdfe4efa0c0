// zorbelin-users make replaces its output file by the bulletins' rules: owner, group, mode and
// ACLs kept, a link's target replaced and the link kept, and a link that leads nowhere still
// counts as an existing file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "user_file_builder.h"
#include "users_tool.h"

namespace zorbelin::testing {
namespace {

namespace fs = std::filesystem;

const std::string kOld = "an old user database";

struct MakeCase {
  const char* what;
  bool needsRoot;
  std::function<void(const fs::path& dir)> setup;
  bool force;
  int status;
  std::string written;    // the file that ends up holding the new database ("" for none)
  std::string untouched;  // a link that keeps its text, or a file its bytes ("" for none)
};

void PrintTo(const MakeCase& c, std::ostream* os) { *os << c.what; }

struct Attributes {
  uid_t uid;
  gid_t gid;
  mode_t mode;
  std::string acl;
  bool operator==(const Attributes&) const = default;
};

Attributes Of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  char acl[1024];
  const ssize_t n = getxattr(path.c_str(), "system.posix_acl_access", acl, sizeof acl);
  return {st.st_uid, st.st_gid, st.st_mode & 07777,
          std::string(acl, n > 0 ? static_cast<std::size_t>(n) : 0)};
}

class MakeReplaces : public ::testing::TestWithParam<MakeCase> {};

TEST_P(MakeReplaces, ByTheBulletinsRules) {
  const MakeCase& c = GetParam();
  if (c.needsRoot && geteuid() != 0) GTEST_SKIP() << "needs root for another user's file";
  ScratchDirectory dir;
  dir.Write("u.csv", "name,birthdate\nAnn,1970-03-08\n");
  c.setup(dir.Path());
  const fs::path written = dir.Path() / c.written;
  const bool existed = !c.written.empty() && fs::exists(written);
  const Attributes before = existed ? Of(written) : Attributes{};
  const fs::path untouched = dir.Path() / c.untouched;
  const auto state = [&] {
    if (c.untouched.empty()) return std::string();
    if (fs::is_symlink(untouched)) return "link to " + fs::read_symlink(untouched).string();
    return fs::exists(untouched) ? dir.Read(c.untouched) : std::string("(none)");
  };
  const std::string untouchedBefore = state();

  RunOptions o = UsersToolOptions({"make", "u.csv", "USERFILE.DAT"});
  if (c.force) o.args.insert(o.args.begin() + 1, "--force");
  const RunResult r = RunZorbelin(dir.Path(), o);
  EXPECT_EQ(r.status, c.status) << r.standardError;

  if (!c.written.empty()) {
    // Record 0 is all zeros as make writes it.
    EXPECT_EQ(dir.Read(c.written), ToString(UserFile({{"Ann", Day(8, 3, 1970)}}, {"", 0})));
    if (existed) {
      EXPECT_EQ(Of(written), before);
    }
  }
  EXPECT_EQ(state(), untouchedBefore);
  for (const auto& e : fs::directory_iterator(dir.Path()))
    EXPECT_NE(e.path().filename().string().rfind(".USERFILE.DAT", 0), 0u) << e.path();
}

INSTANTIATE_TEST_SUITE_P(
    Output, MakeReplaces,
    ::testing::Values(MakeCase{"ForceKeepsOwnerGroupAndMode", true,
                               [](const fs::path& d) {
                                 std::ofstream(d / "USERFILE.DAT") << kOld;
                                 ASSERT_EQ(chown((d / "USERFILE.DAT").c_str(), 65534, 65534), 0);
                                 ASSERT_EQ(chmod((d / "USERFILE.DAT").c_str(), 0600), 0);
                               },
                               true, 0, "USERFILE.DAT", ""},
                      MakeCase{"ForceKeepsAnAcl", true,
                               [](const fs::path& d) {
                                 std::ofstream(d / "USERFILE.DAT") << kOld;
                                 ASSERT_EQ(std::system(("setfacl -m u:daemon:r '" +
                                                        (d / "USERFILE.DAT").string() + "'")
                                                           .c_str()),
                                           0);
                               },
                               true, 0, "USERFILE.DAT", ""},
                      MakeCase{"ForceOntoALinkReplacesItsTarget", false,
                               [](const fs::path& d) {
                                 fs::create_directory(d / "board");
                                 std::ofstream(d / "board/USERS.DAT") << kOld;
                                 fs::create_symlink("board/USERS.DAT", d / "USERFILE.DAT");
                               },
                               true, 0, "board/USERS.DAT", "USERFILE.DAT"},
                      MakeCase{"ADanglingLinkIsAnExistingFile", false,
                               [](const fs::path& d) {
                                 fs::create_symlink("board/USERS.DAT", d / "USERFILE.DAT");
                               },
                               false, 4, "", "USERFILE.DAT"},
                      MakeCase{"ForceOntoADanglingLinkCreatesItsTarget", false,
                               [](const fs::path& d) {
                                 fs::create_directory(d / "board");
                                 fs::create_symlink("board/USERS.DAT", d / "USERFILE.DAT");
                               },
                               true, 0, "board/USERS.DAT", "USERFILE.DAT"},
                      MakeCase{"AnExistingFileWithoutForce", false,
                               [](const fs::path& d) { std::ofstream(d / "USERFILE.DAT") << kOld; },
                               false, 4, "", "USERFILE.DAT"}),
    [](const ::testing::TestParamInfo<MakeCase>& p) { return std::string(p.param.what); });

// A user file with a second name is written in place, so every CSV line is checked before
// its first byte changes: a bad last line leaves both names with the old bytes. A CSV on a pipe,
// which cannot be read twice, is checked the same way.
TEST(MakeInPlace, ABadLineChangesNoByteOfAFileWithTwoNames) {
  for (const bool fromPipe : {false, true}) {
    ScratchDirectory dir;
    std::string csv = "name,birthdate\n";
    for (int i = 0; i < 3000; ++i) csv += "User " + std::to_string(i) + ",1970-03-08\n";
    csv += "Last,1970-02-30\n";  // no such day
    dir.Write("u.csv", csv);
    dir.Write("USERFILE.DAT", kOld);
    fs::create_hard_link(dir.Path() / "USERFILE.DAT", dir.Path() / "BACKUP.DAT");
    RunOptions o =
        UsersToolOptions({"make", "--force", fromPipe ? "/dev/stdin" : "u.csv", "USERFILE.DAT"});
    if (fromPipe) o.wrapper = {"sh", "-c", "cat u.csv | exec \"$0\" \"$@\""};
    const RunResult r = RunZorbelin(dir.Path(), o);
    EXPECT_EQ(r.status, 2) << r.standardError;
    EXPECT_EQ(dir.Read("USERFILE.DAT"), kOld) << fromPipe;
    EXPECT_EQ(dir.Read("BACKUP.DAT"), kOld) << fromPipe;

    // With the bad line gone, both names hold the new database.
    dir.Write("u.csv", csv.substr(0, csv.size() - std::string("Last,1970-02-30\n").size()));
    const RunResult good = RunZorbelin(dir.Path(), o);
    EXPECT_EQ(good.status, 0) << good.standardError;
    EXPECT_EQ(dir.Read("BACKUP.DAT").size(), 3001u * kUserRecordSize) << fromPipe;
    EXPECT_EQ(dir.Read("USERFILE.DAT"), dir.Read("BACKUP.DAT"));
  }
}

}  // namespace
}  // namespace zorbelin::testing
