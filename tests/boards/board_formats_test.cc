// The table of formats: every row's fields against what the man page, the console lines and
// the addresses of the I/O failure stop promise of each format, written out here by hand; and
// the lists of formats in --help and the man page against the rows.
#include "boards/board_formats.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bulletin/command_line.h"

namespace zorbelin::testing {
namespace {

struct Expected {
  BoardFormat format;
  const char* option;
  const char* formatName;
  const char* boardName;  // null: --board does not recognise it
  uint16_t segment;
  uint16_t closeAt;      // the offset of closing the database
  bool fixedRecords;     // read through BoardSites
  bool recordsHandedOn;  // USERFILE.DAT's fast path
  int configUp;
  const char* configName;  // null: no configuration beside the database
  // A name as the board's bulletin carries it: the stored "|07A@B@%UN\x01", and whether a
  // bulletin named BDAY.seq and one named BDAY.W show as code page 437.
  const char* plainName;
  bool seqShown;
  bool wShown;
  const char* oneColumn;
};

constexpr const char* kStored = "|07A@B@%UN\x01";

const Expected kExpected[] = {
    {BoardFormat::kUserFile, "userfile", "USERFILE.DAT", nullptr, 0x0003, 0x0060, false, true, 0,
     nullptr, "|07A@B@%UN\x01", true, true, nullptr},
    {BoardFormat::kSynchronet, "synchronet", "Synchronet user.tab", "Synchronet", 0x0006, 0x0050,
     true, false, 2, "ctrl/main.ini",
     "\xB3"
     "07A@AT@B@%UN",
     false, true, "@AT@"},
    {BoardFormat::kSynchronetDat, "synchronet-dat", "Synchronet user.dat", nullptr, 0x0007, 0x0050,
     true, false, 2, "ctrl/main.ini",
     "\xB3"
     "07A@AT@B@%UN",
     false, true, "@AT@"},
    {BoardFormat::kEnigma, "enigma", "ENiGMA 1/2 user database", "ENiGMA 1/2", 0x0008, 0x0060,
     false, false, 0, nullptr, "|07A@B@UN", false, false, nullptr},
    {BoardFormat::kWwiv, "wwiv", "WWIV user.lst", "WWIV", 0x0009, 0x0050, true, false, 1,
     "config.json",
     "\xB3"
     "07A@B@%UN",
     true, true, nullptr},
    {BoardFormat::kMystic, "mystic", "Mystic users.dat", "Mystic", 0x000A, 0x0050, true, false, 0,
     nullptr,
     "\xB3"
     "07A@B@%UN",
     true, true, nullptr},
};

std::string Str(const char* s) { return s == nullptr ? std::string("(none)") : std::string(s); }

TEST(BoardFormatRows, EachRowHoldsWhatItsFormatPromises) {
  std::size_t count = 0;
  const BoardFormatRow* rows = BoardFormatRows(count);
  ASSERT_EQ(count, std::size(kExpected));
  for (std::size_t i = 0; i < count; ++i) {
    const BoardFormatRow& r = rows[i];
    const Expected& e = kExpected[i];
    SCOPED_TRACE(e.option);
    EXPECT_EQ(r.format, e.format);
    EXPECT_EQ(Str(r.option), e.option);
    EXPECT_EQ(Str(r.formatName), e.formatName);
    EXPECT_EQ(Str(r.boardName), Str(e.boardName));
    EXPECT_EQ(r.probe != nullptr, e.boardName != nullptr);
    EXPECT_EQ(r.probeLooksFor != nullptr, e.boardName != nullptr);
    EXPECT_EQ(r.open.segment, e.segment);
    EXPECT_EQ(r.close.segment, e.segment);
    EXPECT_EQ(r.open.offset, 0x0010);
    EXPECT_EQ(r.close.offset, e.closeAt);
    EXPECT_EQ(r.sites != nullptr, e.fixedRecords);
    if (r.sites != nullptr) {
      EXPECT_EQ(r.sites->open, r.open);
      EXPECT_EQ(r.sites->close, r.close);
      EXPECT_EQ(r.sites->configRead, (OpSite{e.segment, 0x0080}));
    }
    EXPECT_EQ(r.readRecords != nullptr, e.recordsHandedOn);
    EXPECT_EQ(r.readUsers != nullptr, !e.recordsHandedOn);
    EXPECT_EQ(r.config.up, e.configUp);
    EXPECT_EQ(Str(r.config.name), Str(e.configName));
    EXPECT_NE(r.usage, nullptr);

    NameText name = NameText::FromBytes(reinterpret_cast<const unsigned char*>(kStored),
                                        std::char_traits<char>::length(kStored));
    const bool changed = r.displayCodes != nullptr && r.displayCodes(name);
    EXPECT_EQ(std::string(name.View()), e.plainName);
    EXPECT_EQ(changed, std::string(e.plainName) != kStored);
    const auto shown = [&](const char* file) {
      return r.bulletinName == nullptr || r.bulletinName(file).showsAsCp437;
    };
    EXPECT_EQ(shown("BDAY.seq"), e.seqShown);
    EXPECT_EQ(shown("BDAY.W"), e.wShown);
    EXPECT_EQ(Str(r.oneColumn), Str(e.oneColumn));
  }
}

TEST(BoardFormatRows, EveryFormatIsFoundByItsValueOptionAndSegment) {
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.option);
    const BoardFormatRow& r = RowOf(e.format);
    EXPECT_EQ(r.format, e.format);
    EXPECT_EQ(RowNamed(e.option, std::char_traits<char>::length(e.option)), &r);
    EXPECT_EQ(RowOfSegment(e.segment), &r);
  }
  EXPECT_EQ(RowNamed("synchronet-", 11), nullptr);
  for (const uint16_t program :
       {uint16_t{0x0001}, uint16_t{0x0002}, uint16_t{0x0004}, uint16_t{0x0005}, uint16_t{0x000B}})
    EXPECT_EQ(RowOfSegment(program), nullptr) << program;
}

// Runs of blanks and line ends as one blank, as a reader of the text takes them.
std::string OneLine(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' || c == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// What a text says between open and the next close, split at ", ".
std::vector<std::string> ListAfter(const std::string& text, const std::string& open,
                                   const std::string& close) {
  std::vector<std::string> items;
  const std::size_t from = text.find(open);
  if (from == std::string::npos) return items;
  const std::size_t start = from + open.size();
  const std::string list = text.substr(start, text.find(close, start) - start);
  for (std::size_t at = 0; at <= list.size();) {
    const std::size_t comma = list.find(", ", at);
    items.push_back(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) break;
    at = comma + 2;
  }
  return items;
}

TEST(BoardFormatRows, HelpNamesEveryFormatAndEveryBoardItRecognises) {
  const std::string help = UsageText();
  std::size_t count = 0;
  const BoardFormatRow* rows = BoardFormatRows(count);
  // --users: one line a format, its option and what it is.
  std::size_t formats = 0;
  for (std::size_t at = help.find("FORMAT is one of\n"); at != std::string::npos;) {
    at = help.find('\n', at) + 1;
    const std::size_t end = help.find('\n', at);
    const std::string line = OneLine(help.substr(at, end - at));
    if (formats == count) {
      EXPECT_EQ(line.rfind("--board DIR", 0), 0u) << line;
      break;
    }
    EXPECT_EQ(line, std::string(rows[formats].option) + " " + rows[formats].usage);
    ++formats;
  }
  EXPECT_EQ(formats, count);
  // --board: the file each board it recognises is known by, in the words of its console line.
  const std::vector<std::string> boards =
      ListAfter(OneLine(help), "its own configuration names the database (", ")");
  std::vector<std::string> probed;
  for (std::size_t i = 0; i < count; ++i)
    if (rows[i].probe != nullptr) probed.push_back(rows[i].boardName);
  ASSERT_EQ(boards.size(), probed.size()) << OneLine(help);
  // In the table's order, as the console line that lists what was looked for.
  for (std::size_t i = 0; i < boards.size(); ++i)
    EXPECT_EQ(boards[i].rfind(probed[i] + " ", 0), 0u) << boards[i];
  for (const std::string& b : probed) {
    SCOPED_TRACE(b);
    bool named = false;
    for (const std::string& item : boards) {
      if (item.rfind(b + " ", 0) != 0) continue;
      named = true;
      const std::string file = item.substr(b.size() + 1);
      bool looked = false;
      for (std::size_t i = 0; i < count; ++i)
        if (rows[i].boardName != nullptr && rows[i].boardName == b)
          looked = std::string(rows[i].probeLooksFor).find(file) != std::string::npos;
      EXPECT_TRUE(looked) << item;
    }
    EXPECT_TRUE(named);
  }
}

TEST(BoardFormatRows, TheManPageListsEveryFormatInTheTablesOrder) {
  std::ifstream in(MAN_PAGE);
  ASSERT_TRUE(in) << MAN_PAGE;
  std::vector<std::string> listed;
  // Each format is a bold word followed by what it is in brackets.
  bool inside = false;
  std::string bold;
  for (std::string line; std::getline(in, line);) {
    if (line == ".BI \\-\\-users \" FORMAT\" : PATH") inside = true;
    if (!inside) continue;
    if (line.rfind("The format is never guessed", 0) == 0) break;
    if (!bold.empty() && line.rfind("(", 0) == 0) listed.push_back(bold);
    bold = line.rfind(".B ", 0) == 0 ? line.substr(3) : "";
    for (std::size_t at; (at = bold.find("\\-")) != std::string::npos;) bold.replace(at, 2, "-");
  }
  std::vector<std::string> options;
  std::size_t count = 0;
  const BoardFormatRow* rows = BoardFormatRows(count);
  for (std::size_t i = 0; i < count; ++i) options.emplace_back(rows[i].option);
  EXPECT_EQ(listed, options);
}

}  // namespace
}  // namespace zorbelin::testing
