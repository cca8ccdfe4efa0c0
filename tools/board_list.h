// zorbelin-users list --users FORMAT:PATH (or --board DIR): what zorbelin reads from a board's own
// user database, user by user.
#pragma once

#include <ostream>

namespace zorbelin {

class Platform;

// True when the arguments name a board source (an argument starting with --users or --board).
[[nodiscard]] bool NamesBoardSource(int argc, const char* const* argv);

// Runs "list" with a board source: argv[1] is "list"; the options are zorbelin's --users,
// --real-names and --date-order (or --board, which first names the board found on standard
// error as zorbelin's console line does), and --csv. One line per user: the board's user
// number, the name the bulletin shows, the birth date as read (YYYY-MM-DD), the field as
// stored, and why a skipped user is left out; for Synchronet first the day/month order used
// and where it came from. The lines go to out, and when standard output is a terminal, control
// characters in the name and the stored field are shown as '?' (ShownName); the CSV's text
// fields are written as CsvTextField writes them. Reads through host, the tools' own. Returns
// a tool exit status.
int ListBoardUsers(int argc, const char* const* argv, Platform& host, std::ostream& out,
                   std::ostream& err);

}  // namespace zorbelin
