#include "boards/board_formats.h"

#include <cstring>

#include "boards/enigma_users.h"
#include "boards/mystic_users.h"
#include "boards/synchronet_users.h"
#include "boards/wwiv_users.h"

namespace zorbelin {

namespace {

constexpr BoardFormatRow kRows[] = {
    {BoardFormat::kUserFile,
     "userfile",
     "USERFILE.DAT (the default)",
     "USERFILE.DAT",
     ReadUserFileRecords,
     nullptr,
     nullptr,
     site::kUserFileOpen,
     site::kUserFileClose,
     {},
     nullptr,
     nullptr,
     nullptr},
    {BoardFormat::kSynchronet,
     "synchronet",
     "Synchronet 3.20 and later, data/user/user.tab",
     "Synchronet user.tab",
     nullptr,
     ReadSynchronetUsers,
     &kSynchronetTabSites,
     kSynchronetTabSites.open,
     kSynchronetTabSites.close,
     {2, "ctrl/main.ini"},
     nullptr,
     nullptr,
     nullptr},
    {BoardFormat::kSynchronetDat,
     "synchronet-dat",
     "Synchronet up to 3.19, data/user/user.dat",
     "Synchronet user.dat",
     nullptr,
     ReadSynchronetDatUsers,
     &kSynchronetDatSites,
     kSynchronetDatSites.open,
     kSynchronetDatSites.close,
     {2, "ctrl/main.ini"},
     nullptr,
     nullptr,
     nullptr},
    {BoardFormat::kEnigma,
     "enigma",
     "ENiGMA 1/2, db/user.sqlite3",
     "ENiGMA 1/2 user database",
     nullptr,
     ReadEnigmaUsers,
     nullptr,
     site::kEnigmaOpen,
     site::kEnigmaClose,
     {},
     nullptr,
     nullptr,
     nullptr},
    {BoardFormat::kWwiv,
     "wwiv",
     "WWIV 5, data/user.lst",
     "WWIV user.lst",
     nullptr,
     ReadWwivUsers,
     &kWwivSites,
     kWwivSites.open,
     kWwivSites.close,
     {1, "config.json"},
     nullptr,
     nullptr,
     nullptr},
    {BoardFormat::kMystic,
     "mystic",
     "Mystic 1.10, data/users.dat",
     "Mystic users.dat",
     nullptr,
     ReadMysticUsers,
     &kMysticSites,
     kMysticSites.open,
     kMysticSites.close,
     {},
     nullptr,
     nullptr,
     nullptr},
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
