/*
 * Works out which board lives in the given directory and points the source at its user database.
 * FindBoard has CheckDirectory rule out a bad directory, then runs each row's probe and counts
 * those that answer. A read error ends the search at once. No match, several, or a single refused
 * one each become a Stop with its sentence in found.why, and source is changed only after all of
 * these checks.
 */
#include "boards/board_find.h"

#include <cstdio>
#include <cstring>

#include "boards/board_formats.h"

namespace zorbelin {

namespace {

// DIR itself, before any probe looks in it: a mistyped name is said in plain words.
Stop CheckDirectory(FileRole& platform, const char* dir, BoardFinding& found) {
  uint16_t attributes = 0;
  DosError e = platform.QueryAttributes(dir, attributes);
  if (e == kNoError && (attributes & kAttrDirectory) != 0) return {};
  const char* what = "cannot be looked at";
  // The query succeeded but the path is no directory, so an error code is set here for the Stop to
  // carry.
  if (e == kNoError) {
    what = (attributes & kAttrDevice) != 0 ? "is a device, not a directory (path not found)"
                                           : "is a file, not a directory (path not found)";
    e = kPathNotFound;
  } else if (e == kFileNotFound || e == kPathNotFound) {
    what = "is not there (path not found)";
    e = kPathNotFound;
  } else if (e == kAccessDenied) {
    what = "cannot be looked at (access denied)";
  }
  char text[kMaxTextLength];
  // snprintf drops what does not fit from the end, where the reason stands, so the path is held to
  // 160 characters.
  std::snprintf(text, sizeof text, "The directory given to --board, %.160s, %s", dir, what);
  found = BoardFinding();
  found.why = ProbeText(text);
  return Checked(e, site::kBoardNoDirectory, FileStep::kUse, dir);
}

}  // namespace

Stop FindBoard(FileRole& platform, BoardSource& source, BoardFinding& found) {
  if (Stop s = CheckDirectory(platform, source.boardDir, found)) return s;
  std::size_t count = 0;
  const BoardFormatRow* rows = BoardFormatRows(count);
  // Being static, it is shared by all calls, so two must not run at the same time.
  static BoardFinding each;  // one probe's, kept out of the stack: it holds three paths
  int matches = 0;
  const BoardFormatRow* match = nullptr;
  ProbeText boards;  // "Synchronet and WWIV"
  ProbeText notes;   // why what was there was not a board
  for (std::size_t i = 0; i < count; ++i) {
    if (rows[i].probe == nullptr) continue;
    // Clears the previous probe's text and error. The board's name is set after this, or it would
    // be wiped too.
    each = BoardFinding();
    each.board = rows[i].boardName;
    const ProbeVerdict v = rows[i].probe(platform, source.boardDir, each);
    // Looked at before the verdict, so an unreadable configuration stops the search even when
    // another board has already matched. The Stop is given found's copy of the file name, since
    // each is reused.
    if (each.readError != kNoError) {
      found = each;
      return each.outsideBoard ? Checked(each.readError, site::kBoardOutsideDirectory,
                                         FileStep::kUse, found.failedFile)
                               : Checked(each.readError, site::kBoardConfigRead, FileStep::kRead,
                                         found.failedFile);
    }
    // Only this verdict is passed over. A refused board counts as a match, so one found and one
    // refused make two.
    if (v == ProbeVerdict::kNotThisBoard) {
      if (!each.why.Empty()) {
        notes.Append(notes.Empty() ? "" : "; ");
        notes.Append(each.why);
      }
      continue;
    }
    if (matches > 0) boards.Append(" and ");
    boards.Append(each.board);
    if (++matches == 1) {
      found = each;
      match = &rows[i];
    }
  }
  ProbeText line;
  if (matches == 0) {
    line = "No board recognised in the directory given to --board: looked for ";
    bool first = true;
    for (std::size_t i = 0; i < count; ++i) {
      if (rows[i].probeLooksFor == nullptr) continue;
      line.Append(first ? "" : ", ");
      line.Append(rows[i].probeLooksFor);
      first = false;
    }
    if (!notes.Empty()) {
      line.Append(" (");
      line.Append(notes);
      line.Append(")");
    }
    found = BoardFinding();
    found.why = line;
    return Checked(kNoBoardFound, site::kBoardNotFound, FileStep::kUse, source.boardDir);
  }
  if (matches > 1) {
    line = "More than one board in the directory given to --board: ";
    line.Append(boards);
    line.Append("; name the database with --users FORMAT:PATH");
    found = BoardFinding();
    found.why = line;
    return Checked(kNoBoardFound, site::kBoardSeveral, FileStep::kUse, source.boardDir);
  }
  // Exactly one board matched. Its reason is appended to line before found.why is overwritten.
  if (found.verdict == ProbeVerdict::kRefused) {
    line = "The board in the directory given to --board is not read: ";
    line.Append(found.why);
    found.why = line;
    return Checked(kNoBoardFound, site::kBoardRefused, FileStep::kUse, source.boardDir);
  }
  source.format = match->format;
  std::strcpy(source.path, found.database);
  // May be empty, which is the case NameConfigBeside fills in from the row.
  std::strcpy(source.config, found.config);
  return {};
}

}  // namespace zorbelin
