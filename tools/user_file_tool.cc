#include "tools/user_file_tool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <optional>
#include <vector>

#include "bulletin/user_record.h"
#include "calendar/date_picture.h"
#include "dosutil/platform.h"
#include "tools/cp437.h"
#include "tools/csv.h"

namespace zorbelin {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTool = "zorbelin-users: ";

std::optional<std::string> ReadWholeFile(const std::string& path, std::ostream& err) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    err << kTool << "cannot open " << path << ": " << std::strerror(errno) << '\n';
    return std::nullopt;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    err << kTool << "cannot read " << path << ": " << std::strerror(errno) << '\n';
    return std::nullopt;
  }
  return bytes;
}

std::string DateText(DayNumber dn) {
  if (dn < kFirstValidDay || dn > kLastValidDay) return "";
  return std::string(DayNumberToText("yyyy-mm-dd", dn).View());
}

// A strict YYYY-MM-DD from 1600-01-01 to 3999-12-31.
std::optional<DayNumber> ParseDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  const auto num = [&](std::size_t at, std::size_t n) {
    return static_cast<int16_t>(std::stoi(text.substr(at, n)));
  };
  const int16_t year = num(0, 4);
  if (year < kFirstValidYear) return std::nullopt;  // no two-digit-year widening here
  const DayNumber dn = DMYtoDayNumber(num(8, 2), num(5, 2), year);
  if (dn == BadDate) return std::nullopt;
  return dn;
}

// What the terminal is shown: control characters would act on it, so they become '?'.
std::string ForTerminal(const std::string& cp437) {
  std::string safe = cp437;
  for (char& c : safe)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return Utf8FromCp437(safe);
}

struct Row {
  std::string record, name, date, note;
};

// What a DOS code from the platform means, for a message.
const char* DosErrorText(DosError code) {
  switch (code) {
    case kFileNotFound:
      return "file not found";
    case kPathNotFound:
      return "path not found";
    case kTooManyOpenFiles:
      return "too many open files";
    case kAccessDenied:
      return "access denied";
    case kDiskFull:
      return "disk full";
    case kWriteProtected:
      return "write-protected";
    case kDriveNotReady:
      return "not ready";
    default:
      return "input/output error";
  }
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

int ListUsers(const std::string& userFile, bool csv, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> bytes = ReadWholeFile(userFile, err);
  if (!bytes) return kToolIoError;
  const std::size_t records = bytes->size() / kUserRecordSize;
  const std::size_t partial = bytes->size() % kUserRecordSize;

  std::vector<Row> rows;
  for (std::size_t k = 0; k < records; ++k) {
    Row row{std::to_string(k), "", "", ""};
    if (k == 0) {
      row.note = "record 0 is no user: skipped";
      rows.push_back(row);
      continue;
    }
    UserRecord r;
    std::memcpy(r.bytes, bytes->data() + k * kUserRecordSize, kUserRecordSize);
    row.name = std::string(UserName(r).View());
    const DayNumber birth = BirthDate(r);
    row.date = DateText(birth);
    std::vector<std::string> notes;
    if (r.bytes[kNameLengthOffset] > kNameCapacity)
      notes.push_back("name length " + std::to_string(r.bytes[kNameLengthOffset]) +
                      " above 24: first 24 used");
    if (birth != BadDate && row.date.empty())
      notes.push_back("birth date " + std::to_string(birth) + " is no valid day: never listed");
    for (std::size_t i = 0; i < notes.size(); ++i) row.note += (i ? "; " : "") + notes[i];
    rows.push_back(row);
  }
  if (partial != 0)
    rows.push_back(
        {std::to_string(records), "", "",
         "partial record of " + std::to_string(partial) + " bytes: zorbelin stops with error 100"});

  if (csv) {
    out << "record,name,birthdate,note\n";
    for (const Row& row : rows)
      out << row.record << ',' << CsvField(Utf8FromCp437(row.name)) << ',' << row.date << ','
          << CsvField(row.note) << '\n';
  } else {
    out << "record  name                      birth date  note\n";
    for (const Row& row : rows) {
      const std::string shown = ForTerminal(row.name);
      out << std::setw(6) << row.record << "  " << shown
          << std::string(row.name.size() < 24 ? 24 - row.name.size() : 0, ' ') << "  " << std::left
          << std::setw(10) << row.date << std::right << (row.note.empty() ? "" : "  ") << row.note
          << '\n';
    }
  }
  out.flush();
  if (!out) {
    err << kTool << "cannot write the listing\n";
    return kToolIoError;
  }
  return kToolOk;
}

int MakeUsers(const std::string& csvFile, const std::string& userFile, bool force,
              std::ostream& err) {
  std::error_code ec;
  // A symbolic link counts as an existing file even when it leads nowhere.
  if (!force && fs::exists(fs::symlink_status(userFile, ec))) {
    err << kTool << userFile << " exists; give --force to replace it\n";
    return kToolFileExists;
  }
  const std::optional<std::string> text = ReadWholeFile(csvFile, err);
  if (!text) return kToolIoError;
  std::string_view view(*text);
  if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);  // a byte-order mark

  CsvReader reader(view);
  std::vector<std::string> fields;
  std::string error;
  std::size_t nameColumn = 0, dateColumn = 1;
  std::optional<std::size_t> recordColumn, noteColumn;
  bool first = true;
  std::string file(kUserRecordSize, '\0');  // record 0
  int users = 0;
  const auto bad = [&](const std::string& why) {
    err << csvFile << ':' << reader.line() << ": " << why << "; nothing written\n";
    return kToolBadInput;
  };
  while (reader.Next(fields, error)) {
    if (fields.size() == 1 && fields[0].empty()) continue;  // an empty line
    if (first) {
      first = false;
      std::vector<std::string> names;
      for (const std::string& f : fields) names.push_back(Lower(f));
      const auto column = [&](const char* n) -> std::optional<std::size_t> {
        const auto it = std::find(names.begin(), names.end(), n);
        if (it == names.end()) return std::nullopt;
        return static_cast<std::size_t>(it - names.begin());
      };
      if (column("name") && column("birthdate")) {
        nameColumn = *column("name");
        dateColumn = *column("birthdate");
        recordColumn = column("record");
        noteColumn = column("note");
        continue;
      }
    }
    if (fields.size() <= std::max(nameColumn, dateColumn)) return bad("expected name,birthdate");
    if (recordColumn && *recordColumn < fields.size() && fields[*recordColumn] == "0") continue;
    if (noteColumn && *noteColumn < fields.size() && fields[*noteColumn].rfind("partial", 0) == 0)
      continue;

    std::string name;
    std::size_t at = 0;
    if (!Cp437FromUtf8(fields[nameColumn], name, at))
      return bad("the name \"" + fields[nameColumn] +
                 "\" has a character that code page 437 lacks"
                 " (at byte " +
                 std::to_string(at + 1) + ")");
    if (name.size() > 255) return bad("a name of more than 255 characters");
    DayNumber birth = BadDate;
    // Blanks around a date are a spreadsheet's; a name is taken exactly as it stands.
    std::string& date = fields[dateColumn];
    date.erase(0, date.find_first_not_of(' '));
    date.erase(date.find_last_not_of(' ') + 1);
    if (!date.empty()) {
      const std::optional<DayNumber> dn = ParseDate(date);
      if (!dn)
        return bad("\"" + fields[dateColumn] +
                   "\" is no date from 1600-01-01 to 3999-12-31 in the form YYYY-MM-DD");
      birth = *dn;
    }
    UserRecord r;
    SetUserFields(r, reinterpret_cast<const unsigned char*>(name.data()), name.size(), birth);
    file.append(reinterpret_cast<const char*>(r.bytes), kUserRecordSize);
    ++users;
  }
  if (!error.empty()) return bad(error);

  // Through the platform's replacement, as zorbelin's bulletins: the new file takes the name
  // only once complete and durable, with the old one's owner, group, mode and ACLs, and a
  // symbolic link's target is replaced under the same rules.
  Platform& host = HostFilePlatform();
  FileHandle handle = kNoFile;
  const auto failed = [&](const char* what, DosError code) {
    err << kTool << "cannot " << what << ' ' << userFile << ": " << DosErrorText(code) << '\n';
    return kToolIoError;
  };
  if (DosError e = host.CreateReplacement(userFile.c_str(), handle)) return failed("create", e);
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  if (DosError e = host.Reserve(handle, file.size())) {
    (void)host.Close(handle);
    return failed("write", e);
  }
  if (DosError e = host.Write(handle, bytes, file.size())) {
    (void)host.Close(handle);
    return failed("write", e);
  }
  CommitStep step = CommitStep::kClose;
  if (DosError e = host.Commit(handle, step))
    return failed(step == CommitStep::kName ? "put in place" : "write", e);
  err << kTool << "wrote " << userFile << ": " << users << " users\n";
  return kToolOk;
}

}  // namespace zorbelin
