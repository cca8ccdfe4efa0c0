// What every reader of a board's own user database hands on: one user at a time, listed or
// skipped, with what was read. zorbelin tests the listed users' birthdays; zorbelin-users
// lists every user with the reason a skipped one is left out.
#pragma once

#include <cstdint>

#include "boards/userfile/user_file_record.h"
#include "calendar/day_number.h"
#include "dosutil/platform.h"
#include "textutil/counted_text.h"

namespace zorbelin {

// The user databases Zorbelin reads; kUserFile is USERFILE.DAT, the default.
enum class BoardFormat : uint8_t {
  kUserFile,
  kSynchronet,
  kSynchronetDat,
  kEnigma,
  kWwiv,
  kMystic
};
// The last of them: a format added goes after it and takes its place here, and its row goes
// last in the table of formats (boards/board_formats.cc holds the table to every format).
inline constexpr BoardFormat kLastBoardFormat = BoardFormat::kMystic;

// The order of day and month in an old date with a two-digit year ("MM/DD/YY" or "DD/MM/YY").
// kYearFirst ("YY/MM/DD") is a third order a Synchronet board can be set to.
enum class DateOrder : uint8_t { kFromBoard, kMonthFirst, kDayFirst, kYearFirst };

// Where the order used for a board's two-digit dates came from.
enum class DateOrderFrom : uint8_t {
  kOption,           // the command line
  kBoardSetting,     // the board's own date format setting
  kBoardEuroFlag,    // the board's older "European dates" setting
  kBoardDefault,     // the board's settings file holds neither: its default, month first
  kNoBoardSettings,  // the board's settings file was not found: month first
};

// Why a user is left out of the bulletins; kListed when not.
enum class SkipReason : uint8_t {
  kListed,
  kNoBirthDate,
  kBirthDateIsSignupDay,  // the default the board fills in (the day of signing up), no birth date
  kDeleted,
  kInactive,
  kLockedOut,
  kGuest,
  kNetworkNode,
  kDamaged,
};

struct BoardUser {
  uint32_t number = 0;            // the board's own user number
  NameText name;                  // what the bulletin shows: code page 437, its first 24 characters
  DayNumber birthDate = BadDate;  // BadDate when there is none
  Text<40> birthDateAsRead;       // the stored birth date as it stands, for zorbelin-users list
  SkipReason skip = SkipReason::kListed;
  // The stored name held the board's display codes: name is what the board shows as its
  // letters (see boards/display_codes.h).
  bool nameMadePlain = false;
};

// Receives the users of a board in the order the board stores them. Methods added later get an
// empty default, so that existing visitors keep compiling.
class BoardUserVisitor {
 public:
  virtual ~BoardUserVisitor() = default;
  virtual void Visit(const BoardUser& user) = 0;
  // Before the first user, for boards whose two-digit dates depend on a day/month order.
  virtual void DateOrderUsed(DateOrder /*order*/, DateOrderFrom /*from*/) {}
};

// A user database named on the command line: its format, where it is, and how to read it.
struct BoardSource {
  BoardFormat format = BoardFormat::kUserFile;
  char path[kMaxPathLength] = {};
  // The board's configuration the reader takes its settings from, as --board found it; empty:
  // the reader looks beside the database (the row's ConfigBeside).
  char config[kMaxPathLength] = {};
  // --board DIR: the board's directory, from which the format, path and config are found.
  char boardDir[kMaxPathLength] = {};
  bool realNames = false;  // real names instead of aliases, where the board stores both
  DateOrder dateOrder = DateOrder::kFromBoard;
  // The year of the run's date, which decides the century of a two-digit birth year
  // (Synchronet); the reader never reads the date itself.
  int16_t runYear = 0;

  // A database named on the command line; without one the run reads USERFILE.DAT, which alone
  // may be absent.
  [[nodiscard]] bool Named() const { return path[0] != '\0'; }
};

}  // namespace zorbelin
