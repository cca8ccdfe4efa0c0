// Names that hold a board's display codes, and bulletin names a board shows as code page 437.
// The codes are those each board's own display reads (Synchronet's putmsgfrag and
// show_atcode, WWIV's Output::outstr, Mystic's TBBSIO.OutFile, ENiGMA½'s ANSIEscapeParser);
// the checks below walk a bulletin row the way those functions walk it and find no code left.
#include "boards/display_codes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board_file_builder.h"
#include "boards/board_formats.h"
#include "boards/board_reader.h"
#include "bulletin/bulletin_writer.h"
#include "memory_platform.h"
#include "textutil/shown_fit.h"
#include "tools/cp437_strings.h"

namespace zorbelin::testing {
namespace {

NameText Name(const std::string& s) {
  return NameText::FromBytes(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

std::string Plain(BoardFormat f, const std::string& s) {
  return std::string(PlainOnBoard(f, Name(s)).name.View());
}

constexpr BoardFormat kSbbs = BoardFormat::kSynchronet;
constexpr BoardFormat kWwiv = BoardFormat::kWwiv;
constexpr BoardFormat kMystic = BoardFormat::kMystic;
constexpr BoardFormat kEnigma = BoardFormat::kEnigma;

struct HostileName {
  BoardFormat format;
  std::string stored;
  std::string shown;  // the bytes the bulletin carries
};

const std::vector<HostileName>& HostileNames() {
  static const std::vector<HostileName> names = {
      // Synchronet: an @ that could open an @-code becomes @AT@, which shows an @.
      {kSbbs, "@EXEC:LOGOFF@", "@AT@EXEC:LOGOFF@"},
      {kSbbs, "@TYPE:../ctrl/x@", "@AT@TYPE:../ctrl/x@"},
      {kSbbs, "@ALIAS@", "@AT@ALIAS@"},
      {kSbbs, "a@b@c", "a@AT@b@c"},
      {kSbbs, "@@", "@AT@@"},
      {kSbbs, "@X1FRed", "@AT@X1FRed"},  // PCBoard's colour, no closing @
      {kSbbs, "@0F@Wildcat", "@AT@0F@Wildcat"},
      {kSbbs, "Joe@home", "Joe@home"},  // one @ opens nothing
      {kSbbs, "Bob @ Home@", "Bob @ Home@"},
      {kSbbs, "@x1f lower", "@x1f lower"},
      {kSbbs, "|14Renegade",
       "\xB3"
       "14Renegade"},
      {kSbbs, "|rCelerity", "\xB3rCelerity"},
      {kSbbs, "\x01\"QUOTE\x01R", "\"QUOTER"},
      {kSbbs,
       "\x03"
       "5Heart",
       "5Heart"},
      {kSbbs, std::string(24, '@'), "@AT@@AT@@AT@@AT@@AT@@AT@"},
      {kSbbs, "abcdefghijklmnopqrstu@v@", "abcdefghijklmnopqrstu@AT"},
      // WWIV: | and the heart.
      {kWwiv, "|#1Ann", "\xB3#1Ann"},
      {kWwiv, "|@N", "\xB3@N"},
      {kWwiv, "|{sysop}", "\xB3{sysop}"},
      {kWwiv, "|[2J", "\xB3[2J"},
      {kWwiv, "|14Bob",
       "\xB3"
       "14Bob"},
      {kWwiv,
       "\x03"
       "5Heart",
       "5Heart"},
      {kWwiv,
       "\x0F"
       "xxN",
       "xxN"},
      {kWwiv, "@EXEC:X@", "@EXEC:X@"},
      // Mystic: every | leads an MCI code.
      {kMystic, "|DF/etc/passwd",
       "\xB3"
       "DF/etc/passwd"},
      {kMystic, "|14Ann|07",
       "\xB3"
       "14Ann\xB3"
       "07"},
      {kMystic, "a|b",
       "a\xB3"
       "b"},
      // ENiGMA½: %XY with two capitals is an MCI code; its art display reads no pipes.
      {kEnigma, "%UN", "UN"},
      {kEnigma, "%TL1", "TL1"},
      {kEnigma, "%%UN", "UN"},
      {kEnigma, "%VM1(x)", "VM1(x)"},
      {kEnigma, "100%", "100%"},
      {kEnigma, "50%off", "50%off"},
      {kEnigma, "%Un", "%Un"},
      {kEnigma, "|14Ann", "|14Ann"},
      {kEnigma, "Ann\x1B[2J", "Ann[2J"},
      {kEnigma, "Ann\x1A", "Ann"},
      // Every board: plain names and the letters of code page 437 stay as they are.
      {kSbbs, "Ann \x8E\x99", "Ann \x8E\x99"},
      {kMystic, "Ann \x8E\x99", "Ann \x8E\x99"},
      {kEnigma, "Ann \x8E\x99", "Ann \x8E\x99"},
  };
  return names;
}

TEST(PlainOnBoard, HostileNamesPerBoard) {
  for (const HostileName& h : HostileNames()) {
    const PlainName p = PlainOnBoard(h.format, Name(h.stored));
    EXPECT_EQ(std::string(p.name.View()), h.shown) << h.stored;
    EXPECT_EQ(p.changed, h.stored != h.shown) << h.stored;
  }
  // The old Synchronet format is the same board.
  EXPECT_EQ(Plain(BoardFormat::kSynchronetDat, "@EXEC:X@"), "@AT@EXEC:X@");
}

TEST(PlainOnBoard, UserFileNamesStayByteForByte) {
  for (const HostileName& h : HostileNames()) {
    const PlainName p = PlainOnBoard(BoardFormat::kUserFile, Name(h.stored));
    EXPECT_EQ(std::string(p.name.View()), std::string(Name(h.stored).View()));
    EXPECT_FALSE(p.changed);
  }
}

// --- The boards' display rules, walked over bulletin rows ---------------------------------

// A row as the bulletin writer lays it out for a board of format: the names fitted to their
// cells between the walls (on Synchronet by the columns it shows).
std::string Row(const std::vector<NameText>& names, BoardFormat format = BoardFormat::kUserFile) {
  std::string row;
  const TextView oneColumn(RowOf(format).oneColumn);
  for (std::size_t c = 0; c < 4; ++c) {
    row += c == 0 ? '\xBA' : '\xB3';
    row += ' ';
    const NameText name = c < names.size() ? names[c] : NameText();
    row += oneColumn.Empty() ? std::string(FitName(name, kCellWidth).View())
                             : std::string(FitShownName(name, kCellWidth, oneColumn).View());
  }
  return row + "\xBA\r\n";
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsUpperHex(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }

// Synchronet's putmsgfrag with every code set on (P_PCBOARD, P_WILDCAT, P_RENEGADE,
// P_CELERITY, P_WWIV, @-codes): the codes it would act on, other than @AT@, and the text it
// shows.
struct Walk {
  std::vector<std::string> codes;
  std::string shown;
};

Walk WalkSynchronet(const std::string& s) {
  Walk w;
  for (std::size_t l = 0; l < s.size();) {
    const char c = s[l];
    const auto at = [&](std::size_t k) { return l + k < s.size() ? s[l + k] : '\0'; };
    if (c == '\x01' || c == '\x03' || c == '\x1B') {
      w.codes.push_back(s.substr(l, 2));
      l += 2;
    } else if (c == '@' && at(1) == 'X' && IsUpperHex(at(2)) && IsUpperHex(at(3))) {
      w.codes.push_back(s.substr(l, 4));
      l += 4;
    } else if (c == '@' && at(3) == '@' && IsUpperHex(at(1)) && IsUpperHex(at(2))) {
      w.codes.push_back(s.substr(l, 4));
      l += 4;
    } else if (c == '|' && (IsDigit(at(1)) || IsAlpha(at(1)))) {
      w.codes.push_back(s.substr(l, 2));
      l += 2;
    } else if (c == '@') {
      // show_atcode: up to the next @, no blank or line end before it, not starting with a digit.
      const std::size_t end = s.find('@', l + 1);
      const std::string code = end == std::string::npos ? "" : s.substr(l + 1, end - l - 1);
      bool isCode = end != std::string::npos && (code.empty() || !IsDigit(code[0]));
      for (char k : code) isCode = isCode && !IsBlank(k);
      if (!isCode) {
        w.shown += c;
        ++l;
        continue;
      }
      if (code == "AT")
        w.shown += '@';
      else
        w.codes.push_back("@" + code + "@");
      l = end + 1;
    } else {
      w.shown += c;
      ++l;
    }
  }
  return w;
}

// WWIV's Output::outstr: | before a digit, @, {, [ or #; the heart (Ctrl-C) and Ctrl-O.
std::vector<std::string> WalkWwiv(const std::string& s) {
  std::vector<std::string> codes;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    if (s[i] == '|' && (IsDigit(next) || next == '@' || next == '{' || next == '[' || next == '#'))
      codes.push_back(s.substr(i, 2));
    if (s[i] == '\x03' || s[i] == '\x0F' || s[i] == '\x1B') codes.push_back(s.substr(i, 2));
  }
  return codes;
}

// Mystic's OutFile reads the two characters after every | as an MCI code; Ctrl-Z ends the file.
std::vector<std::string> WalkMystic(const std::string& s) {
  std::vector<std::string> codes;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == '|' || s[i] == '\x1A' || s[i] == '\x1B') codes.push_back(s.substr(i, 3));
  return codes;
}

// ENiGMA½'s ANSIEscapeParser: /%([A-Z]{2})/ outside escape sequences, which ESC opens;
// Ctrl-Z ends the art.
std::vector<std::string> WalkEnigma(const std::string& s) {
  std::vector<std::string> codes;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && s[i + 1] >= 'A' && s[i + 1] <= 'Z' && s[i + 2] >= 'A' &&
        s[i + 2] <= 'Z')
      codes.push_back(s.substr(i, 3));
    if (s[i] == '\x1A' || s[i] == '\x1B') codes.push_back(s.substr(i, 2));
  }
  return codes;
}

std::vector<std::string> CodesOn(BoardFormat f, const std::string& row) {
  switch (f) {
    case BoardFormat::kSynchronet:
    case BoardFormat::kSynchronetDat:
      return WalkSynchronet(row).codes;
    case BoardFormat::kWwiv:
      return WalkWwiv(row);
    case BoardFormat::kMystic:
      return WalkMystic(row);
    case BoardFormat::kEnigma:
      return WalkEnigma(row);
    case BoardFormat::kUserFile:
      break;
  }
  return {};
}

// The walkers find the codes in the stored names: they are no check that cannot fail.
TEST(DisplayRules, FindTheCodesInTheStoredNames) {
  for (const HostileName& h : HostileNames()) {
    if (h.stored == h.shown) continue;
    const std::string stored(Name(h.stored).View());
    EXPECT_FALSE(CodesOn(h.format, Row({Name(h.stored)}, h.format)).empty() &&
                 CodesOn(h.format, stored).empty())
        << h.stored;
    if (h.stored.find_first_of("|@%\x01\x03\x0F\x1A\x1B") != std::string::npos) {
      EXPECT_FALSE(CodesOn(h.format, stored).empty()) << h.stored;
    }
  }
}

// Every hostile name, alone and beside the others of its board in every column, fitted to its
// cell (cut, and shortened to an initial where long), leaves no code in the row.
TEST(DisplayRules, NoCodeLeftInAnyBulletinRow) {
  for (const HostileName& h : HostileNames()) {
    std::vector<NameText> board;
    for (const HostileName& other : HostileNames())
      if (other.format == h.format)
        board.push_back(PlainOnBoard(h.format, Name(other.stored)).name);
    const NameText plain = PlainOnBoard(h.format, Name(h.stored)).name;
    for (std::size_t column = 0; column < 4; ++column) {
      std::vector<NameText> row(4);
      row[column] = plain;
      EXPECT_EQ(CodesOn(h.format, Row(row, h.format)), std::vector<std::string>()) << h.stored;
      for (std::size_t k = 0; k + 3 < board.size(); ++k) {
        std::vector<NameText> mixed(board.begin() + static_cast<std::ptrdiff_t>(k),
                                    board.begin() + static_cast<std::ptrdiff_t>(k + 4));
        mixed[column] = plain;
        EXPECT_EQ(CodesOn(h.format, Row(mixed, h.format)), std::vector<std::string>()) << h.stored;
      }
    }
    // A name shortened to its initial for its cell.
    const NameText longName = PlainOnBoard(h.format, Name(h.stored + " Longsurname")).name;
    EXPECT_EQ(CodesOn(h.format, Row({longName}, h.format)), std::vector<std::string>()) << h.stored;
  }
}

// Every name of up to five characters drawn from the codes' own characters, plain on its board,
// leaves no code in its row, alone and before a long name that its cell cuts.
TEST(DisplayRules, NoCodeLeftForAnyShortNameOfTheCodesCharacters) {
  const std::string alphabet = "@|%AXUN1F ";
  for (const BoardFormat f : {kSbbs, kWwiv, kMystic, kEnigma}) {
    std::vector<std::string> names = {""};
    for (int length = 1; length <= 5; ++length) {
      std::vector<std::string> longer;
      for (const std::string& n : names)
        if (static_cast<int>(n.size()) == length - 1)
          for (char c : alphabet) longer.push_back(n + c);
      names.insert(names.end(), longer.begin(), longer.end());
    }
    for (const std::string& n : names) {
      ASSERT_EQ(CodesOn(f, Row({PlainOnBoard(f, Name(n)).name}, f)), std::vector<std::string>())
          << n;
      const std::string cut = "Longer than its cell" + n;
      ASSERT_EQ(CodesOn(f, Row({PlainOnBoard(f, Name(cut)).name}, f)), std::vector<std::string>())
          << cut;
    }
  }
}

// What Synchronet shows of a name that fits its cell is the name's own letters.
TEST(DisplayRules, SynchronetShowsTheLettersOfTheName) {
  for (const std::string stored :
       {"@EXEC:LOGOFF@", "a@b@c", "@@", "@X1FRed", "@ALIAS@", "Joe@home"}) {
    const Walk w = WalkSynchronet(Row({PlainOnBoard(kSbbs, Name(stored)).name}, kSbbs));
    EXPECT_EQ(w.shown.substr(0, 2 + stored.size() + 1), "\xBA " + stored + " ") << stored;
  }
}

// The bulletin of names for a board of format, as the writer writes it.
std::string Bulletin(BoardFormat format, const std::vector<std::string>& names) {
  auto settings = std::make_unique<RunSettings>();
  auto lists = std::make_unique<RunLists>();
  auto source = std::make_unique<RunSource>();
  source->database.format = format;
  settings->MonthFileName = SettingFileName("ZORBELIN.MON");
  for (const std::string& n : names) lists->MonthList.slot[++lists->MonthCount] = Name(n);
  MemoryPlatform platform;
  EXPECT_FALSE(WriteBulletin(platform, *settings, *lists, *source, BulletinKind::kMonth));
  return platform.File("ZORBELIN.MON");
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) break;  // the credit text
    lines.push_back(text.substr(at, end + 2 - at));
    at = end + 2;
  }
  return lines;
}

// On Synchronet every row shows 77 columns, as Synchronet's own display walks it (@AT@ one
// column, an @ that opens no code shown as it stands), with its walls in columns 1, 20, 39, 58
// and 77; what it shows is the bulletin of the names' letters as a USERFILE.DAT board would
// carry them, byte for byte. The bytes of a USERFILE.DAT bulletin of the same names stay as
// FitName makes them.
TEST(DisplayRules, SynchronetRowsShowTheirWallsInColumn77) {
  const std::vector<std::vector<std::string>> lists = {
      {"Joe@home"},
      {"a@b@c", "@@", "@EXEC:LOGOFF@", "Ann Archer"},
      {"@ALIAS@ Longsurname", "x@y.z@example.org", std::string(24, '@'), "Joe@home Smith"},
      {"Sixteen@chars@ok", "Seventeen@chars@x", "Eighteen@chars@xyz", "@x@ @y@ @z@ @w@"},
      {"Jo Anne@Elizabeth@Carter", "Twenty-Four@Characters@", "A@ B@", "@AT@ literal@"},
      {"K @Alan@ Brightwater", "  @lead@blanks@  ", "", "@"},
  };
  for (const std::vector<std::string>& stored : lists) {
    std::vector<std::string> plain, letters;
    for (const std::string& n : stored) {
      plain.emplace_back(PlainOnBoard(kSbbs, Name(n)).name.View());
      letters.push_back(WalkSynchronet(plain.back()).shown);
    }
    const std::string sbbs = Bulletin(kSbbs, plain);
    const std::string userFile = Bulletin(BoardFormat::kUserFile, letters);
    const std::vector<std::string> shownLines = Lines(WalkSynchronet(sbbs).shown);
    EXPECT_EQ(WalkSynchronet(sbbs).shown, userFile) << stored[0];
    ASSERT_EQ(shownLines.size(), 4 + (stored.size() + 3) / 4);
    for (std::size_t i = 0; i < shownLines.size(); ++i) {
      const std::string& line = shownLines[i];
      ASSERT_EQ(line.size(), 79u) << line;
      if (i < 3 || i + 1 == shownLines.size()) continue;  // the borders, the title
      EXPECT_EQ(line[0], '\xBA') << line;
      for (const std::size_t divider : {19u, 38u, 57u}) EXPECT_EQ(line[divider], '\xB3') << line;
      EXPECT_EQ(line[76], '\xBA') << line;
    }
    EXPECT_TRUE(WalkSynchronet(sbbs).codes.empty()) << stored[0];
    // The same plain bytes on a USERFILE.DAT board: FitName's 17 bytes a cell, as ever.
    for (const std::string& line : Lines(Bulletin(BoardFormat::kUserFile, plain)))
      EXPECT_EQ(line.size(), 79u);
  }
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string h;
  for (unsigned char c : bytes) {
    h += digits[c >> 4];
    h += digits[c & 15];
  }
  return h;
}

// The ENiGMA½ rows, plain, and stored where that differs: the parser finds the codes in those.
std::vector<std::pair<std::string, bool>> EnigmaRows() {
  std::vector<std::pair<std::string, bool>> rows;  // the row, and whether its names are plain
  std::vector<NameText> plain;
  for (const HostileName& h : HostileNames()) {
    if (h.format != kEnigma) continue;
    const std::string stored = Row({Name(h.stored)});
    const std::string shown = Row({PlainOnBoard(kEnigma, Name(h.stored)).name});
    if (stored != shown) rows.emplace_back(stored, false);
    rows.emplace_back(shown, true);
    plain.push_back(PlainOnBoard(kEnigma, Name(h.stored)).name);
  }
  for (std::size_t k = 0; k + 3 < plain.size(); ++k)
    rows.emplace_back(Row({plain[k], plain[k + 1], plain[k + 2], plain[k + 3]}), true);
  return rows;
}

// ENiGMA½'s own ANSIEscapeParser read these rows (fixtures/enigma/make-display-fixture, which
// runs this test with ZORBELIN_ENIGMA_ROWS set to have the rows written): it finds the codes in
// the stored names and none in the plain ones, and shows a plain row as its letters.
TEST(DisplayRules, EnigmaRowsOnTheBoardsOwnParser) {
  const std::vector<std::pair<std::string, bool>> rows = EnigmaRows();
  if (const char* out = std::getenv("ZORBELIN_ENIGMA_ROWS")) {
    std::ofstream file(out);
    for (const auto& row : rows) file << Hex(row.first) << '\n';
    ASSERT_TRUE(file.flush());
    return;
  }
  std::ifstream fixture(FIXTURES_DIR "/enigma/display-rows.txt");
  ASSERT_TRUE(fixture) << "fixtures/enigma/display-rows.txt";
  std::map<std::string, std::pair<std::string, std::string>> parsed;  // row: codes, shown
  for (std::string line; std::getline(fixture, line);) {
    std::istringstream fields(line);
    std::string row, codes, shown;
    std::getline(fields, row, '\t');
    std::getline(fields, codes, '\t');
    std::getline(fields, shown, '\t');
    parsed[row] = {codes, shown};
  }
  for (const auto& [row, plain] : rows) {
    const auto found = parsed.find(Hex(row));
    ASSERT_NE(found, parsed.end()) << "row not in the fixture (remake it): " << row;
    if (plain) {
      EXPECT_EQ(found->second.first, "") << row;
      EXPECT_EQ(found->second.second, Hex(Utf8FromCp437(row))) << row;
    } else {
      EXPECT_TRUE(found->second.first != "" || found->second.second != Hex(Utf8FromCp437(row)))
          << row;
    }
  }
}

// --- Bulletin names --------------------------------------------------------------------------

TEST(AdviseBulletinName, NamesEachBoardShowsAsCodePage437) {
  const struct {
    BoardFormat format;
    const char* name;
    const char* suggestion;  // empty: shown as code page 437
  } cases[] = {
      {kEnigma, "ZORBELIN.WEK", "ZORBELIN.WEK.ASC"},
      {kEnigma, "ZORBELIN.MON", "ZORBELIN.MON.ASC"},
      {kEnigma, "birthdays", "birthdays.asc"},
      {kEnigma, "art/general/bday.utf8ans", "art/general/bday.utf8ans.asc"},
      {kEnigma, "BDAY.ANS", ""},
      {kEnigma, "bday.asc", ""},
      {kEnigma, "BDAY.Pcb", ""},
      {kEnigma, "BDAY.BBS", ""},
      {kEnigma, "bday.txt", ""},
      {kEnigma, "/opt/enigma-bbs/art/gen/X.WK", "/opt/enigma-bbs/art/gen/X.WK.ASC"},
      {kEnigma, "/srv/enigma.asc/BDAY", "/srv/enigma.asc/BDAY.ASC"},
      {kSbbs, "ZORBELIN.WEK", ""},
      {kSbbs, "/sbbs/text/BDAY.MSG", ""},
      {kSbbs, "BDAY", ""},
      {kSbbs, "bday.utf8", "bday.msg"},
      {kSbbs, "BDAY.UTF8", "BDAY.MSG"},
      {kSbbs, "BDAY.SEQ", "BDAY.MSG"},
      {kSbbs, "bday.rip", "bday.msg"},
      {kSbbs, "bday.html", "bday.msg"},
      {kSbbs, "bday.htm.wek", "bday_htm.msg"},
      {kSbbs, "/srv/x.html/bday.utf8", "/srv/x.html/bday.msg"},
      {kSbbs, "BDAY.HTM", ""},  // BullsEye's test for HTML is case-sensitive
      {BoardFormat::kSynchronetDat, "bday.utf8", "bday.msg"},
      {kWwiv, "ZORBELIN.WEK", ""},
      {kWwiv, "bday.utf8", ""},
      {kMystic, "ZORBELIN.WEK", ""},
      {BoardFormat::kUserFile, "x.utf8", ""},
  };
  for (const auto& c : cases) {
    const BulletinNameAdvice a = AdviseBulletinName(c.format, c.name);
    EXPECT_EQ(a.showsAsCp437, c.suggestion[0] == '\0') << c.name;
    EXPECT_EQ(std::string(a.suggestion.View()), c.suggestion) << c.name;
    // The suggestion is itself a name the board shows as code page 437.
    // (Not where a directory's name holds the .htm: the sysop's to move.)
    if (!a.showsAsCp437 && std::string(c.name).find(".html/") == std::string::npos) {
      EXPECT_TRUE(AdviseBulletinName(c.format, a.suggestion).showsAsCp437) << c.name;
    }
  }
}

TEST(AdviseBulletinName, ASuggestionFitsASettingsLine) {
  const std::string full(32, 'N');  // 32 characters, no extension
  const BulletinNameAdvice a = AdviseBulletinName(kEnigma, full.c_str());
  EXPECT_EQ(std::string(a.suggestion.View()), std::string(28, 'N') + ".ASC");
  // Too long for another extension: the extension is replaced.
  EXPECT_EQ(
      std::string(AdviseBulletinName(kEnigma, "/opt/enigma-bbs/art/gen/BDAY.W").suggestion.View()),
      "/opt/enigma-bbs/art/gen/BDAY.ASC");
}

// --- Through the readers ---------------------------------------------------------------------

class Names final : public BoardUserVisitor {
 public:
  void Visit(const BoardUser& u) override {
    names.emplace_back(u.name.View());
    madePlain.push_back(u.nameMadePlain);
  }
  std::vector<std::string> names;
  std::vector<bool> madePlain;
};

TEST(PlainNameVisitor, EveryBoardReaderHandsOnThePlainName) {
  MemoryPlatform p;
  p.date = {2026, 6, 1};
  p.files["users.dat"] = MysticFile(
      {{"|DFsecret", "", 0, JulianDay(8, 3, 1970)}, {"Ann", "", 0, JulianDay(9, 3, 1970)}});
  BoardSource s;
  s.format = BoardFormat::kMystic;
  std::snprintf(s.path, sizeof s.path, "users.dat");
  Names seen;
  ASSERT_FALSE(ReadBoardUsers(p, s, seen));
  EXPECT_EQ(seen.names, (std::vector<std::string>{"\xB3"
                                                  "DFsecret",
                                                  "Ann"}));
  EXPECT_EQ(seen.madePlain, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace zorbelin::testing
