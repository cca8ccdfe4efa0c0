// WWIV's --board on a table of config.json files against the board's own answers: each file
// laid out as a board, the real binary run on it, and where it finds the users (or why it
// refuses) held against what the board's own code makes of the same file
// (fixtures/wwiv-config/README).
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config_table.h"
#include "scratch_directory.h"
#include "terminal_run.h"

namespace zorbelin {
namespace {

using testing::FileBytes;
using testing::OnConsole;
using testing::Rows;
using testing::RunOptions;
using testing::RunResult;
using testing::RunZorbelin;
using testing::ScratchDirectory;
using testing::Unescaped;
namespace fs = std::filesystem;

// WWIV: the board's answer, its directory written DIR; user.lst wherever the board opens it, and
// in the places a wrong reading would take.
TEST(BoardConfigTable, WwivFindsItsUsersWhereTheBoardDoes) {
  const fs::path fixture = fs::path(FIXTURES_DIR) / "wwiv-config";
  const std::string lst = FileBytes(fs::path(FIXTURES_DIR) / "wwiv/user.lst");
  const auto rows = Rows(fixture / "answers.txt");
  ASSERT_GT(rows.size(), 80u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u);
    const std::string& name = row[0];
    const std::string answer = Unescaped(row[2]);
    SCOPED_TRACE(name + ": " + row[1] + " " + answer);
    ScratchDirectory scratch;
    const fs::path board = scratch.Path() / "b";
    fs::create_directories(board);
    fs::copy_file(fixture / "cases" / name, board / "config.json");
    for (const char* wrong : {"data", "store", "."}) {
      fs::create_directories(board / wrong);
      std::ofstream(board / wrong / "user.lst", std::ios::binary) << lst;
    }
    const std::string inside = answer.rfind("DIR/", 0) == 0 ? answer.substr(4) : "";
    if (!inside.empty()) {
      fs::create_directories((board / inside).parent_path());
      std::ofstream(board / inside, std::ios::binary) << lst;
    }
    RunOptions options;
    options.args = {"--board", board.string(), "--date", "2024-03-05"};
    const RunResult r = RunZorbelin(scratch.Path(), options);
    ASSERT_EQ(r.signal, 0) << r.console;
    std::string words;
    if (row[1] == "fails")
      words = name == "bom.json" ? "byte order mark, with which WWIV does not start"
                                 : "No board recognised";
    else if (row[1].size() >= 2 && std::isalpha(static_cast<unsigned char>(row[1][0])) &&
             row[1][1] == ':')
      words = "is a Windows path";
    else if (inside.empty())
      words = "names the data directory " + Unescaped(row[1]) + ", which holds no user.lst";
    if (!words.empty()) {
      EXPECT_NE(r.status, 0) << r.console;
      EXPECT_NE(r.console.find(words), std::string::npos) << r.console;
      EXPECT_FALSE(fs::exists(scratch.Path() / "ZORBELIN.WEK"));
      continue;
    }
    EXPECT_EQ(r.status, 0) << r.console;
    const std::size_t at = r.console.find("WWIV board: ");
    ASSERT_NE(at, std::string::npos) << r.console;
    const std::size_t from = at + std::strlen("WWIV board: ");
    const std::string shown = r.console.substr(from, r.console.find(" (", from) - from);
    EXPECT_EQ(fs::path(shown).lexically_normal(), fs::path(OnConsole(inside)).lexically_normal())
        << r.console;
  }
}

}  // namespace
}  // namespace zorbelin
