// zorbelin-users: shows and makes user databases (USERFILE.DAT) for trying Zorbelin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "boards/user_file_record.h"
#include "tools/csv.h"

namespace zorbelin {

// Exit statuses of zorbelin-users.
inline constexpr int kToolOk = 0;
// A wrong command line, nothing done: EX_USAGE of sysexits.h, as zorbelin's.
inline constexpr int kToolUsage = 64;
// A CSV line that cannot become a record, nothing written: 2, as always, for the scripts that
// test for it.
inline constexpr int kToolBadInput = 2;
inline constexpr int kToolIoError = 3;     // a file that cannot be read or written
inline constexpr int kToolFileExists = 4;  // refused to replace a file without --force

// One line on err, "zorbelin-users: cannot WHAT NAME: REASON" with the C library's words for
// error ("failed" for 0), and kToolIoError.
int Cannot(std::ostream& err, const char* what, const std::string& name, int error);

// Lists the users of a user database (USERFILE.DAT) on out, one line each as they are read (see
// UserListing and ListUserFile): as CSV when csv is set, with control characters shown as '?'
// when terminal is set, the listed day in the year of today. Returns kToolOk, or kToolIoError
// after one line on err naming the file (or standard output) and the reason.
int ListUsers(const std::string& userFile, bool csv, bool terminal, DayNumber today, std::FILE* out,
              std::ostream& err);

// Takes one record made from a CSV row, with the row's name field as it stands and its date
// field without the blanks around it; false when the record cannot be written.
using RecordWriter =
    std::function<bool(const UserRecord&, std::string_view nameField, std::string_view dateField)>;

// Turns the rows of a CSV of name,birthdate into user records, one at a time, in order. An
// optional first line names the columns (list's CSV is accepted, its record 0 and partial
// record skipped); empty lines are skipped. Returns kToolOk; kToolBadInput after one line on err
// naming csvName and the line; kToolIoError after a line saying why the CSV cannot be read, or
// with no message when write returned false. users counts the records written.
int RecordsFromCsv(CsvReader& reader, const std::string& csvName, const RecordWriter& write,
                   unsigned long long& users, std::ostream& err);

// Writes a user database from a CSV of name,birthdate rows: an empty record 0, then one record
// per row. Every row is checked before anything is written, and nothing is written unless
// every row is good; an existing file (or a link, even a dangling one) is replaced only with
// force.
int MakeUsers(const std::string& csvFile, const std::string& userFile, bool force,
              std::ostream& err);

// Takes bytes of the new user file; false when they cannot be written.
using ByteWriter = std::function<bool(const unsigned char*, std::size_t)>;

// The output of make, all or nothing, through the host's replacement (as zorbelin's bulletins):
// fill writes the file's size bytes through its argument into a new file, which takes
// userFile's name only when fill returns kToolOk and every byte is written and durable;
// otherwise the new file is removed and userFile stays as it was. Without force an existing
// userFile (a symbolic link too, even a dangling one) is refused (kToolFileExists). Returns
// fill's status, kToolFileExists, or kToolIoError after one line on err naming userFile and the
// reason.
int WriteUserFile(const std::string& userFile, bool force, uint64_t size,
                  const std::function<int(const ByteWriter&)>& fill, std::ostream& err);

}  // namespace zorbelin
