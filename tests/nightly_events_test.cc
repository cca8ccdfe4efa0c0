// The per-board examples: each board's ZORBELIN.DAT names bulletins the board shows as code page
// 437, each nightly event stands in zorbelin(1) word for word, Synchronet's event reads, in the
// board's own INI reader and configuration loader (fixtures/synchronet/check-event), as a native
// event that runs zorbelin --board in its start-up directory every night, and WWIV's own INI
// reader (fixtures/wwiv/check-event) finds the beginday command.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "boards/display_codes.h"
#include "boards/enigma/hjson_reader.h"

namespace zorbelin::testing {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The man page's text as a reader copies it out of a block: groff's \- and \e are - and \, and
// \& (which keeps a leading dot a text) is nothing.
std::string AsShown(const std::string& man) {
  std::string out;
  for (std::size_t i = 0; i < man.size(); ++i) {
    if (man[i] == '\\' && i + 1 < man.size()) {
      const char next = man[i + 1];
      if (next == '-' || next == 'e' || next == '&') {
        if (next != '&') out += next == 'e' ? '\\' : '-';
        ++i;
        continue;
      }
    }
    out += man[i];
  }
  return out;
}

const std::string& ManPage() {
  static const std::string page = AsShown(ReadAll(MAN_PAGE));
  return page;
}

TEST(NightlyEvents, EachBlockStandsInTheManPageWordForWord) {
  for (const char* example : {"synchronet/xtrn-event.ini", "enigma/event-scheduler.hjson",
                              "wwiv/wwiv-beginday.ini", "mystic/crontab"}) {
    const std::string text = ReadAll(std::string(EXAMPLES_DIR "/") + example);
    std::string block;
    for (const std::string& line : Lines(text))
      if (line.empty() || line[0] != '#') block += line + "\n";  // the file's own comments aside
    EXPECT_NE(ManPage().find(block), std::string::npos) << example << ":\n" << block;
    EXPECT_NE(block.find("/usr/bin/zorbelin"), std::string::npos) << example;
    EXPECT_NE(AsShown(block).find("--board"), std::string::npos) << example;
  }
  for (const char* line : {"../text/ZORBELIN.WEK\n", "../text/ZORBELIN.MON\n"})
    EXPECT_NE(ManPage().find(line), std::string::npos) << line;
}

TEST(NightlyEvents, EachBoardsSettingsNameBulletinsItShowsAsCodePage437) {
  const struct {
    const char* dir;
    BoardFormat format;
  } boards[] = {{"synchronet", BoardFormat::kSynchronet},
                {"enigma", BoardFormat::kEnigma},
                {"wwiv", BoardFormat::kWwiv},
                {"mystic", BoardFormat::kMystic}};
  for (const auto& b : boards) {
    const std::string text = ReadAll(std::string(EXAMPLES_DIR "/") + b.dir + "/ZORBELIN.DAT");
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 3u) << b.dir;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_FALSE(lines[i].empty()) << b.dir;
      EXPECT_EQ(lines[i].back(), '\r') << b.dir << ": lines end in CR LF";
      const std::string value = lines[i].substr(0, lines[i].size() - 1);
      EXPECT_LE(value.size(), 32u) << b.dir << ": " << value;
      if (i == 0) continue;
      EXPECT_TRUE(AdviseBulletinName(b.format, value.c_str()).showsAsCp437)
          << b.dir << ": " << value;
      EXPECT_NE(ManPage().find(value), std::string::npos) << b.dir << ": " << value;
    }
  }
}

// The ENiGMA½ event, put where zorbelin(1) says (inside the events of the eventScheduler block
// that a new board's config.hjson has, fixtures/enigma/config.hjson from the board's oputil),
// leaves one eventScheduler whose events hold it; pasted at the top level instead, it would be
// a second eventScheduler, which is what the example must not ask for.
TEST(NightlyEvents, EnigmaEventGoesInsideTheEventsANewConfigHas) {
  std::string config = ReadAll(FIXTURES_DIR "/enigma/config.hjson");
  const std::string events = "\n    eventScheduler: {\n        events: {\n";
  const std::size_t at = config.find(events);
  ASSERT_NE(at, std::string::npos);
  std::string block;
  for (const std::string& line : Lines(ReadAll(EXAMPLES_DIR "/enigma/event-scheduler.hjson")))
    block += line.empty() || line[0] == '#' ? line + "\n" : "            " + line + "\n";
  config.insert(at + events.size(), block);

  struct Seen final : HjsonVisitor {
    int schedulers = 0;
    std::map<std::string, std::string> event;  // the event's members: their text
    std::vector<std::string> args;
    bool Value(const HjsonPath& path, HjsonKind, const char* text, std::size_t length,
               bool) override {
      if (path.depth == 1 && std::string(path.keys[0]) == "eventScheduler") ++schedulers;
      static const char* const kEvent[] = {"eventScheduler", "events", "zorbelinBirthdays"};
      bool inEvent = path.depth >= 4;
      for (int i = 0; i < 3 && inEvent; ++i) inEvent = std::string(path.keys[i]) == kEvent[i];
      if (inEvent && path.depth == 4) event[path.keys[3]] = std::string(text, length);
      if (inEvent && path.depth == 5) args.emplace_back(text, length);
      return true;
    }
  } seen;
  const HjsonResult r = ReadHjson(config.data(), config.size(), seen);
  ASSERT_TRUE(r.ok) << r.line << ": " << (r.why != nullptr ? r.why : "");
  EXPECT_EQ(seen.schedulers, 1);
  EXPECT_EQ(seen.event["schedule"], "at 4:15 am");
  EXPECT_EQ(seen.event["action"], "@execute:/usr/bin/env");
  EXPECT_EQ(seen.args,
            (std::vector<std::string>{"-C", "/opt/enigma-bbs/art/general", "/usr/bin/zorbelin",
                                      "--board", "/opt/enigma-bbs"}));
}

// Synchronet's reading of examples/synchronet/xtrn-event.ini, and what its event thread makes
// of it (src/sbbs3/main.cpp): native, not through a shell, not disabled, every weekday, once a
// day at the minute given, on a node, in its start-up directory.
TEST(NightlyEvents, SynchronetReadsANativeDailyEventInItsStartUpDirectory) {
  const std::string example = ReadAll(EXAMPLES_DIR "/synchronet/xtrn-event.ini");
  std::map<std::string, std::string> read;
  for (const std::string& line : Lines(ReadAll(FIXTURES_DIR "/synchronet/xtrn-event.parsed"))) {
    const std::size_t eq = line.find('=');
    ASSERT_NE(eq, std::string::npos) << line;
    read[line.substr(0, eq)] = line.substr(eq + 1);
    // The fixture is of this example (else remake it with check-event).
    if (line.substr(0, eq) != "code") {
      EXPECT_NE(example.find("\t" + line + "\n"), std::string::npos) << line;
    }
  }
  EXPECT_NE(example.find("[event:" + read["code"] + "]\n"), std::string::npos);
  EXPECT_LE(read["code"].size(), 16u);  // LEN_CODE
  const unsigned long settings = std::stoul(read["settings"], nullptr, 16);
  EXPECT_NE(settings & (1ul << 14), 0u) << "XTRN_NATIVE";
  EXPECT_EQ(settings & (1ul << 18), 0u) << "XTRN_SH";
  EXPECT_EQ(settings & (1ul << 3), 0u) << "EVENT_DISABLED";
  EXPECT_EQ(std::stoul(read["days"]) & 0x7F, 0x7Fu) << "every day of the week";
  EXPECT_EQ(read["freq"], "0") << "once a day, at time";
  EXPECT_EQ(read["time"], std::to_string(4 * 60 + 15));
  EXPECT_EQ(read["mdays"], "0");
  EXPECT_EQ(read["months"], "0");
  EXPECT_GE(std::stoul(read["node_num"]), 1u);
  ASSERT_FALSE(read["startup_dir"].empty());
  EXPECT_EQ(read["startup_dir"][0], '/');
  EXPECT_EQ(read["cmd"].find("/usr/bin/zorbelin --board /"), 0u) << read["cmd"];
  EXPECT_EQ(read["cmd"].find('%'), std::string::npos) << "cmdstr would expand it";
}

// WWIV's reading of examples/wwiv/wwiv-beginday.ini: the command as written, run without a shell
// and with % expanded (bbs/stuffin.cpp), so none may stand in it.
TEST(NightlyEvents, WwivReadsTheBegindayCommand) {
  const std::string parsed = ReadAll(FIXTURES_DIR "/wwiv/wwiv-beginday.parsed");
  const std::string prefix = "BEGINDAY_CMD=";
  ASSERT_EQ(parsed.rfind(prefix, 0), 0u) << parsed;
  const std::string command = parsed.substr(prefix.size(), parsed.find('\n') - prefix.size());
  EXPECT_NE(
      ReadAll(EXAMPLES_DIR "/wwiv/wwiv-beginday.ini").find("BEGINDAY_CMD = " + command + "\n"),
      std::string::npos)
      << "the fixture is of this example (else remake it with check-event)";
  EXPECT_EQ(command.find("/usr/bin/zorbelin --board /"), 0u) << command;
  EXPECT_EQ(command.find_first_of("%;"), std::string::npos) << command;
}

}  // namespace
}  // namespace zorbelin::testing
