// The order of day and month in a Synchronet board's two-digit dates: given on the command
// line, or the board's own setting in ctrl/main.ini beside its data directory, read as the
// board reads it (synchronet_ini.h). In the lines before the file's first [section],
// "date_fmt" is 0 (MM/DD/YY), 1 (DD/MM/YY) or 2 (YY/MM/DD); without it (or with another
// number), bit 17 of "settings" (the older European-date switch) means DD/MM/YY; without
// either, MM/DD/YY.
#pragma once

#include <cstddef>

#include "boards/board_files.h"
#include "boards/board_user.h"
#include "stop/op_sites.h"
#include "stop/stop.h"

namespace zorbelin {

class FileRole;

struct BoardDateOrder {
  DateOrder order = DateOrder::kMonthFirst;
  DateOrderFrom from = DateOrderFrom::kBoardDefault;
};

// What the text of a main.ini says; from is kBoardSetting, kBoardEuroFlag or kBoardDefault.
[[nodiscard]] BoardDateOrder ParseSynchronetMainIni(const unsigned char* text, std::size_t length);

// The order for the source: the option when it names one, else the board's main.ini where
// --board found it or beside the user database (mainIni), else month first.
[[nodiscard]] Stop SynchronetDateOrder(FileRole& platform, const BoardSource& source,
                                       const ConfigBeside& mainIni, const BoardSites& sites,
                                       BoardDateOrder& result);

}  // namespace zorbelin
