#include "bulletin/settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "memory_platform.h"

namespace zorbelin::testing {
namespace {

struct Settings {
  std::string prefix, week, month;
  bool operator==(const Settings&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Settings& s) {
  return os << '[' << s.prefix << "][" << s.week << "][" << s.month << ']';
}

Settings Read(const std::string& file, MemoryPlatform& platform) {
  auto state = std::make_unique<RunState>();
  state->SettingsFileName = "ZORBELIN.DAT";
  platform.files["ZORBELIN.DAT"] = ToBytes(file);
  EXPECT_FALSE(ReadSettings(platform, *state));
  EXPECT_EQ(platform.OpenHandles(), 0u);
  return {std::string(state->TitlePrefix.View()), std::string(state->WeekFileName.View()),
          std::string(state->MonthFileName.View())};
}

TEST(SettingsFile, LinesFollowTheLineRule) {
  const std::string forty(40, 'W');
  const struct {
    std::string file;
    Settings expected;
  } cases[] = {
      {"", {"", "", ""}},
      {"OAK HILL", {"OAK HILL", "", ""}},
      {"OAK HILL\r\n", {"OAK HILL", "", ""}},
      {"OAK HILL\r\n\r\nCLUB.MON\r\n", {"OAK HILL", "", "CLUB.MON"}},
      {"P\r\n" + forty + "\r\nM.MON\r\n", {"P", forty.substr(0, 32), "M.MON"}},
      {"P\nW\nM\n", {"P", "W", "M"}},
      {"P\nW", {"P", "W", ""}},
      {"OAK HILL\n\nCLUB.MON\n", {"OAK HILL", "", "CLUB.MON"}},
      {"P\n\rM", {"P", "", "M"}},
      {"P\r\n\nM", {"P", "", "M"}},
      {"P\nW\x1aM\nX\n", {"P", "W", ""}},
      {"P\n" + forty + "\nM.MON\n", {"P", forty.substr(0, 32), "M.MON"}},
      {"P\rW\nM\r\nX", {"P", "W", "M"}},
      {"P\rW\rM", {"P", "W", "M"}},
      {"P\r\r\nM", {"P", "", "M"}},
      {"P\r\nW\x1aM\r\nX\r\n", {"P", "W", ""}},
      {"\x1a"
       "P\r\nW\r\n",
       {"", "", ""}},
      {"P\r\nW\r\nM\r\nFourth\r\n", {"P", "W", "M"}},
      {"  blanks kept  \r\nlower.case\r\n", {"  blanks kept  ", "lower.case", ""}},
      {std::string("A\0B\r\n", 5), {std::string("A\0B", 3), "", ""}},
      {"\xC9\xCD\r\n", {"\xC9\xCD", "", ""}},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    EXPECT_EQ(Read(c.file, platform), c.expected);
  }
}

TEST(SettingsFile, ReadsThroughA1024ByteBuffer) {
  MemoryPlatform platform;
  const std::string prefix(2000, 'x');  // the first line runs over two buffers
  EXPECT_EQ(Read(prefix + "\r\nW\r\nM", platform), (Settings{prefix.substr(0, 32), "W", "M"}));
  // Each read asks for a whole buffer, from where the one before it ended (2006 bytes in all).
  std::vector<std::string> reads;
  for (const std::string& entry : platform.log)
    if (entry.rfind("read ", 0) == 0) reads.push_back(entry);
  EXPECT_EQ(reads,
            (std::vector<std::string>{"read 1024 at 0", "read 1024 at 1024", "read 1024 at 2006"}));
}

TEST(SettingsFile, FailuresStopWithTheirSite) {
  const OpSite sites[] = {site::kSettingsOpen, site::kSettingsReadPrefix, site::kSettingsClose};
  for (int n = 1; n <= 3; ++n) {
    MemoryPlatform platform;
    platform.files["ZORBELIN.DAT"] = ToBytes("P\r\nW\r\nM\r\n");
    platform.failAt = n;
    platform.failCode = kAccessDenied;
    auto state = std::make_unique<RunState>();
    state->SettingsFileName = "ZORBELIN.DAT";
    const Stop s = ReadSettings(platform, *state);
    EXPECT_EQ(s.code, kAccessDenied);
    EXPECT_EQ(s.site, sites[n - 1]) << n;
    EXPECT_EQ(platform.OpenHandles(), 0u);
  }
}

}  // namespace
}  // namespace zorbelin::testing
