// Synchronet's --board on a table of main.ini files against the board's own answers: each
// file laid out as a board, the real binary run on it, and where it finds the users (or why it
// refuses) held against what the board's own code makes of the same file
// (fixtures/synchronet-config/README).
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
using testing::WindowsPath;
namespace fs = std::filesystem;

// Synchronet: the board's answer with /sbbs/ctrl/ as its control directory, laid out here as
// DIR/ctrl; users wherever the board's answer is, and in the places a wrong reading would take.
TEST(BoardConfigTable, SynchronetFindsItsDataWhereTheBoardDoes) {
  const fs::path fixture = fs::path(FIXTURES_DIR) / "synchronet-config";
  const std::string tab = FileBytes(fs::path(FIXTURES_DIR) / "synchronet/user.tab");
  const auto rows = Rows(fixture / "answers.txt");
  ASSERT_GT(rows.size(), 300u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 4u);
    const std::string& name = row[0];
    const bool qwk = row[1] == "1";
    const std::string value = row[2] == "default" ? "../data/" : Unescaped(row[2]);
    const std::string answer = Unescaped(row[3]);
    SCOPED_TRACE(name + ": the board reads " + answer);
    ScratchDirectory scratch;
    const fs::path board = scratch.Path() / "b";
    // What the board cuts at /sbbs/ctrl/ it cuts here too, and nothing more.
    ASSERT_LE((board / "ctrl/").string().size(), 60u);
    fs::create_directories(board / "ctrl");
    fs::copy_file(fixture / "cases" / name, board / "ctrl/main.ini");
    for (const char* wrong : {"data", "dat2", "dat3", "ctrl/dat3", "ctrl/data"}) {
      fs::create_directories(board / wrong / "user");
      std::ofstream(board / wrong / "user/user.tab", std::ios::binary) << tab;
    }
    const std::string inside = answer.rfind("/sbbs/", 0) == 0 ? answer.substr(6) : "";
    if (!inside.empty()) {
      fs::create_directories(board / inside / "user");
      std::ofstream(board / inside / "user/user.tab", std::ios::binary) << tab;
    }
    RunOptions options;
    options.args = {"--board", board.string(), "--date", "2024-03-05"};
    const RunResult r = RunZorbelin(scratch.Path(), options);
    ASSERT_EQ(r.signal, 0) << r.console;
    std::string words;
    if (!qwk)
      words = "no qwk_id";
    else if (WindowsPath(value))
      words = "is a Windows path";
    else if (answer == "cut")
      words = "the board keeps 100 bytes";
    else if (answer == "working")
      words = "whatever directory it is started in";
    else if (answer == "home")
      words = "home directory";
    else if (inside.empty())
      words = "names the data directory " + answer + ", which holds no user/user.tab";
    if (words.empty()) {
      EXPECT_EQ(r.status, 0) << r.console;
      EXPECT_NE(r.console.find("Synchronet board: " + OnConsole(inside) + "user/user.tab ("),
                std::string::npos)
          << r.console;
    } else {
      EXPECT_NE(r.status, 0) << r.console;
      EXPECT_NE(r.console.find(words), std::string::npos) << r.console;
      EXPECT_FALSE(fs::exists(scratch.Path() / "ZORBELIN.WEK"));
    }
  }
}

}  // namespace
}  // namespace zorbelin
