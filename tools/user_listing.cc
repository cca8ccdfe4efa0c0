/*
 * Reads a user file record by record and writes one line for each, as aligned text or CSV.
 * ListUsers wraps the output stream in a UserListing and hands it to ListUserFile, which cuts the
 * blocks it reads into records and passes each to User or Line. User adds dates and notes, worked
 * out by running the birthday code over windows computed beforehand, and Line does the layout. A
 * failed write travels back as false and becomes a message in ListUserFile or, at the last flush,
 * in ListUsers.
 */
#include "tools/user_listing.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "boards/userfile/user_file_record.h"
#include "bulletin/birthday_windows.h"
#include "calendar/date_picture.h"
#include "calendar/today.h"
#include "dosutil/console_bytes.h"
#include "dosutil/platform.h"
#include "tools/cp437_strings.h"
#include "tools/csv.h"
#include "tools/message_text.h"
#include "tools/tool_status.h"

namespace zorbelin {

namespace {

constexpr const char* kMonthNames[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};

// The windows of a run on today.
std::unique_ptr<RunWindows> WindowsOn(DayNumber today) {
  auto windows = std::make_unique<RunWindows>();
  ComputeWindows(*windows, today);
  return windows;
}

// The windows of a run on 1 June of a leap year and of a common year: all the birthday code
// needs to say where a birth date lands in either kind of year.
const RunWindows& WindowsOf(int16_t year) {
  // Both are computed on the first call and kept for the life of the process, so that a file with
  // many odd dates does not rebuild them for each. A year other than 2024 gets the common-year
  // windows.
  static const std::unique_ptr<RunWindows> leap = WindowsOn(DMYtoDayNumber(1, 6, 2024)),
                                           common = WindowsOn(DMYtoDayNumber(1, 6, 2023));
  return year == 2024 ? *leap : *common;
}

// "1 January", or empty when zorbelin's birthday is no date in that kind of year.
std::string ListedDay(int16_t year, DayNumber birthDate) {
  const DayNumber birthday = BirthdayThisYear(WindowsOf(year), birthDate);
  if (birthday == BadDate) return "";
  const DMY d = DayNumberToDMY(birthday);
  // The year is left out so that BirthDateNote can compare the leap and common results as text.
  return std::to_string(d.day) + " " + kMonthNames[d.month - 1];
}

}  // namespace

DayNumber ListingDay(ClockRole& host, DayNumber given) {
  return given != BadDate ? given : DayOfSystemDate(host.GetSystemDate());
}

// The header only declares RunWindows. The shared_ptr takes its deleter here, where the type is
// complete, and copies of a ListingYear share the one const set of windows.
ListingYear::ListingYear(DayNumber today) : windows(WindowsOn(today)) {}

std::string ListingYear::ListedOn(DayNumber birthDate) const {
  if (birthDate == BadDate) return "";
  return DateText(BirthdayThisYear(*windows, birthDate));
}

std::string ListingYear::NotListedNote(DayNumber birthDate) const {
  // Dates outside the calendar are left to BirthDateNote, so a user gets at most one of the two
  // notes. A birth date of 29 February 2000 in a listing for 2023 passes both range tests, has no
  // birthday that year, and gets the note below.
  if (birthDate < kFirstValidDay || birthDate > kLastValidDay ||
      BirthdayThisYear(*windows, birthDate) != BadDate)
    return "";
  return "not listed in " + std::string(windows->YearText.View()) + ": no 29 February that year";
}

std::string ShownName(std::string_view cp437, Terminal terminal) {
  std::string name = Utf8FromCp437(cp437);
  // The marks are put into the string's own bytes, and the returned length is what remains of it.
  name.resize(
      ShowControlsAsMarks(reinterpret_cast<unsigned char*>(name.data()), name.size(), terminal));
  return name;
}

std::string DateText(DayNumber birthDate) {
  if (birthDate < kFirstValidDay || birthDate > kLastValidDay) return "";
  return std::string(DayNumberToText("yyyy-mm-dd", birthDate).View());
}

std::string BirthDateNote(DayNumber birthDate) {
  if (birthDate == BadDate || (birthDate >= kFirstValidDay && birthDate <= kLastValidDay))
    return "";
  const std::string leap = ListedDay(2024, birthDate), common = ListedDay(2023, birthDate);
  std::string note = "birth date " + std::to_string(birthDate) + " is no valid day: zorbelin ";
  // This test must come first: two empty strings are also equal, and the next line would then name
  // no day.
  if (leap.empty() && common.empty()) return note + "never lists it";
  if (leap == common) return note + "lists it on " + leap;
  if (common.empty()) return note + "lists it on " + leap + ", in leap years only";
  if (leap.empty()) return note + "lists it on " + common + ", in common years only";
  return note + "lists it on " + leap + " in leap years and on " + common + " in others";
}

bool UserListing::Header() {
  return out(csv ? "record,name,birthdate,note,listed\n"
                 : "record  name                      birth date  listed on   note\n");
}

bool UserListing::Line(std::string_view record, std::string_view cp437Name, std::string_view date,
                       std::string_view listed, std::string_view note) {
  const std::string name = ShownName(cp437Name, terminal);
  std::string line;
  if (csv) {
    // Only name and note go through CsvTextField. The record, date and listed texts are written
    // raw, so a caller must pass them without commas, quotes or line ends.
    line.append(record).append(",").append(CsvTextField(name)).append(",").append(date);
    line.append(",").append(CsvTextField(note)).append(",").append(listed);
  } else {
    // A text wider than its column gets no padding and is not cut; it pushes the rest of the line
    // to the right.
    const auto pad = [&](std::size_t used, std::size_t width) {
      if (used < width) line.append(width - used, ' ');
    };
    pad(record.size(), 6);
    line.append(record).append("  ").append(name);
    // Counting the UTF-8 bytes of name would pad too little: é is one byte in code page 437 but
    // two in UTF-8.
    pad(cp437Name.size(), 24);  // one character per byte of code page 437
    line.append("  ").append(date);
    pad(date.size(), 10);
    line.append("  ").append(listed);
    pad(listed.size(), 10);
    if (!note.empty()) line.append("  ").append(note);
  }
  line += '\n';
  return out(line);
}

bool UserListing::User(std::string_view record, std::string_view cp437Name, DayNumber birthDate,
                       std::string notes) {
  // The source's own notes stay in front, and "; " is added only when something already stands
  // before it.
  for (const std::string& note : {BirthDateNote(birthDate), year.NotListedNote(birthDate)})
    if (!note.empty()) notes += (notes.empty() ? "" : "; ") + note;
  return Line(record, cp437Name, DateText(birthDate), year.ListedOn(birthDate), notes);
}

int ListUserFile(FileRole& host, const std::string& userFile, UserListing& listing,
                 std::ostream& err) {
  // Reads errno at the moment it is called, so it must follow the failed write directly, before
  // another call can change errno.
  const auto cannotWrite = [&] { return Cannot(err, "write", "standard output", errno); };
  FileHandle handle = kNoFile;
  if (DosError e = host.OpenReadStream(userFile.c_str(), handle))
    return CannotUse(host, err, FileStep::kOpen, userFile, e);
  // Set up only after a successful open; it closes the handle on each return below, the error
  // paths included.
  const std::unique_ptr<FileHandle, std::function<void(FileHandle*)>> closer(
      &handle, [&host](FileHandle* h) { (void)host.Close(*h); });
  if (!listing.Header()) return cannotWrite();
  // Read in blocks of whole records; a record is taken whole, as far as the file holds it.
  std::vector<unsigned char> block(kUserRecordSize * 256);
  // held counts the bytes in block, used those already copied out of it, and offset is where the
  // next read starts.
  std::size_t held = 0, used = 0;
  uint64_t offset = 0;
  UserRecord r;
  for (unsigned long long k = 0;; ++k) {
    std::size_t got = 0;
    // A read may end inside a record. If it stops 10 bytes in, those 10 are copied first and the
    // next block supplies the rest. got falls short of kUserRecordSize only when a read brings
    // nothing more.
    while (got < kUserRecordSize) {
      if (used == held) {
        used = held = 0;
        if (DosError e = host.ReadAt(handle, offset, block.data(), block.size(), held))
          return CannotUse(host, err, FileStep::kRead, userFile, e);
        offset += held;
        if (held == 0) break;
      }
      const std::size_t take = std::min(kUserRecordSize - got, held - used);
      std::memcpy(r.bytes + got, block.data() + used, take);
      got += take;
      used += take;
    }
    // The input ended exactly between two records, or was empty, in which case only the header has
    // been written.
    if (got == 0) break;
    const std::string record = std::to_string(k);
    bool written;
    // Past got, r still holds bytes of the record before, so a partial record is not decoded, only
    // its length reported.
    if (got < kUserRecordSize) {
      written = listing.Line(
          record, "", "", "",
          "partial record of " + std::to_string(got) + " bytes: zorbelin stops with error 100");
    } else if (k == 0) {
      written = listing.Line(record, "", "", "", "record 0 is no user: skipped");
    } else {
      std::string notes;
      if (r.bytes[kNameLengthOffset] > kNameCapacity)
        notes = "name length " + std::to_string(r.bytes[kNameLengthOffset]) +
                " above 24: first 24 used";
      written = listing.User(record, UserName(r).View(), BirthDate(r), notes);
    }
    if (!written) return cannotWrite();
    if (got < kUserRecordSize) break;
  }
  return kToolOk;
}

int ListUsers(FileRole& host, const std::string& userFile, bool csv, Terminal terminal,
              DayNumber today, std::ostream& out, std::ostream& err) {
  UserListing listing(
      [&out](std::string_view text) {
        return static_cast<bool>(out.write(text.data(), static_cast<std::streamsize>(text.size())));
      },
      csv, terminal, today);
  const int status = ListUserFile(host, userFile, listing, err);
  if (status != kToolOk) return status;
  // Lines still buffered may fail only at this flush, so success is not returned before it. errno
  // is cleared first because a stream need not set it; Cannot then says "failed" instead of naming
  // an older error.
  errno = 0;
  if (!out.flush()) return Cannot(err, "write", "standard output", errno);
  return kToolOk;
}

}  // namespace zorbelin
