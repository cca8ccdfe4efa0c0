// What a board does to the bytes of a bulletin it shows, and what that means for the names in
// it and for the bulletin's own file name.
//
// Each board's display reads codes out of the text it shows: Synchronet expands @...@ codes
// (@EXEC:...@ runs a module, @TYPE:...@ shows a file) and Ctrl-A codes, and, where the sysop
// turns on the extra attribute codes, |nn, |x, @Xnn and @nn@; WWIV reads |nn, |#n, |@x, |{...}
// and |[...] and its heart (Ctrl-C) and Ctrl-O codes; Mystic reads every | followed by two
// characters as an MCI code (|DF shows a file); ENiGMA½'s art display reads %XY (two capital
// letters) as an MCI code and puts a view there. A user's name from the board's database is
// made to show as its letters: Synchronet's own escape @AT@ stands for an @ that could open a
// code; the other lead characters are neutralised, a | becoming the code page 437 line 0xB3
// (the same stroke), an ENiGMA½ % before two capitals dropped (code page 437 has nothing like
// it); control characters, which are no letters and include the codes' Ctrl-A, Ctrl-C, Ctrl-O
// and ESC, are dropped on every board.
#pragma once

#include "boards/board_user.h"
#include "boards/display_rule.h"
#include "textutil/counted_text.h"

namespace zorbelin {

// A name as the board shows it in a bulletin: changed when it held the board's display codes.
struct PlainName {
  NameText name;
  bool changed = false;
};

// The name, for a bulletin that the board of format shows, with its display codes made plain;
// USERFILE.DAT's names are never changed (its row has no filter). The result shows as the name's
// letters (its first 24 bytes, an escape cut there shows part of itself and runs nothing) however
// the bulletin cuts it to its column.
[[nodiscard]] PlainName PlainOnBoard(BoardFormat format, const NameText& name);

// Whether the board of format shows a bulletin of that file name (a path or a name) as code
// page 437, and if not, a name it would: the rule of its row (boards/board_formats.h).
[[nodiscard]] BulletinNameAdvice AdviseBulletinName(BoardFormat format, TextView name);

// Hands each user on to next with the name made plain for the board of format (and
// nameMadePlain set when that changed it): what every board's reader is read through.
class PlainNameVisitor final : public BoardUserVisitor {
 public:
  PlainNameVisitor(BoardFormat boardFormat, BoardUserVisitor& forwardTo)
      : format(boardFormat), next(forwardTo) {}
  void Visit(const BoardUser& user) override;
  void DateOrderUsed(DateOrder order, DateOrderFrom from) override {
    next.DateOrderUsed(order, from);
  }

 private:
  BoardFormat format;
  BoardUserVisitor& next;
};

}  // namespace zorbelin
