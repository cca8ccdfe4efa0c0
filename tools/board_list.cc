#include "tools/board_list.h"

#include <cstdio>
#include <cstring>
#include <iomanip>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "boards/board_find.h"
#include "boards/board_formats.h"
#include "boards/board_reader.h"
#include "bulletin/command_line.h"
#include "calendar/today.h"
#include "dosutil/dos_queries.h"
#include "dosutil/platform.h"
#include "tools/csv.h"
#include "tools/message_text.h"
#include "tools/tool_status.h"
#include "tools/user_listing.h"

namespace zorbelin {

namespace {

const char* SkipText(SkipReason r) {
  switch (r) {
    case SkipReason::kListed:
      return "";
    case SkipReason::kNoBirthDate:
      return "skipped: no birth date";
    case SkipReason::kBirthDateIsSignupDay:
      return "skipped: birth date is the signup day (the board's default)";
    case SkipReason::kLockedOut:
      return "skipped: locked out";
    case SkipReason::kDeleted:
      return "skipped: deleted";
    case SkipReason::kInactive:
      return "skipped: inactive";
    case SkipReason::kGuest:
      return "skipped: guest account";
    case SkipReason::kNetworkNode:
      return "skipped: network node";
    case SkipReason::kDamaged:
      return "skipped: damaged record";
  }
  return "";
}

// The name column shows the name as the bulletins carry it.
constexpr const char* kNameMadePlainNote =
    "name held the board's display codes: shown as its letters";

const char* OrderText(DateOrder o) {
  switch (o) {
    case DateOrder::kDayFirst:
      return "day first (DD/MM/YY)";
    case DateOrder::kYearFirst:
      return "year first (YY/MM/DD)";
    case DateOrder::kMonthFirst:
    case DateOrder::kFromBoard:
      break;
  }
  return "month first (MM/DD/YY)";
}

const char* FromText(DateOrderFrom f) {
  switch (f) {
    case DateOrderFrom::kOption:
      return "given by --date-order";
    case DateOrderFrom::kBoardSetting:
      return "the board's date_fmt in ctrl/main.ini";
    case DateOrderFrom::kBoardEuroFlag:
      return "the board's European-date setting in ctrl/main.ini";
    case DateOrderFrom::kBoardDefault:
      return "ctrl/main.ini sets none: the board's default";
    case DateOrderFrom::kNoBoardSettings:
      break;
  }
  return "ctrl/main.ini not found: the board's default";
}

class Lister final : public BoardUserVisitor {
 public:
  Lister(std::ostream& stream, bool asCsv, Terminal shownOn, DayNumber today)
      : out(stream), csv(asCsv), terminal(shownOn), year(today) {}
  // For Synchronet: before the listing, and as the last CSV column.
  void DateOrderUsed(DateOrder dateOrder, DateOrderFrom from) override {
    order = OrderText(dateOrder);
    order.append(": ").append(FromText(from));
    if (!csv) out << "two-digit dates read " << order << '\n';
  }
  void Header() {
    if (headerDone) return;
    headerDone = true;
    if (csv)
      out << "user,name,birthdate,stored,note,listed" << (order.empty() ? "" : ",dateorder")
          << '\n';
    else
      out << "  user  name                      birth date  stored            listed on   note\n";
  }
  void Visit(const BoardUser& u) override {
    Header();
    ++users;
    if (u.skip == SkipReason::kListed) ++listed;
    if (u.skip == SkipReason::kDamaged) ++damaged;
    const std::string stored(u.birthDateAsRead.View());
    // A skipped user's birthday is never tested: no day is listed.
    const bool tested = u.skip == SkipReason::kListed;
    const std::string listedOn = tested ? year.ListedOn(u.birthDate) : "";
    std::string note = SkipText(u.skip);
    if (tested) note = year.NotListedNote(u.birthDate);
    // A skipped user's note starts with its reason, which make honours: the user stays out of
    // a USERFILE.DAT made from the CSV, as out of the board's bulletins.
    if (u.nameMadePlain)
      note = tested ? std::string(kNameMadePlainNote) + (note.empty() ? "" : "; ") + note
                    : note + "; " + kNameMadePlainNote;
    if (csv) {
      out << u.number << ',' << CsvTextField(ShownName(u.name.View(), terminal)) << ','
          << DateText(u.birthDate) << ',' << CsvTextField(ShownName(stored, terminal)) << ','
          << CsvTextField(note) << ',' << listedOn;
      if (!order.empty()) out << ',' << CsvTextField(order);
      out << '\n';
      return;
    }
    out << std::setw(6) << u.number << "  " << ShownName(u.name.View(), terminal)
        << std::string(static_cast<std::size_t>(24 - u.name.Length()), ' ') << "  " << std::left
        << std::setw(10) << DateText(u.birthDate) << "  " << std::setw(16)
        << ShownName(stored, terminal) << "  " << std::setw(10) << listedOn << std::right << "  "
        << note << '\n';
  }
  void Summary() {
    Header();
    if (csv) return;
    out << users << " users: " << listed << " tested for birthdays, " << users - listed
        << " skipped";
    if (damaged > 0) out << " (" << damaged << " damaged)";
    out << '\n';
  }

 private:
  std::ostream& out;
  bool csv;
  Terminal terminal;
  ListingYear year;
  std::string order;
  bool headerDone = false;
  uint32_t users = 0, listed = 0, damaged = 0;
};

}  // namespace

bool NamesBoardSource(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    // Only the first 7 characters are compared, so --users=X matches as well as --users alone.
    if (std::strncmp(argv[i], "--users", 7) == 0 || std::strncmp(argv[i], "--board", 7) == 0)
      return true;
  }
  return false;
}

int ListBoardUsers(int argc, const char* const* argv, Platform& host, std::ostream& out,
                   std::ostream& err) {
  // zorbelin's own options, less "list" and --csv.
  std::vector<const char*> args = {"zorbelin"};
  bool csv = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--csv") == 0)
      csv = true;
    else
      args.push_back(argv[i]);
  }
  CommandLine line = ParseCommandLine(static_cast<int>(args.size()), args.data());
  if (line.action == CommandLine::Action::kRun && line.dryRun)
    std::snprintf(line.error, sizeof line.error, "--dry-run belongs to zorbelin, not to list");
  if (line.action != CommandLine::Action::kRun || line.dryRun ||
      !(line.SourceGiven() || line.BoardGiven())) {
    err << "zorbelin-users: " << (line.error[0] != '\0' ? line.error : "wrong command line")
        << "\nTry 'zorbelin-users --help'.\n";
    return kToolUsage;
  }
  const DayNumber today = ListingDay(host, line.DateGiven() ? DayOfSystemDate(line.date) : BadDate);
  const Terminal terminal = host.StandardOutputTerminal();
  if (line.BoardGiven()) {
    // As zorbelin finds it, the one line on standard error, so that the listing stays as
    // --users gives it.
    static BoardFinding found;
    const Stop s = FindBoard(host, line.source, found);
    // As zorbelin says it. The words may quote the board's configuration, as any text from
    // outside.
    if (s && (s.code == kNoBoardFound || s.site == site::kBoardNoDirectory)) {
      err << "zorbelin-users: " << EscapedPath(found.why.View()) << ".\n";
      return kToolIoError;
    }
    if (s && found.outsideBoard)
      return CannotStep(err, s.step, s.file,
                        EscapedPath(found.why.View()) + kRunAsBoardUser + " (access denied)");
    if (s) return CannotStop(host, err, s, nullptr);
    err << found.board.View() << " board: " << EscapedPath(found.shown) << " ("
        << found.setting.View() << ")\n";
  }
  // USERFILE.DAT's reader hands on records: listed record by record, record 0 and all.
  if (RowOf(line.source.format).readRecords != nullptr)
    return ListUsers(host, line.source.path, csv, terminal, today, out, err);
  line.source.runYear = DayNumberToDMY(today).year;
  Lister lister(out, csv, terminal, today);
  // A database that is not there (a directory counts as none) is zorbelin's failure to open
  // it, with the same code.
  const char* path = line.source.path;
  if (!FileExists(host, path))
    return CannotStop(host, err,
                      Checked(MissingFileError(host, path), RowOf(line.source.format).open,
                              FileStep::kOpen, path),
                      nullptr);
  // The configuration's path kept with the source, for a stop to name it.
  NameConfigBeside(line.source);
  const Stop s = ReadBoardUsers(host, line.source, lister);
  if (s) return CannotStop(host, err, s, RowOf(line.source.format).formatName);
  lister.Summary();
  out.flush();
  if (!out) {
    err << "zorbelin-users: cannot write standard output\n";
    return kToolIoError;
  }
  return kToolOk;
}

}  // namespace zorbelin
