// The bundled sample board gives both bulletins names on every day of the year, and its week
// bulletin of 29 February 2024 is the one the README shows.
#include "sample_board.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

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

// Lines without their line ends and trailing blanks, as a Markdown block holds them.
std::string Trimmed(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    out += line + "\n";
  }
  return out;
}

TEST(SampleBoard, TheReadmeShowsTheRealWeekBulletin) {
  ScratchDirectory dir;
  ASSERT_TRUE(PutSampleBoard(dir.Path()));
  RunOptions o;
  o.now = "2024-02-29 12:00:00";
  ASSERT_EQ(RunZorbelin(dir.Path(), o).status, 0);
  // Converted by iconv, independently of the program's own code page table.
  const std::string command =
      "iconv -f CP437 -t UTF-8 '" + (dir.Path() / "ZORBELIN.WEK").string() + "'";
  const CommandResult shown = RunCommand(command);
  ASSERT_EQ(shown.status, 0);

  std::ifstream readme(SAMPLE_BOARD_DIR "/../../README.md");
  const std::string text(std::istreambuf_iterator<char>(readme), {});
  const std::size_t start = text.find("```text\n");
  ASSERT_NE(start, std::string::npos) << "the README shows no bulletin";
  const std::size_t end = text.find("\n```", start + 8);
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(text.substr(start + 8, end + 1 - (start + 8)), Trimmed(shown.output))
      << "the README's bulletin is no longer what the sample board gives on 2024-02-29";
}

}  // namespace
}  // namespace zorbelin::testing
