// zorbelin-users make's reading of a CSV, on arbitrary bytes. Every row that make accepts lists
// back to the same name (its first 24 characters) and date; the listing of all of them makes
// the same records again; a refusal is one line that quotes nothing raw; and the reader of
// files, which reads in blocks, finds the same records as the reader of a whole text.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tools/cp437_strings.h"
#include "tools/csv.h"
#include "tools/user_file_tool.h"
#include "tools/user_listing.h"

namespace {

using namespace zorbelin;

// A day of a leap year, where every birth date of the calendar is listed without a note.
constexpr DayNumber kListingDay = DMYtoDayNumber(1, 6, 2024);

struct Made {
  std::string name;
  DayNumber birthDate;
  bool operator==(const Made&) const = default;
};

int Make(std::string_view csv, std::vector<Made>& made, std::string& listing, std::string& err) {
  CsvReader reader(csv);
  std::ostringstream messages;
  unsigned long long users = 0;
  UserListing all([&](std::string_view s) { return listing.append(s), true; }, true,
                  Terminal::kNone, kListingDay);
  if (!all.Header()) std::abort();
  const int status = RecordsFromCsv(
      reader, "f.csv",
      [&](const UserRecord& r, std::string_view nameField, std::string_view dateField) {
        const std::string name(UserName(r).View());
        made.push_back({name, BirthDate(r)});
        std::string line;
        UserListing one([&](std::string_view s) { return line.append(s), true; }, true,
                        Terminal::kNone, kListingDay);
        if (!one.User(std::to_string(made.size()), name, BirthDate(r), "") ||
            !all.User(std::to_string(made.size()), name, BirthDate(r), ""))
          std::abort();
        // The line read back: record, name, date, no note, the listed day.
        CsvReader back(line);
        std::vector<std::string> fields;
        std::string error;
        if (back.Next(fields, error) != CsvReader::Result::kRecord || fields.size() != 5)
          std::abort();
        std::string cp437;
        std::size_t at = 0;
        if (!Cp437FromUtf8(nameField, cp437, at)) std::abort();
        if (TextOfCsvField(fields[1]) != Utf8FromCp437(cp437.substr(0, 24))) std::abort();
        if (fields[2] != dateField || !fields[3].empty()) std::abort();
        return true;
      },
      users, messages);
  err = messages.str();
  if (users != made.size()) std::abort();
  return status;
}

std::vector<std::vector<std::string>> Records(CsvReader& reader) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> fields;
  std::string error;
  CsvReader::Result r;
  while ((r = reader.Next(fields, error)) == CsvReader::Result::kRecord) records.push_back(fields);
  records.push_back({std::to_string(static_cast<int>(r)), error});
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string csv(reinterpret_cast<const char*>(data), size);
  std::vector<Made> made;
  std::string listing, err;
  const int status = Make(csv, made, listing, err);
  if (status == kToolOk) {
    if (!err.empty()) std::abort();
    std::vector<Made> again;
    std::string listing2, err2;
    if (Make(listing, again, listing2, err2) != kToolOk || again != made || listing2 != listing)
      std::abort();
  } else {
    if (status != kToolBadInput) std::abort();
    if (err.empty() || err.find('\n') != err.size() - 1) std::abort();
    for (std::size_t i = 0; i + 1 < err.size(); ++i)
      if (static_cast<unsigned char>(err[i]) < 0x20 || err[i] == 0x7F) std::abort();
  }

  if (size > 0) {
    std::string copy = csv;
    std::FILE* f = fmemopen(copy.data(), copy.size(), "rb");
    if (f == nullptr) std::abort();
    CsvReader fromFile(f);
    CsvReader fromText(csv);
    if (Records(fromFile) != Records(fromText)) std::abort();
    std::fclose(f);
  }
  return 0;
}
