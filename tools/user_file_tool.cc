#include "tools/user_file_tool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "calendar/iso_date.h"
#include "dosutil/platform.h"
#include "stop/failure_words.h"
#include "tools/cp437_strings.h"
#include "tools/message_text.h"

namespace zorbelin {

namespace {

namespace fs = std::filesystem;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

int RecordsFromCsv(CsvReader& reader, const std::string& csvName, const RecordWriter& write,
                   unsigned long long& users, std::ostream& err) {
  users = 0;
  std::vector<std::string> fields;
  std::string error;
  std::size_t nameColumn = 0, dateColumn = 1;
  std::optional<std::size_t> recordColumn, noteColumn;
  bool first = true;
  const auto bad = [&](const std::string& why) {
    err << Escaped(csvName) << ':' << reader.line() << ": " << why << "; nothing written\n";
    return kToolBadInput;
  };
  for (;;) {
    const CsvReader::Result got = reader.Next(fields, error);
    if (got == CsvReader::Result::kEnd) return kToolOk;
    if (got == CsvReader::Result::kBadLine) return bad(error);
    if (got == CsvReader::Result::kReadError)
      return Cannot(err, "read", csvName,
                    reader.hostError() != kNoError ? ErrnoOfDosError(reader.hostError())
                                                   : reader.readErrno());

    if (fields.size() == 1 && fields[0].empty()) continue;  // an empty line
    if (first) {
      first = false;
      if (fields[0].rfind("\xEF\xBB\xBF", 0) == 0) fields[0].erase(0, 3);  // a byte-order mark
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
    // What list noted as no user of the bulletins: a partial record, a skipped board user.
    if (noteColumn && *noteColumn < fields.size() &&
        (fields[*noteColumn].rfind("partial", 0) == 0 ||
         fields[*noteColumn].rfind("skipped", 0) == 0))
      continue;

    // A name that list --csv wrote with an apostrophe, for the spreadsheets, is the name without.
    const std::string_view nameField = TextOfCsvField(fields[nameColumn]);
    // A control character (CR, LF, ^Z, Synchronet's ^A, ESC ...) would be acted on where a
    // board or a bulletin shows the name, or end a line of it: never stored.
    const auto control = static_cast<std::size_t>(std::find_if(nameField.begin(), nameField.end(),
                                                               [](char c) {
                                                                 const auto u =
                                                                     static_cast<unsigned char>(c);
                                                                 return u < 0x20 || u == 0x7F;
                                                               }) -
                                                  nameField.begin());
    if (control < nameField.size())
      return bad("the name " + Quoted(nameField) + " has a control character (at byte " +
                 std::to_string(control + 1) + ")");
    std::string name;
    std::size_t at = 0;
    if (!Cp437FromUtf8(nameField, name, at))
      return bad("the name " + Quoted(nameField) +
                 " has a character that code page 437 lacks (at byte " + std::to_string(at + 1) +
                 ")");
    if (name.size() > 255) return bad("a name of more than 255 characters");
    DayNumber birth = BadDate;
    // Blanks around a date are a spreadsheet's; a name is taken exactly as it stands.
    std::string_view date = fields[dateColumn];
    date.remove_prefix(std::min(date.find_first_not_of(' '), date.size()));
    date.remove_suffix(date.size() - (date.find_last_not_of(' ') + 1));
    if (!date.empty()) {
      birth = IsoDateToDayNumber(date);
      if (birth == BadDate)
        return bad(Quoted(fields[dateColumn]) +
                   " is no date from 1600-01-01 to 3999-12-31 in the form YYYY-MM-DD");
    }
    UserRecord r;
    SetUserFields(r, reinterpret_cast<const unsigned char*>(name.data()), name.size(), birth);
    if (!write(r, nameField, date)) return kToolIoError;
    ++users;
  }
}

int MakeUsers(Platform& host, const std::string& csvFile, const std::string& userFile, bool force,
              std::ostream& err) {
  // "-" is standard input, as for other tools.
  const bool standardInput = csvFile == "-";
  const std::string csvName = standardInput ? "standard input" : csvFile;
  FileHandle handle = kNoFile;
  if (DosError e = standardInput ? host.OpenStandardInput(handle)
                                 : host.OpenReadStream(csvFile.c_str(), handle))
    return CannotUse(host, err, FileStep::kOpen, csvName, e);
  const std::unique_ptr<FileHandle, std::function<void(FileHandle*)>> closer(
      &handle, [&host](FileHandle* h) { (void)host.Close(*h); });
  // Every line is checked before a byte of the user file is written, since the host may have
  // to write it in place (a file with other names, say). A CSV that cannot be read twice (a
  // pipe, a device) is copied aside as it is checked, so that memory stays the same whatever
  // its size, and read again from the copy. Should the name change kind after the open, a pipe
  // read twice ends the second reading early, which is found below.
  uint16_t attributes = 0;
  const bool file = !standardInput && host.QueryFileAttributes(csvFile.c_str(), attributes) &&
                    (attributes & (kAttrDevice | kAttrDirectory)) == 0;
  File copy(nullptr, &std::fclose);
  if (!file) {
    errno = 0;
    copy.reset(std::tmpfile());
    if (!copy) return Cannot(err, "read", csvName, errno);
  }
  unsigned long long users = 0;
  {
    CsvReader check(host, handle, copy.get());
    const int checked = RecordsFromCsv(
        check, csvName, [](const UserRecord&, std::string_view, std::string_view) { return true; },
        users, err);
    if (checked != kToolOk) return checked;
    if (copy && std::fflush(copy.get()) != 0) return Cannot(err, "read", csvName, errno);
  }
  if (copy) std::rewind(copy.get());
  CsvReader reader = copy ? CsvReader(copy.get()) : CsvReader(host, handle);
  const unsigned long long checkedUsers = users;
  const int status = WriteUserFile(
      userFile, force, (checkedUsers + 1) * kUserRecordSize,
      [&](const ByteWriter& writeBytes) {
        const UserRecord record0;
        if (!writeBytes(record0.bytes, kUserRecordSize)) return kToolIoError;
        const int made = RecordsFromCsv(
            reader, csvName,
            [&](const UserRecord& r, std::string_view, std::string_view) {
              return writeBytes(r.bytes, kUserRecordSize);
            },
            users, err);
        if (made == kToolOk && users != checkedUsers) {
          err << "zorbelin-users: " << Escaped(csvName) << " changed while it was read\n";
          return kToolIoError;
        }
        return made;
      },
      err);
  if (status == kToolOk)
    err << "zorbelin-users: wrote " << Escaped(userFile) << ": " << users
        << (users == 1 ? " user\n" : " users\n");
  return status;
}

int WriteUserFile(const std::string& userFile, bool force, uint64_t size,
                  const std::function<int(const ByteWriter&)>& fill, std::ostream& err) {
  std::error_code ec;
  // A symbolic link counts as an existing file even when it leads nowhere.
  if (!force && fs::exists(fs::symlink_status(userFile, ec))) {
    err << "zorbelin-users: " << Escaped(userFile) << " exists; give --force to replace it\n";
    return kToolFileExists;
  }

  // Through the host's replacement, as zorbelin's bulletins: the new file takes the name only
  // once complete and durable, with the old one's owner, group, mode and ACLs, and a symbolic
  // link's target is replaced under the same rules.
  Platform& platform = HostFilePlatform();
  ReplacementRole& host = platform;
  // The user file is written through the same host code as zorbelin's bulletins, which
  // reports DOS codes: in zorbelin's words.
  const auto failed = [&](const char* what, DosError code) {
    err << "zorbelin-users: cannot " << what << ' ' << Escaped(userFile) << ": "
        << FailureReason(platform, code, userFile.c_str(), nullptr).View() << '\n';
    return kToolIoError;
  };
  FileHandle handle = kNoFile;
  if (DosError e = host.CreateReplacement(userFile.c_str(), handle)) return failed("write", e);
  if (DosError e = host.Reserve(handle, size)) {
    (void)host.Close(handle);
    return failed("write", e);
  }
  std::vector<unsigned char> buffer;
  buffer.reserve(64 * 1024);
  DosError writeError = kNoError;
  const auto flush = [&] {
    if (writeError == kNoError && !buffer.empty())
      writeError = host.Write(handle, buffer.data(), buffer.size());
    buffer.clear();
    return writeError == kNoError;
  };
  const ByteWriter write = [&](const unsigned char* bytes, std::size_t count) {
    if (buffer.size() + count > buffer.capacity() && !flush()) return false;
    buffer.insert(buffer.end(), bytes, bytes + count);
    return true;
  };
  int status = fill(write);
  if (status == kToolOk) flush();
  if (writeError != kNoError) status = failed("write", writeError);
  if (status != kToolOk) {
    (void)host.Close(handle);  // the new file is removed; the old one stays
    return status;
  }
  CommitStep step = CommitStep::kClose;
  if (DosError e = host.Commit(handle, step))
    return failed(step == CommitStep::kName            ? "put in place"
                  : step == CommitStep::kSyncDirectory ? "make durable the name of"
                                                       : "write",
                  e);
  return kToolOk;
}

}  // namespace zorbelin
