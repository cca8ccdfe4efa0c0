// The bundled sample board gives both bulletins names on every day of the year.
#include "sample_board.h"

#include <gtest/gtest.h>

#include "terminal_run.h"

namespace zorbelin::testing {
namespace {

// Name rows are the lines between the divider (line 3) and the bottom border.
int NameRows(const std::string& bulletin) {
  const std::size_t lines = (bulletin.size() / 79);
  return static_cast<int>(lines) - 4;
}

TEST(SampleBoard, EveryDayOfALeapYearAndACommonYearHasNames) {
  ScratchDirectory dir;
  ASSERT_TRUE(PutSampleBoard(dir.Path()));

  for (int year : {2024, 2023}) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= 31; ++day) {
        char now[32];
        std::snprintf(now, sizeof now, "%04d-%02d-%02d 08:00:00", year, month, day);
        if (day > 28) {  // skip days the month does not have
          static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
          if (day > kDays[month - 1] || (month == 2 && year % 4 != 0)) continue;
        }
        RunOptions o;
        o.now = now;
        const RunResult r = RunZorbelin(dir.Path(), o);
        ASSERT_EQ(r.status, 0) << now;
        EXPECT_GE(NameRows(dir.Read("ZORBELIN.WEK")), 1) << now;
        EXPECT_GE(NameRows(dir.Read("ZORBELIN.MON")), 5) << now;
      }
    }
  }
}

}  // namespace
}  // namespace zorbelin::testing
