// What the tests of the boards' readers share: a visitor that records every user it is handed
// and the date order reported, and a source as the run hands it on.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "boards/board_user.h"

namespace zorbelin::testing {

inline constexpr DayNumber kNone = BadDate;

struct Seen {
  uint32_t number;
  std::string name;
  DayNumber birthDate;
  SkipReason skip;
  bool operator==(const Seen&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "#" << s.number << " '" << s.name << "' " << s.birthDate << " skip "
            << static_cast<int>(s.skip);
}

class Recorder final : public BoardUserVisitor {
 public:
  void Visit(const BoardUser& u) override {
    users.push_back({u.number, std::string(u.name.View()), u.birthDate, u.skip});
    asRead.push_back(std::string(u.birthDateAsRead.View()));
  }
  void DateOrderUsed(DateOrder o, DateOrderFrom f) override {
    order = o;
    from = f;
    ++orderReports;
  }
  std::vector<Seen> users;
  std::vector<std::string> asRead;
  DateOrder order = DateOrder::kFromBoard;
  DateOrderFrom from = DateOrderFrom::kOption;
  int orderReports = 0;
};

// A source as the run hands it on, in a run of 2026.
inline BoardSource Source(BoardFormat format, const std::string& path) {
  BoardSource s;
  s.format = format;
  s.runYear = 2026;
  std::snprintf(s.path, sizeof s.path, "%s", path.c_str());
  return s;
}

inline std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

}  // namespace zorbelin::testing
