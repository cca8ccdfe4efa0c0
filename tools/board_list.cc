#include "tools/board_list.h"

#include <cstdio>
#include <cstring>
#include <iomanip>
#include <string>
#include <vector>

#include "boards/board_reader.h"
#include "bulletin/command_line.h"
#include "dosutil/platform.h"
#include "tools/cp437.h"
#include "tools/csv.h"
#include "tools/message_text.h"
#include "tools/user_file_tool.h"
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
  Lister(std::ostream& out, bool csv, bool terminal) : out_(out), csv_(csv), terminal_(terminal) {}
  // For Synchronet: before the listing, and as the last CSV column.
  void DateOrderUsed(DateOrder order, DateOrderFrom from) override {
    order_ = OrderText(order);
    order_.append(": ").append(FromText(from));
    if (!csv_) out_ << "two-digit dates read " << order_ << '\n';
  }
  void Header() {
    if (headerDone_) return;
    headerDone_ = true;
    if (csv_)
      out_ << "user,name,birthdate,stored,note" << (order_.empty() ? "" : ",dateorder") << '\n';
    else
      out_ << "  user  name                      birth date  stored            note\n";
  }
  void Visit(const BoardUser& u) override {
    Header();
    ++users_;
    if (u.skip == SkipReason::kListed) ++listed_;
    if (u.skip == SkipReason::kDamaged) ++damaged_;
    const std::string stored(u.birthDateAsRead.View());
    if (csv_) {
      out_ << u.number << ',' << CsvField(ShownName(u.name.View(), terminal_)) << ','
           << DateText(u.birthDate) << ',' << CsvField(Utf8FromCp437(stored)) << ','
           << CsvField(SkipText(u.skip));
      if (!order_.empty()) out_ << ',' << CsvField(order_);
      out_ << '\n';
      return;
    }
    out_ << std::setw(6) << u.number << "  " << ShownName(u.name.View(), terminal_)
         << std::string(static_cast<std::size_t>(24 - u.name.Length()), ' ') << "  " << std::left
         << std::setw(10) << DateText(u.birthDate) << "  " << std::setw(16) << Utf8FromCp437(stored)
         << std::right << "  " << SkipText(u.skip) << '\n';
  }
  void Summary() {
    Header();
    if (csv_) return;
    out_ << users_ << " users: " << listed_ << " tested for birthdays, " << users_ - listed_
         << " skipped";
    if (damaged_ > 0) out_ << " (" << damaged_ << " damaged)";
    out_ << '\n';
  }

 private:
  std::ostream& out_;
  bool csv_;
  bool terminal_;
  std::string order_;
  bool headerDone_ = false;
  uint32_t users_ = 0, listed_ = 0, damaged_ = 0;
};

}  // namespace

bool NamesBoardSource(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--users", 7) == 0) return true;
  }
  return false;
}

int ListBoardUsers(int argc, const char* const* argv, bool terminal, std::ostream& out,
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
  const CommandLine line = ParseCommandLine(static_cast<int>(args.size()), args.data());
  if (line.action != CommandLine::Action::kRun || !line.SourceGiven()) {
    err << "zorbelin-users: " << (line.error[0] != '\0' ? line.error : "wrong command line")
        << "\nusage: zorbelin-users list [--csv] --users FORMAT:PATH [--real-names] "
           "[--date-order mdy|dmy|ymd]\n";
    return kToolUsage;
  }
  if (line.source.format == BoardFormat::kUserFile) {
    out.flush();
    return ListUsers(line.source.path, csv, terminal, stdout, err);
  }
  Lister lister(out, csv, terminal);
  const Stop s = ReadBoardUsers(HostPlatform(), line.source, lister);
  if (s) {
    char where[16];
    std::snprintf(where, sizeof where, "%04X:%04X", s.site.segment, s.site.offset);
    err << "zorbelin-users: cannot read " << Escaped(line.source.path) << ": error " << s.code
        << " at " << where << "\n";
    return kToolIoError;
  }
  lister.Summary();
  out.flush();
  if (!out) {
    err << "zorbelin-users: cannot write standard output\n";
    return kToolIoError;
  }
  return kToolOk;
}

}  // namespace zorbelin
