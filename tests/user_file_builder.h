// Builds user databases and expected bulletins for tests, written from the file formats'
// descriptions rather than from the code under test.
#pragma once

#include <string>
#include <vector>

#include "boards/userfile/user_file_record.h"
#include "memory_platform.h"

namespace zorbelin::testing {

struct TestUser {
  std::string name;
  DayNumber birthDate = BadDate;
  int lengthByte = -1;  // the name length byte when it should differ from name.size()
};

inline Bytes UserRecordBytes(const TestUser& u) {
  UserRecord r;
  SetUserFields(r, reinterpret_cast<const unsigned char*>(u.name.data()), u.name.size(),
                u.birthDate);
  if (u.lengthByte >= 0) r.bytes[kNameLengthOffset] = static_cast<unsigned char>(u.lengthByte);
  return Bytes(r.bytes, r.bytes + kUserRecordSize);
}

// Record 0 (ignored by the reader) and one record per user.
inline Bytes UserFile(const std::vector<TestUser>& users, const TestUser& record0 = {}) {
  Bytes file = UserRecordBytes(record0);
  for (const TestUser& u : users) {
    const Bytes r = UserRecordBytes(u);
    file.insert(file.end(), r.begin(), r.end());
  }
  return file;
}

inline DayNumber Day(int day, int month, int year) {
  return DMYtoDayNumber(static_cast<int16_t>(day), static_cast<int16_t>(month),
                        static_cast<int16_t>(year));
}

// The bulletin's lines, byte by byte.
namespace box {
inline std::string Run(int n) { return std::string(static_cast<std::size_t>(n), '\xCD'); }
inline std::string Top() { return "\xC9" + Run(75) + "\xBB\r\n"; }
inline std::string Divider() {
  return "\xCC" + Run(18) + "\xD1" + Run(18) + "\xD1" + Run(18) + "\xD1" + Run(18) + "\xB9\r\n";
}
inline std::string Bottom() {
  return "\xC8" + Run(18) + "\xCF" + Run(18) + "\xCF" + Run(18) + "\xCF" + Run(18) + "\xBC\r\n";
}
inline std::string Cell(const std::string& text) {
  return text + std::string(17 - text.size(), ' ');
}
inline std::string Row(const std::string& a, const std::string& b, const std::string& c,
                       const std::string& d) {
  return "\xBA " + Cell(a) + "\xB3 " + Cell(b) + "\xB3 " + Cell(c) + "\xB3 " + Cell(d) + "\xBA\r\n";
}
inline std::string Title(int left, const std::string& title, int right) {
  return "\xBA" + std::string(static_cast<std::size_t>(left), ' ') + title +
         std::string(static_cast<std::size_t>(right), ' ') + "\xBA\r\n";
}
inline const std::string kCredit =
    "Produced by Zorbelin (Zorbelin Central BBS: (555) 010-4242 28800,N,8,1)  ";
inline const std::string kWeekTitle = Title(25, " USER BIRTHDAYS THIS WEEK", 25);
inline const std::string kMonthTitle = Title(24, " USER BIRTHDAYS THIS MONTH", 25);
}  // namespace box

// The names of a bulletin in list order: down the first column, then the next; a cell's
// trailing blanks are not part of its name, and empty cells are left out.
inline std::vector<std::string> BulletinNames(const std::string& bulletin) {
  std::vector<std::string> lines;
  for (std::size_t pos = 0, eol; (eol = bulletin.find("\r\n", pos)) != std::string::npos;
       pos = eol + 2)
    lines.push_back(bulletin.substr(pos, eol - pos));
  if (lines.size() < 4) return {"<not a bulletin>"};
  std::vector<std::string> names;
  const std::size_t rows = lines.size() - 4;
  for (std::size_t column = 0; column < 4; ++column) {
    for (std::size_t row = 0; row < rows; ++row) {
      std::string cell = lines[3 + row].substr(2 + 19 * column, 17);
      cell.erase(cell.find_last_not_of(' ') + 1);
      if (!cell.empty()) names.push_back(cell);
    }
  }
  return names;
}

}  // namespace zorbelin::testing
