/*
 * Turns the program's arguments into a CommandLine and a BoardSource, and builds the usage text.
 * Arguments are read left to right in one pass, and an option's field is set once its value has
 * passed the checks, so the field also records that the option was given. The first bad argument
 * goes through Refuse, which sets the action and the error text and ends the reading. Help and
 * version end it too, leaving in place what earlier options set.
 */
#include "bulletin/command_line.h"

#include <cstdio>
#include <cstring>

#include "boards/board_formats.h"
#include "calendar/iso_date.h"
#include "dosutil/help_switch.h"

namespace zorbelin {

namespace {

struct NamedOrder {
  const char* name;
  DateOrder order;
};
// DateOrder::kFromBoard has no name here, so it can stand for "not given" when --date-order is
// checked for a repeat.
constexpr NamedOrder kOrders[] = {
    {"mdy", DateOrder::kMonthFirst}, {"dmy", DateOrder::kDayFirst}, {"ymd", DateOrder::kYearFirst}};

// Returns nothing, so that ParseCommandLine can leave with "return Refuse(...)" in one statement.
// At most 100 bytes of the user's own text are quoted, and snprintf cuts the whole to the size of
// c.error.
void Refuse(CommandLine& c, const char* why, const char* what) {
  c.action = CommandLine::Action::kUsageError;
  std::snprintf(c.error, sizeof c.error, "%s%.100s", why, what);
}

// Splits at the first colon, so a path may hold colons itself: "FORMAT:C:/bbs/users" gives the
// path "C:/bbs/users". An empty path is refused, and so is one that leaves no room for its
// terminator. The source is written only after every check has passed, so a refused value leaves
// it as it was.
bool ParseSource(const char* value, BoardSource& source) {
  const char* colon = std::strchr(value, ':');
  if (colon == nullptr || colon[1] == '\0') return false;
  const BoardFormatRow* row = RowNamed(value, static_cast<std::size_t>(colon - value));
  const char* path = colon + 1;
  if (row == nullptr || std::strlen(path) >= sizeof source.path) return false;
  source.format = row->format;
  std::strcpy(source.path, path);
  return true;
}

// Appends words to text at at as the lines below an option's first: each begun at the column
// of the options' words, broken between words so that none is longer than the longest option
// line (81 columns); returns where the text ended.
std::size_t WrapAsOptionText(const char* words, char* text, std::size_t size, std::size_t at) {
  // Must equal the run of blanks that begins the format lines in UsageText, or the two lists no
  // longer line up.
  constexpr std::size_t kIndent = 23;
  constexpr std::size_t kWidth = 81;
  std::size_t column = 0;
  // The test keeps room for a line break, a full indent and the two closing bytes before a word is
  // begun.
  for (const char* w = words; *w != '\0' && at + kIndent + 2 < size;) {
    std::size_t n = 0;
    while (w[n] != '\0' && w[n] != ' ') ++n;
    // The 1 is the blank before the word: at column 75 a word of 5 letters ends at 81 and stays,
    // one of 6 moves to the next line. Column 0 is exempt, so an overlong word gets a line of its
    // own with no empty line before it.
    if (column != 0 && column + 1 + n > kWidth) {
      text[at++] = '\n';
      column = 0;
    }
    if (column == 0) {
      for (; column < kIndent; ++column) text[at++] = ' ';
    } else {
      text[at++] = ' ';
      ++column;
    }
    // Stops two bytes short of the end, which leaves room for the line break and the terminator
    // written after the loop.
    for (std::size_t i = 0; i < n && at + 2 < size; ++i) text[at++] = w[i];
    column += n;
    w += n;
    while (*w == ' ') ++w;
  }
  text[at++] = '\n';
  text[at] = '\0';
  return at;
}

}  // namespace

// The text is put together on the first call and kept in a static buffer, so later calls return
// the same pointer and the caller frees nothing.
const char* UsageText() {
  constexpr const char* kHead =
      "usage: zorbelin [--users FORMAT:PATH | --board DIR] [--real-names]\n"
      "                [--date-order ORDER] [--date YYYY-MM-DD] [--dry-run]\n"
      "       zorbelin -h | --help | --version\n"
      "\n"
      "Writes this week's and this month's birthday bulletins in the current directory.\n"
      "Without --users it reads USERFILE.DAT there, and a missing one ends with status 0;\n"
      "a database named with --users that is missing stops with runtime error 2 (3 when\n"
      "a directory on its path is missing), one not of its format with 11; a wrong\n"
      "command line ends with status 64 before anything is touched.\n"
      "%s"
      "A failure says there in plain words what failed, and standard output carries\n"
      "only its \"Runtime error\" report (with --dry-run, after the bulletins shown).\n"
      "\n"
      "  --users FORMAT:PATH  the user database to read; FORMAT is one of\n";
  constexpr const char* kBoard =
      "  --board DIR          the board in DIR: its own configuration names the database\n";
  constexpr const char* kBoardEnd =
      "); one console line says which, and a directory with no board, several or one that "
      "cannot be followed stops with runtime error 018";
  constexpr const char* kTail =
      "  --real-names         show real names instead of aliases where the board has both\n"
      "  --date-order ORDER   mdy, dmy or ymd: how to read an old two-digit birth date\n"
      "                       (Synchronet); without it the board's ctrl/main.ini decides\n"
      "  --date YYYY-MM-DD    run as if that were today's date (a trial run); the\n"
      "                       bulletins are written as on that day; a week or month\n"
      "                       reaching past 1600-01-01 or 3999-12-31 is cut there\n"
      "  --dry-run            the whole run, its checks and failures, writing nothing:\n"
      "                       both bulletins (month, then week) go to standard output\n"
      "                       as zorbelin-users show prints them, and the console says\n"
      "                       which file each would be written to; with --date, what\n"
      "                       that day's bulletins will say\n"
      "  -h, --help           show this text\n"
      "  --version            show the version\n"
      "\n"
      "Report a problem to the Zorbelin developers <developers@zorbelin.example.org>,\n"
      "with the console's lines and the \"Runtime error\" line of the run.\n";
  // The formats are the table's rows, written in once.
  static char text[4096];
  if (text[0] == '\0') {
    std::size_t at =
        static_cast<std::size_t>(std::snprintf(text, sizeof text, kHead, HostConsoleHelp()));
    std::size_t count = 0;
    const BoardFormatRow* rows = BoardFormatRows(count);
    // snprintf returns the length it wanted, not what it wrote, so at can pass the end of text. It
    // has to be compared with the size before each append, since the unsigned sizeof text - at
    // would otherwise wrap to a huge number.
    for (std::size_t i = 0; i < count && at < sizeof text; ++i)
      at += static_cast<std::size_t>(std::snprintf(text + at, sizeof text - at,
                                                   "                       %-15s %s\n",
                                                   rows[i].option, rows[i].usage));
    // --board: the boards the rows recognise, each with the file it is known by.
    char boards[512] = "(";
    // Starts at 1 for the opening parenthesis already in boards. While it is still 1 no entry has
    // been added, which is how the loop leaves out the comma before the first one.
    std::size_t length = 1;
    for (std::size_t i = 0; i < count && length < sizeof boards; ++i)
      if (rows[i].probe != nullptr)
        length += static_cast<std::size_t>(std::snprintf(boards + length, sizeof boards - length,
                                                         "%s%s %s", length > 1 ? ", " : "",
                                                         rows[i].boardName, rows[i].probeFile));
    // kBoardEnd begins with the parenthesis that closes the list.
    if (length < sizeof boards)
      std::snprintf(boards + length, sizeof boards - length, "%s", kBoardEnd);
    if (at < sizeof text)
      at += static_cast<std::size_t>(std::snprintf(text + at, sizeof text - at, "%s", kBoard));
    at = WrapAsOptionText(boards, text, sizeof text, at);
    if (at < sizeof text) std::snprintf(text + at, sizeof text - at, "%s", kTail);
  }
  return text;
}

// Expects c and source in their default state: the "given twice" and "exclude each other" checks
// read the fields themselves, so values left from an earlier call would count as options already
// seen.
void ParseCommandLine(int argc, const char* const* argv, CommandLine& c, BoardSource& source) {
  const auto boardGiven = [&] { return source.boardDir[0] != '\0'; };
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const char* eq = std::strchr(arg, '=');
    const std::size_t nameLength =
        eq != nullptr ? static_cast<std::size_t>(eq - arg) : std::strlen(arg);
    // Compares the whole name up to the "=", so neither "--user" nor "--users2" passes for
    // "--users".
    const auto is = [&](const char* name) {
      return std::strlen(name) == nameLength && std::strncmp(arg, name, nameLength) == 0;
    };
    // The value of an option that takes one: after "=" or the next argument.
    const auto value = [&]() -> const char* {
      // Only the first "=" splits, so "--board=a=b" has the value "a=b", and "--board=" has an
      // empty value rather than none.
      if (eq != nullptr) return eq + 1;
      // Moves i past the value, so call it only once for an option. The next argument is taken
      // even when it looks like an option: "--date --dry-run" is refused because "--dry-run" is no
      // date.
      return i + 1 < argc ? argv[++i] : nullptr;
    };
    if (((is("--help") || is("-h")) && eq == nullptr) || IsHostHelpSwitch(arg)) {
      c.action = CommandLine::Action::kHelp;
      return;
    }
    if (is("--version") && eq == nullptr) {
      c.action = CommandLine::Action::kVersion;
      return;
    }
    if (is("--board")) {
      if (boardGiven()) return Refuse(c, "--board given twice", "");
      if (source.Named()) return Refuse(c, "--board and --users exclude each other", "");
      const char* v = value();
      // An empty directory must be refused, because boardGiven takes an empty boardDir to mean
      // that --board was not given.
      if (v == nullptr || v[0] == '\0') return Refuse(c, "--board needs the board's directory", "");
      if (std::strlen(v) >= sizeof source.boardDir) return Refuse(c, "too long a directory: ", v);
      std::strcpy(source.boardDir, v);
    } else if (is("--users")) {
      if (source.Named()) return Refuse(c, "--users given twice", "");
      if (boardGiven()) return Refuse(c, "--board and --users exclude each other", "");
      const char* v = value();
      if (v == nullptr) return Refuse(c, "--users needs FORMAT:PATH", "");
      if (!ParseSource(v, source)) return Refuse(c, "not a user database FORMAT:PATH: ", v);
    } else if (is("--dry-run") && eq == nullptr) {
      if (c.dryRun) return Refuse(c, "--dry-run given twice", "");
      c.dryRun = true;
    } else if (is("--real-names") && eq == nullptr) {
      if (source.realNames) return Refuse(c, "--real-names given twice", "");
      source.realNames = true;
    } else if (is("--date-order")) {
      if (source.dateOrder != DateOrder::kFromBoard)
        return Refuse(c, "--date-order given twice", "");
      const char* v = value();
      if (v == nullptr) return Refuse(c, "--date-order needs mdy, dmy or ymd", "");
      bool known = false;
      for (const NamedOrder& o : kOrders) {
        if (std::strcmp(o.name, v) == 0) {
          source.dateOrder = o.order;
          known = true;
        }
      }
      if (!known) return Refuse(c, "not a date order (mdy, dmy or ymd): ", v);
    } else if (is("--date")) {
      if (c.DateGiven()) return Refuse(c, "--date given twice", "");
      const char* v = value();
      if (v == nullptr) return Refuse(c, "--date needs YYYY-MM-DD", "");
      // The conversion to a day number serves as the check of the date; the fields are then taken
      // back from that number.
      const DayNumber day = IsoDateToDayNumber(v);
      if (day == BadDate)
        return Refuse(c, "not a date from 1600-01-01 to 3999-12-31 (YYYY-MM-DD): ", v);
      const DMY d = DayNumberToDMY(day);
      c.date = {d.year, d.month, d.day};
    } else {
      return Refuse(c, arg[0] == '-' ? "unknown option " : "unexpected argument ", arg);
    }
  }
}

// Parses into a fresh CommandLine and the source it holds, which gives the checks the default
// state they rely on.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine c;
  ParseCommandLine(argc, argv, c, c.source);
  return c;
}

}  // namespace zorbelin
