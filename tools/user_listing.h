// The listing that `zorbelin-users list USERFILE` prints: one line per record, written as soon as
// the record is read. A line gives the record's number, the user's name (code page 437, shown as
// UTF-8), the birth date as YYYY-MM-DD (empty when none is on file or it is no valid day), the
// day zorbelin lists the user on in the year of the listing, and notes on oddities; as aligned
// text under a header, or as CSV (record,name,birthdate,note,listed: the new column last, so
// that what read the older columns by place still finds them).
// On a terminal, control characters in names are shown as '?' so that a name cannot drive the
// screen; elsewhere every byte is kept, so that the CSV gives the names back exactly. The CSV's
// text fields are written as CsvTextField writes them, so that a spreadsheet runs no name.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "calendar/day_number.h"
#include "dosutil/clock_role.h"
#include "dosutil/file_role.h"
#include "dosutil/terminal.h"

namespace zorbelin {

struct RunWindows;

// The year of a listing: the windows of zorbelin's run on a day, and what its birthday code
// makes of a birth date in that day's year.
class ListingYear {
 public:
  explicit ListingYear(DayNumber today);
  // The day the user is listed on that year (YYYY-MM-DD), as the run finds the birthday;
  // empty when there is none: no birth date, 29 February in a common year, or a stored date
  // that the run never lists.
  [[nodiscard]] std::string ListedOn(DayNumber birthDate) const;
  // For a birth date of the calendar that is no day of that year (29 February in a common
  // year), why the user is not listed; empty otherwise.
  [[nodiscard]] std::string NotListedNote(DayNumber birthDate) const;

 private:
  std::shared_ptr<const RunWindows> windows;
};

// The day a listing is for: given (from --date), or the system date read now when that is
// BadDate.
[[nodiscard]] DayNumber ListingDay(ClockRole& host, DayNumber given);

// Where the lines go: false, with errno set where the C library sets it, when they cannot be
// written.
using ListingOutput = std::function<bool(std::string_view)>;

class UserListing {
 public:
  // today sets the year of the listed day.
  UserListing(ListingOutput output, bool asCsv, Terminal shownOn, DayNumber today)
      : out(std::move(output)), csv(asCsv), terminal(shownOn), year(today) {}

  // The header line; false when it cannot be written.
  [[nodiscard]] bool Header();
  // One line as given: the dates are already text; false when it cannot be written.
  [[nodiscard]] bool Line(std::string_view record, std::string_view cp437Name,
                          std::string_view date, std::string_view listed, std::string_view note);
  // One user: its name (code page 437) and stored birth date, with the notes its source has
  // (empty for none), followed by BirthDateNote or NotListedNote, and the listed day; false
  // when it cannot be written.
  [[nodiscard]] bool User(std::string_view record, std::string_view cp437Name, DayNumber birthDate,
                          std::string notes);

 private:
  ListingOutput out;
  bool csv;
  Terminal terminal;
  ListingYear year;
};

// A code page 437 text from a file (a name, a birth date as stored) as UTF-8; on a terminal
// the control characters that act on it are shown as '?' (ShowControlsAsMarks: on a terminal
// of an 8-bit character set the bytes 0x80 to 0x9F of the UTF-8 too).
[[nodiscard]] std::string ShownName(std::string_view cp437, Terminal terminal);

// The birth date as YYYY-MM-DD; empty for BadDate and for day numbers outside the calendar.
[[nodiscard]] std::string DateText(DayNumber birthDate);

// For a stored birth date outside the calendar (not BadDate), what zorbelin makes of it: on
// which day of which month it lists the user, whether only in leap years, or that it never
// does; decided by zorbelin's own birthday code. Empty for BadDate and for valid days.
[[nodiscard]] std::string BirthDateNote(DayNumber birthDate);

// Lists the records of a user database (USERFILE.DAT), read through host: record 0 noted as
// skipped, a name length byte above 24 and a partial record at the end noted as zorbelin sees
// them, as they are read (an endless device too). Returns kToolOk, or kToolIoError after one
// line on err naming the file (or standard output) and the reason. A FIFO is not waited on
// (FileRole::OpenReadStream): without a writer it lists as empty.
int ListUserFile(FileRole& host, const std::string& userFile, UserListing& listing,
                 std::ostream& err);

// Lists the users of a user database (USERFILE.DAT) on out, one line each as they are read (see
// UserListing and ListUserFile): as CSV when csv is set, with control characters shown as '?'
// on a terminal, the listed day in the year of today. Returns kToolOk, or kToolIoError after
// one line on err naming the file (or standard output) and the reason.
int ListUsers(FileRole& host, const std::string& userFile, bool csv, Terminal terminal,
              DayNumber today, std::ostream& out, std::ostream& err);

}  // namespace zorbelin
