/*
 * Settles the day and month order from the first source that answers: the command line's option,
 * date_fmt, the European-date bit of settings, then month first. Each answer carries where it came
 * from. SynchronetDateOrder finds and reads the file, and ParseSynchronetMainIni works on the text
 * alone; a missing main.ini is no error, but a failed read stops.
 */
#include "boards/synchronet_date_order.h"

#include <cstring>

#include "boards/board_files.h"
#include "dosutil/dos_queries.h"

namespace zorbelin {

namespace {

constexpr uint64_t kEuroDateFlag = uint64_t{1} << 17;
// main.ini is a few kilobytes, its root section at the top; what lies beyond is not needed.
constexpr std::size_t kMainIniBytes = 32 * 1024;

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }

unsigned char Lower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// Only the key is lowered, so name must be given in lower case. Both must end together: "DATE_FMT"
// matches "date_fmt", "date_fmt2" does not.
bool KeyIs(const unsigned char* key, std::size_t length, const char* name) {
  std::size_t i = 0;
  for (; i < length && name[i] != '\0'; ++i) {
    if (Lower(key[i]) != static_cast<unsigned char>(name[i])) return false;
  }
  return i == length && name[i] == '\0';
}

// A number as the board's settings reader takes one: decimal, or hexadecimal after "0x".
bool Number(const unsigned char* text, std::size_t length, uint64_t& value) {
  std::size_t i = 0;
  unsigned base = 10;
  // A bare "0x" is too short for this branch and is read as decimal: the 0 counts, the x ends the
  // number.
  if (length > 2 && text[0] == '0' && Lower(text[1]) == 'x') {
    base = 16;
    i = 2;
  }
  value = 0;
  const std::size_t start = i;
  for (; i < length; ++i) {
    const unsigned char c = Lower(text[i]);
    unsigned d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10u;
    else
      break;
    // Below this bound value * 16 + 15 still fits 64 bits, so the next step cannot overflow in
    // either base.
    if (value > (UINT64_MAX >> 4)) return false;
    value = value * base + d;
  }
  // Text after the digits is ignored ("1 ; note" gives 1); a value that starts with no digit is no
  // number.
  return i > start;
}

}  // namespace

BoardDateOrder ParseSynchronetMainIni(const unsigned char* text, std::size_t length) {
  bool haveFormat = false, haveSettings = false;
  uint64_t format = 0, settings = 0;
  std::size_t pos = 0;
  while (pos < length) {
    // Either CR or LF ends a line; a CR LF pair gives one more, empty line, which is skipped
    // below.
    std::size_t end = pos;
    while (end < length && text[end] != '\n' && text[end] != '\r') ++end;
    std::size_t b = pos, e = end;
    pos = end + 1;
    while (b < e && IsBlank(text[b])) ++b;
    if (b < e && text[b] == '[') break;  // the root section is over
    if (b == e || text[b] == ';') continue;
    std::size_t eq = b;
    while (eq < e && text[eq] != '=') ++eq;
    if (eq == e) continue;
    std::size_t keyEnd = eq;
    while (keyEnd > b && IsBlank(text[keyEnd - 1])) --keyEnd;
    std::size_t v = eq + 1;
    while (v < e && IsBlank(text[v])) ++v;
    uint64_t value = 0;
    // A line without a number leaves an earlier value standing; among several with one, the last
    // counts.
    if (!Number(text + v, e - v, value)) continue;
    if (KeyIs(text + b, keyEnd - b, "date_fmt")) {
      haveFormat = true;
      format = value;
    } else if (KeyIs(text + b, keyEnd - b, "settings")) {
      haveSettings = true;
      settings = value;
    }
  }
  // A date_fmt above 2 is treated as if it were absent, which also keeps the index inside kOrders.
  if (haveFormat && format <= 2) {
    constexpr DateOrder kOrders[] = {DateOrder::kMonthFirst, DateOrder::kDayFirst,
                                     DateOrder::kYearFirst};
    return {kOrders[format], DateOrderFrom::kBoardSetting};
  }
  if (haveSettings && (settings & kEuroDateFlag) != 0)
    return {DateOrder::kDayFirst, DateOrderFrom::kBoardEuroFlag};
  return {DateOrder::kMonthFirst, DateOrderFrom::kBoardDefault};
}

Stop SynchronetDateOrder(Platform& platform, const BoardSource& source, int up,
                         const BoardSites& sites, BoardDateOrder& result) {
  if (source.dateOrder != DateOrder::kFromBoard) {
    result = {source.dateOrder, DateOrderFrom::kOption};
    return {};
  }
  // Set before the file is looked for, so that the early returns below leave month first, marked
  // as having found no board settings.
  result = {DateOrder::kMonthFirst, DateOrderFrom::kNoBoardSettings};
  char path[kMaxPathLength];
  if (source.config[0] != '\0')
    std::strcpy(path, source.config);
  else if (!PathBeside(source.path, up, "ctrl/main.ini", path))
    return {};
  if (!FileExists(platform, path)) return {};
  unsigned char text[kMainIniBytes];
  std::size_t length = 0;
  if (Stop s = ReadBoardConfig(platform, path, text, sizeof text, length, sites)) return s;
  result = ParseSynchronetMainIni(text, length);
  return {};
}

}  // namespace zorbelin
