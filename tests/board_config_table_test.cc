// --board on a table of configuration files against the boards' own answers: each file laid out
// as a board, the real binary run on it, and where it finds the users (or why it refuses) held
// against what the board's own code makes of the same file (fixtures/*-config/README).
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_directory.h"
#include "terminal_run.h"

namespace zorbelin {
namespace {

using testing::FileBytes;
using testing::RunOptions;
using testing::RunResult;
using testing::RunZorbelin;
using testing::ScratchDirectory;
namespace fs = std::filesystem;

// A field of answers.txt: "\\" and "\xNN" undone.
std::string Unescaped(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
    } else if (s[i + 1] == 'x' && i + 3 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += s[++i];
    }
  }
  return out;
}

// As the console shows a name from a file on a terminal: controls as "?".
std::string OnConsole(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return s;
}

std::vector<std::vector<std::string>> Rows(const fs::path& table) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(FileBytes(table));
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (std::size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
      fields.push_back(line.substr(at, tab - at));
    fields.push_back(line.substr(at));
    rows.push_back(fields);
  }
  return rows;
}

bool WindowsPath(const std::string& v) {
  const bool letter =
      v.size() >= 2 && std::isalpha(static_cast<unsigned char>(v[0])) && v[1] == ':';
  return letter || v.rfind("\\\\", 0) == 0;
}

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
