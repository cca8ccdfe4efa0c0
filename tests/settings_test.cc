#include "bulletin/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dosutil/file_name.h"
#include "memory_platform.h"

namespace zorbelin::testing {
namespace {

struct Settings {
  std::string prefix{}, week{}, month{};
  // A line that does not fit: its number and length (0 for one that runs past what is read).
  int tooLongLine = 0;
  uint32_t tooLongLength = 0;
  std::string notes{};  // what the console was told
  bool operator==(const Settings&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Settings& s) {
  return os << '[' << s.prefix << "][" << s.week << "][" << s.month << "] line " << s.tooLongLine
            << " of " << s.tooLongLength << " [" << s.notes << ']';
}

Settings Read(const std::string& file, MemoryPlatform& platform) {
  auto state = std::make_unique<RunSettings>();
  state->SettingsFileName = SettingFileName("ZORBELIN.DAT");
  platform.files["ZORBELIN.DAT"] = ToBytes(file);
  const Stop s = ReadSettings(platform, *state);
  // The one way a readable file stops the run.
  if (s) {
    EXPECT_EQ(s.code, kInvalidData);
    EXPECT_EQ(s.site, site::kSettingsLineTooLong);
    EXPECT_NE(state->settingsLineTooLong.line, 0);
  } else {
    EXPECT_EQ(state->settingsLineTooLong.line, 0);
  }
  EXPECT_EQ(platform.OpenHandles(), 0u);
  return {std::string(state->TitlePrefix.View()),
          std::string(state->WeekFileName.View().View()),
          std::string(state->MonthFileName.View().View()),
          state->settingsLineTooLong.line,
          state->settingsLineTooLong.length,
          platform.console};
}

constexpr char kCutNote[] =
    "Note: line 1 of ZORBELIN.DAT is longer than a title prefix; the titles keep its first 32 "
    "characters.\r\n";
std::string UnmappedNote(const std::string& count) {
  return "Note: ZORBELIN.DAT is UTF-8, and its title prefix shows " + count +
         " that code page 437 lacks (or bytes that are no UTF-8) as '?'.\r\n";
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
      {"P\nW\nM\n", {"P", "W", "M"}},
      {"P\nW", {"P", "W", ""}},
      {"OAK HILL\n\nCLUB.MON\n", {"OAK HILL", "", "CLUB.MON"}},
      {"P\n\rM", {"P", "", "M"}},
      {"P\r\n\nM", {"P", "", "M"}},
      {"P\nW\x1aM\nX\n", {"P", "W", ""}},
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

// A prefix keeps its cut, with a note; a file name does not fit cut (it would be another
// file's name), counted without the blanks at its end that DOS never saw.
TEST(SettingsFile, ALineThatDoesNotFit) {
  const std::string forty(40, 'W'), name32(32, 'N'), name33(33, 'N');
  const struct {
    std::string file;
    Settings expected;
  } cases[] = {
      {forty + "\r\nW\r\nM", {forty.substr(0, 32), "W", "M", 0, 0, kCutNote}},
      {std::string(32, 'P') + "\r\nW", {std::string(32, 'P'), "W", ""}},
      // The prefix is taken blanks and all: blanks past its 32 characters are a cut too.
      {std::string(32, 'P') + "   \r\nW", {std::string(32, 'P'), "W", "", 0, 0, kCutNote}},
      {"P\r\n" + forty + "\r\nM.MON\r\n", {"P", "", "", 2, 40}},
      {"P\n" + forty + "\nM.MON\n", {"P", "", "", 2, 40}},
      {"P\r\nW\r\n" + name33, {"P", "W", "", 3, 33}},
      {"P\r\n" + name32 + "\r\n" + name32, {"P", name32, name32}},
      {"P\r\n" + name32 + "     \r\nM", {"P", name32, "M"}},
      {"P\r\n" + name33 + "     \r\nM", {"P", "", "", 2, 33}},
      // A month bulletin in a deep directory, 34 characters: cut, it would be BIRTHDAY.M.
      {"OAK HILL\r\nBULLETIN.WEK\r\n/srv/m/text/bulletins/BIRTHDAY.MON\r\n",
       {"OAK HILL", "BULLETIN.WEK", "", 3, 34}},
      {forty + "\r\n" + forty, {forty.substr(0, 32), "", "", 2, 40, kCutNote}},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    EXPECT_EQ(Read(c.file, platform), c.expected);
  }
}

// The blank at a name's end is dropped, as DOS dropped it (Windows drops periods as well);
// a name of blanks is no name, and the run takes the default.
TEST(SettingsFile, FileNamesAsDosSawThem) {
  const std::string dotted = DroppedAtNameEnd('.') ? "CLUB.MON" : "CLUB.MON. .";
  const struct {
    std::string file;
    Settings expected;
  } cases[] = {
      {"P \r\nBULLETIN.WEK \r\nCLUB.MON  ", {"P ", "BULLETIN.WEK", "CLUB.MON"}},
      {"P\r\n   \r\n \r\n", {"P", "", ""}},
      {"P\r\n  W.WEK\r\nM\t\r\n", {"P", "  W.WEK", "M\t"}},
      {"P\r\nW\r\nCLUB.MON. . ", {"P", "W", dotted}},
      // The host sees a name up to its first NUL byte, without what it drops before that.
      {std::string("P\r\nW.WEK \0X\r\nM", 14), {"P", "W.WEK", "M"}},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    EXPECT_EQ(Read(c.file, platform), c.expected);
  }
}

// A file that starts with a UTF-8 byte order mark is UTF-8: the mark is no part of the prefix,
// which is converted to code page 437 and cut after 32 characters, not 32 bytes. Its file
// names stay the bytes they are, as the host names files; without the mark every line does.
TEST(SettingsFile, AByteOrderMarkMakesThePrefixUtf8) {
  const std::string bom = "\xEF\xBB\xBF";
  std::string e32, e40;  // "É" 32 and 40 times
  for (int i = 0; i < 40; ++i) (i < 32 ? e32 : e40) += "\xC3\x89";
  e40 = e32 + e40;
  const struct {
    std::string file;
    Settings expected;
  } cases[] = {
      {bom, {"", "", ""}},
      {bom + "\r\nW", {"", "W", ""}},
      {bom + "CAF\xC3\x89 BBS\r\nW\r\nM", {"CAF\x90 BBS", "W", "M"}},
      {bom + "\xE2\x95\x94\xE2\x95\x90 OAK\r\n", {"\xC9\xCD OAK", "", ""}},
      {bom + "\xE2\x82\xAC"
             "5 BBS\r\n",
       {"?5 BBS", "", "", 0, 0, UnmappedNote("1 character")}},
      {bom + "\xFF\xE2\x82\r\n", {"???", "", "", 0, 0, UnmappedNote("3 characters")}},
      {bom + "?\r\n", {"?", "", ""}},
      {bom + e32 + "\r\nW", {std::string(32, '\x90'), "W", ""}},
      {bom + e40 + "\r\nW", {std::string(32, '\x90'), "W", "", 0, 0, kCutNote}},
      {bom + std::string(31, 'x') + "\xE2\x82\xAC\xE2\x82\xAC",
       {std::string(31, 'x') + "?", "", "", 0, 0, kCutNote + UnmappedNote("1 character")}},
      {bom + "P\r\nW\xC3\x89.WEK\r\n", {"P", "W\xC3\x89.WEK", ""}},
      {"CAF\xC3\x89\r\nW\xC3\x89.WEK", {"CAF\xC3\x89", "W\xC3\x89.WEK", ""}},
      {"P\r\n" + bom + "W", {"P", bom + "W", ""}},
      {" " + bom + "P", {" " + bom + "P", "", ""}},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    EXPECT_EQ(Read(c.file, platform), c.expected);
  }
}

// Only the file's first 4 KiB are read: a line that goes on past them does not fit, whatever
// it is; a file that ends there, or a Ctrl-Z there, ends the text as anywhere else.
TEST(SettingsFile, ReadsNoFurtherThanItsFirst4KiB) {
  const std::string x(kSettingsReadLimit, 'x');
  const std::string upToLine3 = std::string(kSettingsReadLimit - 10, 'x') + "\r\nW\r\n";
  const struct {
    std::string file;
    Settings expected;
  } cases[] = {
      {x, {x.substr(0, 32), "", "", 0, 0, kCutNote}},
      {x + "\x1a"
           "more",
       {x.substr(0, 32), "", "", 0, 0, kCutNote}},
      {x + "x", {x.substr(0, 32), "", "", 1, 0}},
      {x + "\r\nW\r\nM\r\n", {x.substr(0, 32), "", "", 1, 0}},
      {"P\r\n" + x, {"P", "", "", 2, 0}},
      {upToLine3 + "M.MON", {x.substr(0, 32), "W", "M.MON", 0, 0, kCutNote}},
      {upToLine3 + "M.MON\r\n", {x.substr(0, 32), "W", "", 3, 0, kCutNote}},
      {upToLine3 + "M.MO\r\n", {x.substr(0, 32), "W", "M.MO", 0, 0, kCutNote}},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    EXPECT_EQ(Read(c.file, platform), c.expected);
    for (const std::string& entry : platform.log) {
      std::size_t count = 0, at = 0;
      if (std::sscanf(entry.c_str(), "read %zu at %zu", &count, &at) == 2) {
        EXPECT_LE(at + count, std::size_t{kSettingsReadLimit} + 1) << entry;
      }
    }
  }
  // A line of 1 MiB costs the reads of the first 4 KiB and one byte more.
  MemoryPlatform platform;
  EXPECT_EQ(Read("P\r\n" + std::string(1 << 20, ' ') + "\r\nM", platform),
            (Settings{"P", "", "", 2, 0}));
  std::vector<std::string> reads;
  for (const std::string& entry : platform.log)
    if (entry.rfind("read ", 0) == 0) reads.push_back(entry);
  EXPECT_EQ(reads,
            (std::vector<std::string>{"read 1024 at 0", "read 1024 at 1024", "read 1024 at 2048",
                                      "read 1024 at 3072", "read 1 at 4096"}));
}

TEST(SettingsFile, ReadsThroughA1024ByteBuffer) {
  MemoryPlatform platform;
  const std::string prefix(2000, 'x');  // the first line runs over two buffers
  EXPECT_EQ(Read(prefix + "\r\nW\r\nM", platform),
            (Settings{prefix.substr(0, 32), "W", "M", 0, 0, kCutNote}));
  // Each read asks for a whole buffer, from where the one before it ended (2006 bytes in all).
  std::vector<std::string> reads;
  for (const std::string& entry : platform.log)
    if (entry.rfind("read ", 0) == 0) reads.push_back(entry);
  EXPECT_EQ(reads,
            (std::vector<std::string>{"read 1024 at 0", "read 1024 at 1024", "read 1024 at 2006"}));
}

// Each checked operation in turn fails, the notes' console writes too (a prefix both cut and
// holding a character code page 437 lacks).
TEST(SettingsFile, FailuresStopWithTheirSite) {
  const struct {
    std::string file;
    std::vector<OpSite> sites;
  } cases[] = {
      {"P\r\nW\r\nM\r\n", {site::kSettingsOpen, site::kSettingsReadPrefix, site::kSettingsClose}},
      {"\xEF\xBB\xBF\xE2\x82\xAC" + std::string(40, 'x') + "\r\nW\r\nM\r\n",
       {site::kSettingsOpen, site::kSettingsReadPrefix, site::kSettingsClose,
        site::kSettingsPrefixCut, site::kSettingsPrefixUnmapped}},
  };
  for (const auto& c : cases) {
    for (std::size_t n = 1; n <= c.sites.size() + 1; ++n) {
      MemoryPlatform platform;
      platform.files["ZORBELIN.DAT"] = ToBytes(c.file);
      platform.failAt = static_cast<int>(n);
      platform.failCode = kAccessDenied;
      auto state = std::make_unique<RunSettings>();
      state->SettingsFileName = SettingFileName("ZORBELIN.DAT");
      const Stop s = ReadSettings(platform, *state);
      if (n > c.sites.size()) {
        EXPECT_FALSE(s) << "no further operation";
        continue;
      }
      EXPECT_EQ(s.code, kAccessDenied);
      EXPECT_EQ(s.site, c.sites[n - 1]) << n;
      EXPECT_EQ(platform.OpenHandles(), 0u);
    }
  }
}

}  // namespace
}  // namespace zorbelin::testing
