/*
 * Settles in which order a Synchronet board writes day, month and year, and records where the
 * answer came from. SynchronetDateOrder uses the option if it names an order; otherwise it locates
 * the board's main.ini, reads it and passes the text to ParseSynchronetMainIni. A missing file is
 * no error and leaves month first.
 */
#include "boards/synchronet/synchronet_date_order.h"

#include <cstring>

#include "boards/board_files.h"
#include "boards/synchronet/synchronet_ini.h"
#include "dosutil/dos_queries.h"

namespace zorbelin {

namespace {

constexpr uint64_t kEuroDateFlag = uint64_t{1} << 17;

// main.ini is a few kilobytes, its root section at the top; what lies beyond is not needed.
constexpr std::size_t kMainIniBytes = 32 * 1024;

}  // namespace

BoardDateOrder ParseSynchronetMainIni(const unsigned char* text, std::size_t length) {
  // As the board's read_main_cfg: settings (iniGetUInteger), then date_fmt (iniGetInteger),
  // both from the lines before the first section.
  const char* chars = reinterpret_cast<const char*>(text);
  // Both lookups share this buffer, so settings must become a number before the date_fmt lookup
  // overwrites it. Being static, it also means calls must not overlap.
  static char value[kSynchronetIniValueBytes];
  const bool haveSettings = FindSynchronetIniValue(chars, length, nullptr, "settings",
                                                   IniRead::kNumber, value) == IniLookup::kValue;
  const auto settings = static_cast<uint64_t>(haveSettings ? SynchronetIniNumber(value, false) : 0);
  const bool haveFormat = FindSynchronetIniValue(chars, length, nullptr, "date_fmt",
                                                 IniRead::kNumber, value) == IniLookup::kValue;
  const long format = haveFormat ? SynchronetIniNumber(value, true) : -1;
  // The range test also guards the index into kOrders. A date_fmt of 7 falls through to the flag,
  // where settings = 0x20000 has bit 17 set and gives day first.
  if (haveFormat && format >= 0 && format <= 2) {
    constexpr DateOrder kOrders[] = {DateOrder::kMonthFirst, DateOrder::kDayFirst,
                                     DateOrder::kYearFirst};
    return {kOrders[format], DateOrderFrom::kBoardSetting};
  }
  if ((settings & kEuroDateFlag) != 0) return {DateOrder::kDayFirst, DateOrderFrom::kBoardEuroFlag};
  return {DateOrder::kMonthFirst, DateOrderFrom::kBoardDefault};
}

Stop SynchronetDateOrder(FileRole& platform, const BoardSource& source, const ConfigBeside& mainIni,
                         const BoardSites& sites, BoardDateOrder& result) {
  if (source.dateOrder != DateOrder::kFromBoard) {
    result = {source.dateOrder, DateOrderFrom::kOption};
    return {};
  }
  // Set before the file is looked for, so it stands when none is found or reading fails.
  result = {DateOrder::kMonthFirst, DateOrderFrom::kNoBoardSettings};
  char path[kMaxPathLength];
  if (!ConfigPathOf(source.path, source.config, mainIni, path) || !FileExists(platform, path))
    return {};
  unsigned char text[kMainIniBytes];
  std::size_t length = 0;
  const char* named = source.config[0] != '\0' ? source.config : nullptr;
  if (Stop s = ReadBoardConfig(platform, path, named, text, sizeof text, length, sites)) return s;
  result = ParseSynchronetMainIni(text, length);
  return {};
}

}  // namespace zorbelin
