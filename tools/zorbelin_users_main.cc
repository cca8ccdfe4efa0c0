// zorbelin-users: list or make a board's user database (USERFILE.DAT), show a bulletin.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <ostream>
#include <string>
#include <vector>

#include "bulletin/version.h"
#include "calendar/iso_date.h"
#include "dosutil/help_switch.h"
#include "dosutil/platform.h"
#include "tools/board_list.h"
#include "tools/file_show.h"
#include "tools/host_streams.h"
#include "tools/message_text.h"
#include "tools/user_file_tool.h"
#include "tools/user_listing.h"

namespace {

// Printed by Run through Print when help is asked for, so it goes to standard output; a wrong
// command line gets only the short hint from Usage. Print adds nothing to the text, so the last
// line must keep its own line end. The command forms and option rules here are repeated by hand in
// the checks in Run, so a change to one needs the other.
constexpr const char* kUsage =
    "usage: zorbelin-users list [--csv] [--date YYYY-MM-DD] USERFILE\n"
    "       zorbelin-users list [--csv] [--date YYYY-MM-DD] --users FORMAT:PATH [--real-names]\n"
    "                           [--date-order ORDER]\n"
    "       zorbelin-users list [--csv] [--date YYYY-MM-DD] --board DIR [--real-names]\n"
    "                           [--date-order ORDER]\n"
    "       zorbelin-users make [--force] USERS.CSV|- USERFILE\n"
    "       zorbelin-users show FILE...\n"
    "       zorbelin-users -h | --help | --version\n"
    "\n"
    "list  prints every record of a user database as it reads it: record number, name,\n"
    "      birth date (YYYY-MM-DD, empty when none is on file or it is no valid day), the\n"
    "      day zorbelin lists the user on this year (with --date, in that day's year;\n"
    "      empty for 29 February in a common year) and notes: record 0 (skipped), a name\n"
    "      length above 24, a partial record at the end, and for a birth date outside\n"
    "      the calendar the day zorbelin lists it on (or that it does only in leap\n"
    "      years, or never).\n"
    "      With --users FORMAT:PATH (formats and options as zorbelin's) it lists a board's\n"
    "      own database: each user, the name shown, the birth date as read and as stored,\n"
    "      why a user is skipped, and for Synchronet the day/month order used.\n"
    "      With --board DIR it lists the database the board in DIR names, as zorbelin\n"
    "      --board finds it, after a line on standard error that names it.\n"
    "      --csv prints the same as CSV (record,name,birthdate,note,listed; with --users\n"
    "      user,name,birthdate,stored,note,listed, and dateorder for Synchronet).\n"
    "      On a terminal, control characters in names and stored fields are shown as\n"
    "      ?. A CSV field that a spreadsheet would run as a formula (=, +, -, @, a tab\n"
    "      or a CR first) gets a ' in front.\n"
    "make  writes a user database from a CSV of name,birthdate rows (UTF-8; dates\n"
    "      YYYY-MM-DD or empty; a line of at most 65536 bytes), dropping the ' that\n"
    "      list gave a name; - is standard input. A row whose note begins with\n"
    "      skipped (list's skipped users) is left out. It will not replace an\n"
    "      existing file without --force.\n"
    "show  prints each FILE (a bulletin, or any code page 437 text) in the terminal's\n"
    "      character set (a terminal gets UTF-8 where the locale names none), with this\n"
    "      system's line ends; on a terminal, control characters other than line ends\n"
    "      are shown as ?. A FILE that cannot be read is named on standard error and\n"
    "      the others are still shown (status 3).\n"
    "\n"
    "Exit status: 0 done, 2 bad CSV line (nothing written), 3 a file could not be read\n"
    "or written, 4 USERFILE exists and --force was not given, 64 wrong command line\n"
    "(nothing done).\n"
    "\n"
    "Report a problem to the Zorbelin developers <developers@zorbelin.example.org>.\n";

// As GNU tools answer a wrong command line: the mistake, then where the usage is.
int Usage(std::ostream& err, const std::string& why) {
  // The return value lets a caller report and leave in one statement. The reason is written as it
  // stands, so a caller that quotes an argument passes it through Escaped first.
  err << "zorbelin-users: " << why << "\nTry 'zorbelin-users --help'.\n";
  return zorbelin::kToolUsage;
}

// Flushes as well as writes, so that a failure shows while there is still a status to return. Left
// to a later flush, it would come after the result was decided.
int Print(std::ostream& out, std::ostream& err, const std::string& text) {
  // A stream failure need not set errno; clearing it keeps an older, unrelated error from being
  // named below.
  errno = 0;
  if (out.write(text.data(), static_cast<std::streamsize>(text.size())) && out.flush())
    return zorbelin::kToolOk;
  err << "zorbelin-users: cannot write standard output: "
      << (errno != 0 ? std::strerror(errno) : "failed") << '\n';
  return zorbelin::kToolIoError;
}

// Sorts the arguments into options and plain words first, then picks the command by the first
// word, the number of words and the options seen. Options may therefore stand before or after the
// command: "--csv list F" and "list F --csv" come to the same.
int Run(int argc, char** argv, zorbelin::Platform& host, std::ostream& out, std::ostream& err) {
  // A board's own database, named as zorbelin names it: see tools/board_list.h.
  if (argc > 1 && std::strcmp(argv[1], "list") == 0 && zorbelin::NamesBoardSource(argc, argv))
    return zorbelin::ListBoardUsers(argc, argv, host, out, err);
  std::vector<std::string> words;
  bool csv = false, force = false;
  // BadDate doubles as "no --date given".
  zorbelin::DayNumber date = zorbelin::BadDate;  // --date, for list
  // Arguments are judged from left to right and the first decisive one wins: "--help --bogus"
  // prints the help, "--bogus --help" is an error.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h" || zorbelin::IsHostHelpSwitch(argv[i]))
      return Print(out, err, kUsage);
    if (a == "--version")
      return Print(
          out, err,
          std::string("zorbelin-users ") + zorbelin::kVersion + "\n" + zorbelin::kVersionNotice);
    if (a == "--csv") {
      csv = true;
    } else if (a == "--force") {
      force = true;
    } else if (a == "--date" || a.rfind("--date=", 0) == 0) {
      // The separate form consumes the next argument whatever it is, so in "--date --csv" the text
      // --csv is taken as the date. The 7 is the length of "--date=".
      const std::string value = a == "--date" ? (i + 1 < argc ? argv[++i] : "") : a.substr(7);
      // A value that does not parse returns below, so any other value here means an earlier --date
      // was accepted.
      if (date != zorbelin::BadDate) return Usage(err, "--date given twice");
      date = zorbelin::IsoDateToDayNumber(value);
      if (date == zorbelin::BadDate)
        return Usage(err, "not a date from 1600-01-01 to 3999-12-31 (YYYY-MM-DD): " +
                              zorbelin::Escaped(value));
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      // A bare "--" ends up here too, as there is no end-of-options marker; a file whose name
      // starts with a dash has to be given as ./-name.
      return Usage(err, "unknown option " + zorbelin::Escaped(a));
    } else {
      // A lone "-" is kept as a word because make takes it for standard input.
      words.push_back(a);
    }
  }
  // Must come before the tests below, which read words[0].
  if (words.empty()) return Usage(err, "no command given");
  if (words[0] == "list" && words.size() == 2 && !force)
    return zorbelin::ListUsers(host, words[1], csv, host.StandardOutputTerminal(),
                               zorbelin::ListingDay(host, date), out, err);
  // A list command with one file has already returned, so the date would go unused by what
  // follows.
  if (date != zorbelin::BadDate) return Usage(err, "--date belongs to list");
  if (words[0] == "show" && words.size() >= 2 && !csv && !force)
    return zorbelin::ShowFiles(
        host, {words.begin() + 1, words.end()}, host.StandardOutputTerminal(),
        [&host](std::string_view text) {
          // The text goes straight to the host and not through out; the cast only changes the
          // pointer type, and the length is passed along, so the bytes need no terminating zero.
          return host.StandardOutputWriteText(reinterpret_cast<const unsigned char*>(text.data()),
                                              text.size());
        },
        err);
  if (words[0] == "make" && words.size() == 3 && !csv)
    return zorbelin::MakeUsers(host, words[1], words[2], force, err);
  // Reached by an unknown command, a wrong number of words, or an option the command does not
  // take, such as "show --csv F".
  return Usage(err, "wrong command line");
}

}  // namespace

int main(int argc, char** argv) {
  // The tools' host first: it sets up the process as a tool needs it (see HostFilePlatform).
  // Every byte the tool writes goes out through it.
  zorbelin::Platform& host = zorbelin::HostFilePlatform();
  // The buffers are declared before the streams that point to them, so they are destroyed after
  // them.
  zorbelin::HostStreamBuffer outBuffer(host, zorbelin::HostStreamBuffer::Stream::kOutput);
  zorbelin::HostStreamBuffer errBuffer(host, zorbelin::HostStreamBuffer::Stream::kError);
  std::ostream out(&outBuffer);
  std::ostream err(&errBuffer);
  // Every failure the commands foresee comes back as a status; this is for running out of
  // memory, which would otherwise end the program with a core dump.
  try {
    // Both streams live outside the try block, so the handler can still write to err.
    return Run(argc, argv, host, out, err);
  } catch (const std::exception& e) {
    err << "zorbelin-users: " << e.what() << '\n';
    return zorbelin::kToolIoError;
  }
}
