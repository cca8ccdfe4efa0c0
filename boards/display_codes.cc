/*
 * Applies the name filter and the file name rule of a board's row in the table of formats; where
 * the row has none, the name stays as it is and the default advice is given.
 */
#include "boards/display_codes.h"

#include "boards/board_formats.h"

namespace zorbelin {

PlainName PlainOnBoard(BoardFormat format, const NameText& name) {
  PlainName p{name, false};
  if (const DisplayCodesFilter filter = RowOf(format).displayCodes) p.changed = filter(p.name);
  return p;
}

BulletinNameAdvice AdviseBulletinName(BoardFormat format, TextView name) {
  if (const BulletinNameRule rule = RowOf(format).bulletinName) return rule(name);
  return {};
}

void PlainNameVisitor::Visit(const BoardUser& user) {
  const PlainName plain = PlainOnBoard(format, user.name);
  if (!plain.changed) {
    next.Visit(user);
    return;
  }
  // The reader's record is const, so the changed name goes on in a copy that lasts for this call.
  BoardUser shown = user;
  shown.name = plain.name;
  shown.nameMadePlain = true;
  next.Visit(shown);
}

}  // namespace zorbelin
