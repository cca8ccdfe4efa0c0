#include "boards/board_reader.h"

#include "boards/board_formats.h"

namespace zorbelin {

Stop ReadBoardUsers(Platform& platform, const BoardSource& source, BoardUserVisitor& visitor) {
  const BoardFormatRow& row = RowOf(source.format);
  if (row.readUsers == nullptr) return {};
  return row.readUsers(platform, source, visitor);
}

OpSite OpenSiteOf(BoardFormat format) { return RowOf(format).open; }

}  // namespace zorbelin
