// zorbelin-users: list or make a board's user database (USERFILE.DAT).
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "bulletin/program_run.h"
#include "tools/board_list.h"
#include "tools/user_file_tool.h"

namespace {

constexpr const char* kUsage =
    "usage: zorbelin-users list [--csv] USERFILE\n"
    "       zorbelin-users list [--csv] --users FORMAT:PATH [--real-names] [--date-order ORDER]\n"
    "       zorbelin-users make [--force] USERS.CSV USERFILE\n"
    "       zorbelin-users --help | --version\n"
    "\n"
    "list  prints every record of a user database: record number, name, birth date\n"
    "      (YYYY-MM-DD, empty when none is on file) and notes on oddities.\n"
    "      With --users FORMAT:PATH (formats and options as zorbelin's) it lists a board's\n"
    "      own database: each user, the name shown, the birth date as read and as stored,\n"
    "      why a user is skipped, and for Synchronet the day/month order used.\n"
    "      --csv prints the same as CSV (record,name,birthdate,note).\n"
    "make  writes a user database from a CSV of name,birthdate rows (UTF-8; dates\n"
    "      YYYY-MM-DD or empty). It will not replace an existing file without --force.\n"
    "\n"
    "Exit status: 0 done, 1 wrong command line, 2 bad CSV line (nothing written),\n"
    "3 a file could not be read or written, 4 USERFILE exists and --force was not given.\n";

int Usage(const char* why) {
  std::cerr << "zorbelin-users: " << why << "\n\n" << kUsage;
  return zorbelin::kToolUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // A board's own database, named as zorbelin names it: see tools/board_list.h.
  if (argc > 1 && std::strcmp(argv[1], "list") == 0 && zorbelin::NamesBoardSource(argc, argv))
    return zorbelin::ListBoardUsers(argc, argv, std::cout, std::cerr);
  std::vector<std::string> words;
  bool csv = false, force = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return std::cout.flush() ? zorbelin::kToolOk : zorbelin::kToolIoError;
    }
    if (a == "--version") {
      std::cout << "zorbelin-users " << zorbelin::kVersion << '\n';
      return std::cout.flush() ? zorbelin::kToolOk : zorbelin::kToolIoError;
    }
    if (a == "--csv") {
      csv = true;
    } else if (a == "--force") {
      force = true;
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      return Usage(("unknown option " + a).c_str());
    } else {
      words.push_back(a);
    }
  }
  if (words.empty()) return Usage("no command given");
  if (words[0] == "list" && words.size() == 2 && !force)
    return zorbelin::ListUsers(words[1], csv, std::cout, std::cerr);
  if (words[0] == "make" && words.size() == 3 && !csv)
    return zorbelin::MakeUsers(words[1], words[2], force, std::cerr);
  return Usage("wrong command line");
}
