// The real host's judgement, for a run as root, of whether a file's names may lead root
// anywhere: only where no other user can have chosen the file under its name or what it holds.
// And its look for a file, which walks the name as the open does.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "dosutil/dos_queries.h"
#include "dosutil/platform.h"
#include "scratch_directory.h"

namespace zorbelin::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

void Own(const fs::path& path, uid_t uid, gid_t gid) {
  ASSERT_EQ(lchown(path.c_str(), uid, gid), 0) << path;
}

void Mode(const fs::path& path, mode_t mode) { ASSERT_EQ(chmod(path.c_str(), mode), 0) << path; }

struct TrustCase {
  const char* what;
  // Changes top (root's, 0755) and top/dir/FILE (root's, 0644) from their defaults.
  std::function<void(const fs::path& top)> arrange;
  const char* name;  // opened and judged, relative to top
  bool trusted;
};

TEST(NamesOfFileTrusted, OnlyWhereRootAloneChoseTheFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the judgement is a run as root's";
  const ScratchDirectory scratch;
  if (const std::string why = WhyNotRootsAloneBelow(scratch.Path()); !why.empty())
    GTEST_SKIP() << why;
  const TrustCase cases[] = {
      {"root's file in root's directories", nullptr, "dir/FILE", true},
      {"the same by a name that climbs back", nullptr, "dir/../dir/FILE", true},
      {"root's file through root's link",
       [](const fs::path& t) { fs::create_symlink("dir", t / "ln"); }, "ln/FILE", true},
      {"root's file in a sticky directory of root's",
       [](const fs::path& t) { Mode(t / "dir", 01777); }, "dir/FILE", true},
      {"root's file that the group may write",
       [](const fs::path& t) { Mode(t / "dir/FILE", 0664); }, "dir/FILE", false},
      {"root's file that anyone may write", [](const fs::path& t) { Mode(t / "dir/FILE", 0646); },
       "dir/FILE", false},
      {"another user's file", [](const fs::path& t) { Own(t / "dir/FILE", kNobody, kNogroup); },
       "dir/FILE", false},
      {"root's file in another user's directory",
       [](const fs::path& t) { Own(t / "dir", kNobody, kNogroup); }, "dir/FILE", false},
      {"root's file in a directory its group may write",
       [](const fs::path& t) { Mode(t / "dir", 02775); }, "dir/FILE", false},
      {"root's file in a directory root's group may write",
       [](const fs::path& t) { Mode(t / "dir", 0775); }, "dir/FILE", false},
      {"another user's file in a sticky directory",
       [](const fs::path& t) {
         Mode(t / "dir", 01777);
         Own(t / "dir/FILE", kNobody, kNogroup);
       },
       "dir/FILE", false},
  };
  int n = 0;
  for (const TrustCase& c : cases) {
    const fs::path top = scratch.Path() / std::to_string(n++);
    fs::create_directories(top / "dir");
    Mode(top, 0755);
    Mode(top / "dir", 0755);
    std::ofstream(top / "dir/FILE") << "settings\r\n";
    Mode(top / "dir/FILE", 0644);
    if (c.arrange) c.arrange(top);
    // By its absolute name, and relative to the current directory, whose parents count too.
    for (const bool relative : {false, true}) {
      const fs::path before = fs::current_path();
      if (relative) fs::current_path(top);
      const std::string name = relative ? std::string(c.name) : (top / c.name).string();
      Platform& host = HostFilePlatform();
      FileHandle handle = kNoFile;
      ASSERT_EQ(host.OpenRead(name.c_str(), 0, handle), kNoError) << c.what;
      bool trusted = !c.trusted;
      EXPECT_EQ(host.NamesOfFileTrusted(name.c_str(), handle, trusted), kNoError);
      EXPECT_EQ(trusted, c.trusted) << c.what << (relative ? " (relative)" : " (absolute)");
      EXPECT_EQ(host.Close(handle), kNoError);
      fs::current_path(before);
    }
  }
  // A current directory of root's inside another user's (the walk refuses the way into it from
  // there): a name in it is that user's choice too, who may have put another in its place.
  const fs::path top = scratch.Path() / "inside";
  fs::create_directories(top / "dir");
  std::ofstream(top / "dir/FILE") << "settings\r\n";
  Own(top, kNobody, kNogroup);
  const fs::path before = fs::current_path();
  fs::current_path(top / "dir");
  Platform& host = HostFilePlatform();
  FileHandle handle = kNoFile;
  ASSERT_EQ(host.OpenRead("FILE", 0, handle), kNoError);
  bool trusted = true;
  EXPECT_EQ(host.NamesOfFileTrusted("FILE", handle, trusted), kNoError);
  EXPECT_FALSE(trusted);
  EXPECT_EQ(host.Close(handle), kNoError);
  fs::current_path(before);
}

// The look for a file names what the open would find: a name ending in a directory is one,
// and a link that the open refuses counts as a file whatever lies behind it, so that the open
// refuses it the same way.
TEST(FileExists, WalksTheNameAsTheOpenDoes) {
  const ScratchDirectory scratch;
  const fs::path& dir = scratch.Path();
  fs::create_directories(dir / "SUB");
  std::ofstream(dir / "FILE.DAT") << "x";
  Platform& host = HostFilePlatform();
  const auto attributes = [&](const std::string& name) {
    uint16_t a = 0;
    return host.QueryFileAttributes(name.c_str(), a) ? a : 0xFFFF;
  };
  for (const std::string name : {"/", "SUB/", "SUB/.", "SUB/..", "SUB/../SUB"})
    EXPECT_EQ(attributes(name[0] == '/' ? name : (dir / name).string()), kAttrDirectory) << name;
  EXPECT_EQ(attributes((dir / "FILE.DAT").string()) & kAttrDirectory, 0);
  EXPECT_EQ(attributes((dir / "FILE.DAT/").string()), 0xFFFF);

  if (geteuid() != 0) GTEST_SKIP() << "needs root: a link of another user into root's directory";
  // top/user is nobody's, with nobody's link into top/root (root's, 0700).
  fs::create_directories(dir / "user");
  fs::create_directories(dir / "root");
  Mode(dir, 0755);
  Mode(dir / "root", 0700);
  fs::create_symlink("../root/present", dir / "user/LINK");
  Own(dir / "user", kNobody, kNogroup);
  Own(dir / "user/LINK", kNobody, kNogroup);
  for (const bool present : {true, false}) {
    if (present) std::ofstream(dir / "root/present") << "root's";
    EXPECT_TRUE(FileExists(host, (dir / "user/LINK").string().c_str())) << present;
    FileHandle handle = kNoFile;
    EXPECT_EQ(host.OpenRead((dir / "user/LINK").string().c_str(), 0, handle), kAccessDenied)
        << present;
    fs::remove(dir / "root/present");
  }
}

}  // namespace
}  // namespace zorbelin::testing
