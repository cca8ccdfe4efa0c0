#include "boards/board_formats.h"

#include <cstring>

#include "boards/display_codes.h"
#include "boards/enigma/enigma_probe.h"
#include "boards/enigma/enigma_users.h"
#include "boards/mystic/mystic_probe.h"
#include "boards/mystic/mystic_users.h"
#include "boards/synchronet/synchronet_probe.h"
#include "boards/synchronet/synchronet_users.h"
#include "boards/wwiv/wwiv_probe.h"
#include "boards/wwiv/wwiv_users.h"

namespace zorbelin {

namespace {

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
     .config = {2, "ctrl/main.ini"},
     .probe = ProbeSynchronet,
     .boardName = "Synchronet",
     .probeLooksFor = "Synchronet's ctrl/main.ini or main.ini",
     .displayCodes = SynchronetNamePlain,
     .oneColumn = "@AT@"},
    {.format = BoardFormat::kSynchronetDat,
     .option = "synchronet-dat",
     .usage = "Synchronet up to 3.19, data/user/user.dat",
     .formatName = "Synchronet user.dat",
     .readUsers = ReadSynchronetDatUsers,
     .sites = &kSynchronetDatSites,
     .open = kSynchronetDatSites.open,
     .close = kSynchronetDatSites.close,
     .config = {2, "ctrl/main.ini"},
     .displayCodes = SynchronetNamePlain,
     .oneColumn = "@AT@"},
    {.format = BoardFormat::kEnigma,
     .option = "enigma",
     .usage = "ENiGMA 1/2, db/user.sqlite3",
     .formatName = "ENiGMA 1/2 user database",
     .readUsers = ReadEnigmaUsers,
     .open = site::kEnigmaOpen,
     .close = site::kEnigmaClose,
     .probe = ProbeEnigma,
     .boardName = "ENiGMA 1/2",
     .probeLooksFor = "ENiGMA 1/2's config/config.hjson",
     .displayCodes = EnigmaNamePlain},
    {.format = BoardFormat::kWwiv,
     .option = "wwiv",
     .usage = "WWIV 5, data/user.lst",
     .formatName = "WWIV user.lst",
     .readUsers = ReadWwivUsers,
     .sites = &kWwivSites,
     .open = kWwivSites.open,
     .close = kWwivSites.close,
     .config = {1, "config.json"},
     .probe = ProbeWwiv,
     .boardName = "WWIV",
     .probeLooksFor = "WWIV's config.json",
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
     .displayCodes = PipeCodesNamePlain},
};

}  // namespace

const BoardFormatRow* BoardFormatRows(std::size_t& count) {
  count = sizeof kRows / sizeof kRows[0];
  return kRows;
}

const BoardFormatRow& RowOf(BoardFormat format) {
  for (const BoardFormatRow& r : kRows)
    if (r.format == format) return r;
  return kRows[0];
}

const BoardFormatRow* RowNamed(const char* name, std::size_t length) {
  for (const BoardFormatRow& r : kRows)
    if (std::strlen(r.option) == length && std::strncmp(r.option, name, length) == 0) return &r;
  return nullptr;
}

const BoardFormatRow* RowOfSegment(uint16_t segment) {
  for (const BoardFormatRow& r : kRows)
    if (r.open.segment == segment) return &r;
  return nullptr;
}

}  // namespace zorbelin
