// zorbelin-users: shows and makes user databases (USERFILE.DAT) for trying Zorbelin.
#pragma once

#include <ostream>
#include <string>

namespace zorbelin {

// Exit statuses of zorbelin-users.
inline constexpr int kToolOk = 0;
inline constexpr int kToolUsage = 1;       // wrong command line
inline constexpr int kToolBadInput = 2;    // a CSV line that cannot become a record
inline constexpr int kToolIoError = 3;     // a file that cannot be read or written
inline constexpr int kToolFileExists = 4;  // refused to replace a file without --force

// Prints one line per record of a user database: record number, name (UTF-8), birth date
// (YYYY-MM-DD, empty when none is on file) and a note on oddities; as CSV with a header
// record,name,birthdate,note when csv is set.
int ListUsers(const std::string& userFile, bool csv, std::ostream& out, std::ostream& err);

// Writes a user database from a CSV of name,birthdate rows (an optional header names the
// columns; list's CSV is accepted): an empty record 0, then one record per row. Nothing is
// written unless every row is good, and an existing file (or a link, even a dangling one) is
// replaced only with force, through the host's replacement, as zorbelin's bulletins are.
int MakeUsers(const std::string& csvFile, const std::string& userFile, bool force,
              std::ostream& err);

}  // namespace zorbelin
