// zorbelin-users: shows and makes user databases (USERFILE.DAT) for trying Zorbelin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "boards/userfile/user_file_record.h"
#include "tools/csv.h"
#include "tools/tool_status.h"

namespace zorbelin {

class Platform;

// Takes one record made from a CSV row, with the row's name field as it stands and its date
// field without the blanks around it; false when the record cannot be written.
using RecordWriter =
    std::function<bool(const UserRecord&, std::string_view nameField, std::string_view dateField)>;

// Turns the rows of a CSV of name,birthdate into user records, one at a time, in order. An
// optional first line names the columns (list's CSV is accepted, its record 0 and partial
// record skipped); empty lines are skipped. A name field is read as CsvTextField wrote it
// (TextOfCsvField). Returns kToolOk; kToolBadInput after one line on err
// naming csvName and the line; kToolIoError after a line saying why the CSV cannot be read, or
// with no message when write returned false. users counts the records written.
int RecordsFromCsv(CsvReader& reader, const std::string& csvName, const RecordWriter& write,
                   unsigned long long& users, std::ostream& err);

// Writes a user database from a CSV of name,birthdate rows, read through host (a pipe too):
// an empty record 0, then one record per row. Every row is checked before anything is written,
// and nothing is written unless every row is good; an existing file (or a link, even a
// dangling one) is replaced only with force.
int MakeUsers(Platform& host, const std::string& csvFile, const std::string& userFile, bool force,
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
