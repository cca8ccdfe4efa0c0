// FileExists and its I/O-result hook, on the in-memory host with chosen attribute words and on
// the real host's file system.
#include "dosutil/dos_queries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "dosutil/platform.h"
#include "memory_platform.h"
#include "scratch_directory.h"

namespace zorbelin::testing {
namespace {

int AttributeQueries(const MemoryPlatform& platform) {
  return static_cast<int>(
      std::count_if(platform.log.begin(), platform.log.end(),
                    [](const std::string& e) { return e.rfind("attributes ", 0) == 0; }));
}

// Only the directory bit (0x10), the volume-label bit (0x08) and the host's own mark for a
// device (0x40) make an entry no file; read-only, hidden, system and archive change nothing.
TEST(FileExists, TheAttributeWordDecides) {
  const struct {
    uint16_t word;
    bool exists;
  } cases[] = {
      {0x00, true},  {0x01, true},  {0x02, true},  {0x04, true},  {0x20, true},
      {0x27, true},  {0x08, false}, {0x10, false}, {0x18, false}, {0x11, false},
      {0x28, false}, {0x40, false}, {0x61, false}, {0x3F, false},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    platform.attributeWords["ENTRY.DAT"] = c.word;
    EXPECT_EQ(FileExists(platform, "ENTRY.DAT"), c.exists) << "attribute word " << c.word;
  }
}

TEST(FileExists, TheNameGoesToTheQueryUnchangedAndTheEmptyNameNever) {
  const std::string longName(254, 'N');
  const struct {
    std::string name;
    bool exists;
    int queries;
  } cases[] = {
      {"", false, 0},
      {"USERFILE.DAT", true, 1},
      {"userfile.dat", false, 1},   // no case folding
      {" USERFILE.DAT", false, 1},  // no trimming
      {"USERFILE.DAT ", false, 1},
      {"MISSING.DAT", false, 1},
      {"NODIR/USERFILE.DAT", false, 1},
      {"BOARD", false, 1},  // a directory
      {"CON", false, 1},    // a device
      {longName, true, 1},  // 254 characters, all of them passed
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    platform.files["USERFILE.DAT"] = ToBytes("x");
    platform.files[longName] = ToBytes("x");
    platform.directories = {"BOARD"};
    platform.devices = {"CON"};
    const FileName name =
        FileName::FromBytes(reinterpret_cast<const unsigned char*>(c.name.data()), c.name.size());
    EXPECT_EQ(FileExists(platform, name), c.exists) << '"' << c.name.substr(0, 40) << '"';
    EXPECT_EQ(AttributeQueries(platform), c.queries) << '"' << c.name.substr(0, 40) << '"';
    if (c.queries == 1) {
      EXPECT_EQ(platform.log.back(), "attributes " + c.name);
    }
    EXPECT_EQ(platform.console, "");  // never reports anything
  }
}

// The hook stands in for the pending I/O error code: it is asked only after a query that
// succeeded, and any code but 0 makes the answer false.
int g_hookCalls = 0;
int16_t g_hookCode = 0;
int16_t Hook() {
  ++g_hookCalls;
  return g_hookCode;
}

TEST(FileExists, TheIOResultHookIsAskedAfterASuccessfulQueryOnly) {
  const struct {
    const char* name;
    int16_t code;
    bool exists;
    int calls;
  } cases[] = {
      {"FILE.DAT", 0, true, 1},    {"FILE.DAT", 5, false, 1}, {"FILE.DAT", -1, false, 1},
      {"FILE.DAT", 162, false, 1}, {"DIR", 0, false, 1},      {"MISSING", 5, false, 0},
      {"", 5, false, 0},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    platform.files["FILE.DAT"] = ToBytes("x");
    platform.directories = {"DIR"};
    IOResultHook = Hook;
    g_hookCalls = 0;
    g_hookCode = c.code;
    EXPECT_EQ(FileExists(platform, c.name), c.exists) << c.name << " with code " << c.code;
    EXPECT_EQ(g_hookCalls, c.calls) << c.name << " with code " << c.code;
  }
  // The start-up of the unit takes the hook away again.
  InitDosUtil();
  EXPECT_EQ(IOResultHook, nullptr);
  MemoryPlatform platform;
  platform.files["FILE.DAT"] = ToBytes("x");
  g_hookCalls = 0;
  EXPECT_TRUE(FileExists(platform, "FILE.DAT"));
  EXPECT_EQ(g_hookCalls, 0);
}

// The real host: what the callers rely on (an ordinary file is true; the empty name, a missing
// name, an unreadable path and a directory are false) and the host's own kinds of entry.
TEST(FileExists, OnTheRealHost) {
  const ScratchDirectory scratch;
  const std::filesystem::path& dir = scratch.Path();
  std::filesystem::create_directories(dir / "SUB");
  std::ofstream(dir / "FILE.DAT") << "x";
  std::ofstream(dir / "READONLY.DAT") << "x";
  std::filesystem::permissions(dir / "READONLY.DAT", std::filesystem::perms::owner_read);
  std::ofstream(dir / "EMPTY.DAT");
  ASSERT_EQ(mkfifo((dir / "FIFO").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir / "FILE.DAT", dir / "LINK.DAT");
  std::filesystem::create_symlink(dir / "GONE.DAT", dir / "DANGLING.DAT");
  std::filesystem::create_symlink(dir / "SUB", dir / "DIRLINK");
  const struct {
    std::string name;
    bool exists;
  } cases[] = {
      {"FILE.DAT", true},     {"READONLY.DAT", true},    {"EMPTY.DAT", true},
      {"LINK.DAT", true},                           // a link to a file is that file
      {"MISSING.DAT", false}, {"file.dat", false},  // names are case-sensitive on this host
      {"SUB", false},         {"DIRLINK", false},        {"DANGLING.DAT", false},
      {"FIFO", false},        {"NODIR/FILE.DAT", false}, {"FILE.DAT/X", false},
  };
  Platform& host = HostPlatform();
  for (const auto& c : cases) {
    const std::string path = (dir / c.name).string();
    EXPECT_EQ(FileExists(host, FileName(path.c_str())), c.exists) << c.name;
  }
  EXPECT_FALSE(FileExists(host, ""));
  EXPECT_FALSE(FileExists(host, "/dev/null"));
}

// Why a name is no file: path not found when its directory is not there, else file not found.
TEST(MissingFileError, TellsAMissingDirectoryFromAMissingFile) {
  const ScratchDirectory scratch;
  const std::filesystem::path& dir = scratch.Path();
  std::filesystem::create_directories(dir / "SUB");
  std::ofstream(dir / "FILE.DAT") << "x";
  const struct {
    std::string name;
    DosError code;
  } cases[] = {
      {"MISSING.DAT", kFileNotFound},
      {"SUB", kFileNotFound},  // a directory is no file
      {"SUB/MISSING.DAT", kFileNotFound},
      {"SUB//MISSING.DAT", kFileNotFound},
      {"SUB/", kFileNotFound},
      {"NODIR/MISSING.DAT", kPathNotFound},
      {"NODIR/SUB/X", kPathNotFound},
      {"FILE.DAT/X", kPathNotFound},  // a file on the path
  };
  Platform& host = HostPlatform();
  for (const auto& c : cases) {
    const std::string path = (dir / c.name).string();
    EXPECT_EQ(MissingFileError(host, path.c_str()), c.code) << c.name;
  }
  EXPECT_EQ(MissingFileError(host, "NO-SUCH-NAME-HERE"), kFileNotFound);  // the current directory
  EXPECT_EQ(MissingFileError(host, "/dev/null"), kFileNotFound);          // a device
  MemoryPlatform p;
  p.directories.insert("C:\\");
  p.directories.insert("C:");
  p.directories.insert("C:\\BBS");
  EXPECT_EQ(MissingFileError(p, "C:\\USERS.DAT"), kFileNotFound);  // a drive's root
  EXPECT_EQ(MissingFileError(p, "C:USERS.DAT"), kFileNotFound);    // a drive's directory
  EXPECT_EQ(MissingFileError(p, "C:\\BBS\\USERS.DAT"), kFileNotFound);
  EXPECT_EQ(MissingFileError(p, "C:\\SBBS\\USERS.DAT"), kPathNotFound);
}

}  // namespace
}  // namespace zorbelin::testing
