#include "boards/board_reader.h"

#include "boards/mystic_users.h"
#include "boards/synchronet_users.h"
#include "boards/wwiv_users.h"

namespace zorbelin {

bool BoardFormatBuiltIn(BoardFormat format) {
  switch (format) {
    case BoardFormat::kEnigma:
      // ENiGMA½: wired to ReadEnigmaUsers (boards/enigma_users.h) where SQLite is built in.
      return false;
    case BoardFormat::kUserFile:
    case BoardFormat::kSynchronet:
    case BoardFormat::kSynchronetDat:
    case BoardFormat::kWwiv:
    case BoardFormat::kMystic:
      break;
  }
  return true;
}

Stop ReadBoardUsers(Platform& platform, const BoardSource& source, BoardUserVisitor& visitor) {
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
      // ENiGMA½: return ReadEnigmaUsers(platform, source, visitor);
      // Without that reader main() refuses the format before anything is read.
      return {};
    case BoardFormat::kUserFile:
      break;
  }
  return {};
}

}  // namespace zorbelin
