// POSIX error numbers against the DOS codes of the failure stop, written out by number.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "dosutil/error_map-posix.h"
#include "scratch_directory.h"

namespace zorbelin {
namespace {

TEST(DosErrorFromErrno, MapsEveryErrorNumberItKnows) {
  const struct {
    int err;
    IoContext context;
    DosError code;
  } cases[] = {
      {ENOENT, IoContext::kOther, 2},  // no name: nothing tells a missing directory apart
      {ENOTDIR, IoContext::kOther, 3},    {ENAMETOOLONG, IoContext::kOther, 3},
      {ELOOP, IoContext::kOther, 3},      {EMFILE, IoContext::kOther, 4},
      {ENFILE, IoContext::kOther, 4},     {EACCES, IoContext::kOther, 5},
      {EPERM, IoContext::kOther, 5},      {EISDIR, IoContext::kOther, 5},
      {ETXTBSY, IoContext::kOther, 5},    {EBADF, IoContext::kWrite, 6},
      {ENOSPC, IoContext::kWrite, 101},   {EDQUOT, IoContext::kWrite, 101},
      {EFBIG, IoContext::kWrite, 101},    {EROFS, IoContext::kWrite, 150},
      {ENXIO, IoContext::kOther, 152},    {ENODEV, IoContext::kOther, 152},
      {ENOMEDIUM, IoContext::kRead, 152}, {EIO, IoContext::kWrite, 160},
      {EIO, IoContext::kRead, 161},       {EIO, IoContext::kOther, 162},
      {EINVAL, IoContext::kOther, 162},   {EAGAIN, IoContext::kRead, 162},
      {EINTR, IoContext::kWrite, 162},    {0, IoContext::kOther, 162},
      {-1, IoContext::kOther, 162},       {100000, IoContext::kOther, 162},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.err, nullptr, c.context), c.code)
        << c.err << " (" << std::strerror(c.err) << ") in context " << static_cast<int>(c.context);
  }
}

// "No such file" is 2 when the directory that would hold the name exists, 3 when it does not;
// the names are looked at on the real file system.
TEST(DosErrorFromErrno, AMissingFileIsTwoAndAMissingDirectoryThree) {
  const testing::ScratchDirectory scratch;
  const std::filesystem::path& dir = scratch.Path();
  std::filesystem::create_directories(dir / "sub");
  std::ofstream(dir / "file") << "x";
  const std::string d = dir.string();
  const struct {
    std::string name;
    DosError code;
  } cases[] = {
      {"MISSING.DAT", 2},  // the current directory
      {d + "/MISSING.DAT", 2},
      {d + "/sub/MISSING.DAT", 2},
      {d + "/nodir/MISSING.DAT", 3},
      {d + "/nodir/deeper/MISSING.DAT", 3},
      {d + "/file/MISSING.DAT", 3},  // the directory part is an ordinary file
      {"/MISSING.DAT", 2},           // the root
      {"nodir-" + std::to_string(getpid()) + "/MISSING.DAT", 3},
      {std::string(5000, 'a') + "/MISSING.DAT", 3},  // a directory part beyond any path
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(ENOENT, c.name.c_str(), IoContext::kOther), c.code)
        << c.name.substr(0, 80);
    // Only "no such file" looks at the name.
    EXPECT_EQ(DosErrorFromErrno(EACCES, c.name.c_str(), IoContext::kOther), 5);
  }
}

}  // namespace
}  // namespace zorbelin
