#include "boards/board_reader.h"

#include "boards/board_files.h"
#include "boards/board_formats.h"
#include "boards/display_codes.h"

namespace zorbelin {

Stop ReadBoardUsers(ReadingRole& platform, const BoardSource& source, BoardUserVisitor& shown) {
  const BoardFormatRow& row = RowOf(source.format);
  if (row.readUsers == nullptr) return {};
  // Every board's names reach the bulletins and the listing as the board would show them.
  PlainNameVisitor visitor(source.format, shown);
  return row.readUsers(platform, source, visitor);
}

void NameConfigBeside(BoardSource& source) {
  const ConfigBeside& config = RowOf(source.format).config;
  if (source.config[0] != '\0' || config.name == nullptr) return;
  if (!PathBeside(source.path, config.up, config.name, source.config)) source.config[0] = '\0';
}

OpSite OpenSiteOf(BoardFormat format) { return RowOf(format).open; }

}  // namespace zorbelin
