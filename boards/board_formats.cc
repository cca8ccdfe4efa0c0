/*
 * Holds the constant table of board formats and the lookups into it. Two checks at build time
 * carry the rules the lookups lean on: rows stand in the order of the BoardFormat values, so RowOf
 * can index directly, and no two rows share an address segment, so RowOfSegment has at most one
 * answer. RowNamed searches by option text, and BoardFormatRows hands out the whole table for
 * callers that go through it, such as FindBoard.
 */
#include "boards/board_formats.h"

#include <cstring>

#include "boards/display_rule.h"
#include "boards/enigma/enigma_display.h"
#include "boards/enigma/enigma_probe.h"
#include "boards/enigma/enigma_users.h"
#include "boards/mystic/mystic_probe.h"
#include "boards/mystic/mystic_users.h"
#include "boards/synchronet/synchronet_display.h"
#include "boards/synchronet/synchronet_probe.h"
#include "boards/synchronet/synchronet_users.h"
#include "boards/wwiv/wwiv_probe.h"
#include "boards/wwiv/wwiv_users.h"

namespace zorbelin {

namespace {

// Designated initializers must follow the order in which BoardFormatRow declares its fields. A
// field left out keeps its default, and callers act on that: FindBoard skips a row whose probe is
// null, and ReadBoardUsers reads nothing where readUsers is null. That is why the synchronet-dat
// row can be named with --users but is not found by --board.
constexpr BoardFormatRow kRows[] = {
    {.format = BoardFormat::kUserFile,
     .option = "userfile",
     .usage = "USERFILE.DAT (the default)",
     .formatName = "USERFILE.DAT",
     .readRecords = ReadUserFileRecords,
     .open = site::kUserFileOpen,
     .close = site::kUserFileClose},
    {.format = BoardFormat::kSynchronet,
     .option = "synchronet",
     .usage = "Synchronet 3.20 and later, data/user/user.tab",
     .formatName = "Synchronet user.tab",
     .readUsers = ReadSynchronetUsers,
     .sites = &kSynchronetTabSites,
     .open = kSynchronetTabSites.open,
     .close = kSynchronetTabSites.close,
     .config = kSynchronetMainIni,
     .probe = ProbeSynchronet,
     .boardName = "Synchronet",
     .probeLooksFor = "Synchronet's ctrl/main.ini or main.ini",
     .probeFile = "ctrl/main.ini",
     .displayCodes = SynchronetNamePlain,
     .bulletinName = SynchronetBulletinName,
     .oneColumn = "@AT@"},
    {.format = BoardFormat::kSynchronetDat,
     .option = "synchronet-dat",
     .usage = "Synchronet up to 3.19, data/user/user.dat",
     .formatName = "Synchronet user.dat",
     .readUsers = ReadSynchronetDatUsers,
     .sites = &kSynchronetDatSites,
     .open = kSynchronetDatSites.open,
     .close = kSynchronetDatSites.close,
     .config = kSynchronetMainIni,
     .displayCodes = SynchronetNamePlain,
     .bulletinName = SynchronetBulletinName,
     .oneColumn = "@AT@"},
    {.format = BoardFormat::kEnigma,
     .option = "enigma",
     .usage = "ENiGMA 1/2, db/user.sqlite3",
     .formatName = "ENiGMA 1/2 user database",
     .readUsers = ReadEnigmaUsers,
     .open = site::kEnigmaOpen,
     .close = site::kEnigmaClose,
     .load = site::kEnigmaLoad,
     .probe = ProbeEnigma,
     .boardName = "ENiGMA 1/2",
     .probeLooksFor = "ENiGMA 1/2's config/config.hjson",
     .probeFile = "config/config.hjson",
     .displayCodes = EnigmaNamePlain,
     .bulletinName = EnigmaBulletinName},
    {.format = BoardFormat::kWwiv,
     .option = "wwiv",
     .usage = "WWIV 5, data/user.lst",
     .formatName = "WWIV user.lst",
     .readUsers = ReadWwivUsers,
     .sites = &kWwivSites,
     .open = kWwivSites.open,
     .close = kWwivSites.close,
     .config = kWwivConfigJson,
     .probe = ProbeWwiv,
     .boardName = "WWIV",
     .probeLooksFor = "WWIV's config.json",
     .probeFile = "config.json",
     .displayCodes = PipeCodesNamePlain},
    {.format = BoardFormat::kMystic,
     .option = "mystic",
     .usage = "Mystic 1.10, data/users.dat",
     .formatName = "Mystic users.dat",
     .readUsers = ReadMysticUsers,
     .sites = &kMysticSites,
     .open = kMysticSites.open,
     .close = kMysticSites.close,
     .probe = ProbeMystic,
     .boardName = "Mystic",
     .probeLooksFor = "Mystic's mystic.dat",
     .probeFile = "mystic.dat",
     .displayCodes = PipeCodesNamePlain},
};

// Taken from the array itself, so it follows when a row is added. The check below then fails until
// kLastBoardFormat agrees.
constexpr std::size_t kRowCount = sizeof kRows / sizeof kRows[0];

// Row i is format i's, and every format has its row: a format without one does not build.
constexpr bool EveryFormatInOrder() {
  // Values count from 0, so six rows need a last format of 5.
  if (kRowCount != static_cast<std::size_t>(kLastBoardFormat) + 1) return false;
  // Swapping the WWIV and Mystic rows, for example, would fail at i = 4, where RowOf would
  // otherwise return the wrong board's reader.
  for (std::size_t i = 0; i < kRowCount; ++i)
    if (static_cast<std::size_t>(kRows[i].format) != i) return false;
  return true;
}
static_assert(EveryFormatInOrder(), "the table needs one row a BoardFormat, in its order");

// Each row's addresses are its segment's alone, apart from the console's, the settings file's,
// the bulletins' and --board's, so that an address names one file of one format.
constexpr bool SegmentsApart() {
  constexpr uint16_t kProgram[] = {site::kClearScreen.segment, site::kSettingsOpen.segment,
                                   kMonthBulletinSites.create.segment,
                                   kWeekBulletinSites.create.segment, site::kBoardNotFound.segment};
  for (std::size_t i = 0; i < kRowCount; ++i) {
    const uint16_t segment = kRows[i].open.segment;
    // Open and close must share a segment, which lets the comparisons here and in RowOfSegment
    // look at open alone.
    if (kRows[i].close.segment != segment) return false;
    for (const uint16_t own : kProgram)
      if (own == segment) return false;
    // Comparing with earlier rows only still covers each pair once.
    for (std::size_t j = 0; j < i; ++j)
      if (kRows[j].open.segment == segment) return false;
  }
  return true;
}
static_assert(SegmentsApart(), "every format needs a segment of its own");

}  // namespace

// The table is constant and lives as long as the program, so the pointer may be kept.
const BoardFormatRow* BoardFormatRows(std::size_t& count) {
  count = kRowCount;
  return kRows;
}

// An unchecked index: format must be one of the enumerators, for which the order check guarantees
// a row.
const BoardFormatRow& RowOf(BoardFormat format) { return kRows[static_cast<std::size_t>(format)]; }

// name need not end at length, so the FORMAT part of FORMAT:PATH can be passed where it stands.
// The length test comes first because strncmp alone would take "sync" with length 4 for
// "synchronet". Case matters, and a length of 0 finds nothing.
const BoardFormatRow* RowNamed(const char* name, std::size_t length) {
  for (const BoardFormatRow& r : kRows)
    if (std::strlen(r.option) == length && std::strncmp(r.option, name, length) == 0) return &r;
  return nullptr;
}

// The program's own segments listed in SegmentsApart, such as the settings file's, give null here,
// since no row may use them. A caller must therefore expect null.
const BoardFormatRow* RowOfSegment(uint16_t segment) {
  for (const BoardFormatRow& r : kRows)
    if (r.open.segment == segment) return &r;
  return nullptr;
}

}  // namespace zorbelin
