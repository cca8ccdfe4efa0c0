#include "boards/board_reader.h"

#include "boards/display_codes.h"
#include "boards/enigma_users.h"
#include "boards/mystic_users.h"
#include "boards/synchronet_users.h"
#include "boards/wwiv_users.h"

namespace zorbelin {

Stop ReadBoardUsers(Platform& platform, const BoardSource& source, BoardUserVisitor& shown) {
  // Every board's names reach the bulletins and the listing as the board would show them.
  PlainNameVisitor visitor(source.format, shown);
  switch (source.format) {
    case BoardFormat::kSynchronet:
      return ReadSynchronetUsers(platform, source, visitor);
    case BoardFormat::kSynchronetDat:
      return ReadSynchronetDatUsers(platform, source, visitor);
    case BoardFormat::kWwiv:
      return ReadWwivUsers(platform, source, visitor);
    case BoardFormat::kMystic:
      return ReadMysticUsers(platform, source, visitor);
    case BoardFormat::kEnigma:
      return ReadEnigmaUsers(platform, source, visitor);
    case BoardFormat::kUserFile:
      break;
  }
  return {};
}

OpSite OpenSiteOf(BoardFormat format) {
  switch (format) {
    case BoardFormat::kSynchronet:
      return kSynchronetTabSites.open;
    case BoardFormat::kSynchronetDat:
      return kSynchronetDatSites.open;
    case BoardFormat::kWwiv:
      return kWwivSites.open;
    case BoardFormat::kMystic:
      return kMysticSites.open;
    case BoardFormat::kEnigma:
      return site::kEnigmaOpen;
    case BoardFormat::kUserFile:
      break;
  }
  return site::kUserFileOpen;
}

}  // namespace zorbelin
