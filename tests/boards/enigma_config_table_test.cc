// --board on the table of ENiGMA½ configurations in fixtures/enigma/config-table, each held
// against the answer the board's own configuration loader gave for it (answers.txt, made by
// fixtures/enigma/make-config-table): the database the board opens is the one --board names,
// and a configuration the board would not start with is refused, saying so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "scratch_directory.h"
#include "terminal_run.h"

namespace zorbelin {
namespace {

namespace fs = std::filesystem;
using testing::RunOptions;
using testing::RunResult;
using testing::RunZorbelin;
using testing::ScratchDirectory;

const fs::path kTable = fs::path(FIXTURES_DIR) / "enigma/config-table";

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Where zorbelin's answer knowingly differs from the board's: the case, and words its refusal
// holds. The board starts on its defaults when the root is no object; zorbelin knows a board
// by its general.boardName. Nesting past the reader's bound is refused for the reader, and a key
// __proto__, which JavaScript takes for the object's prototype, lodash's merge then reading
// through it.
const std::map<std::string, std::string> kRefusedByZorbelin = {
    {"root-a-string", "no general.boardName"},
    {"deep-5000", "nested deeper than 512 levels"},
    {"proto-key", "__proto__"},
};

TEST(EnigmaConfigTable, BoardFindsTheDatabaseTheBoardsOwnLoaderFinds) {
  std::istringstream answers(Read(kTable / "answers.txt"));
  const std::string db = Read(fs::path(FIXTURES_DIR) / "enigma/user.sqlite3");
  int cases = 0;
  for (std::string line; std::getline(answers, line);) {
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string name = line.substr(0, tab), answer = line.substr(tab + 1);
    SCOPED_TRACE(name + ": the board: " + answer);
    ++cases;
    ScratchDirectory scratch;
    const fs::path board = scratch.Path() / "board";
    fs::create_directories(board);
    fs::copy(kTable / name, board, fs::copy_options::recursive);
    std::ofstream(board / "package.json") << R"({"name": "enigma-bbs"})";
    const bool found = answer.rfind("db ", 0) == 0;
    const std::string path = found ? answer.substr(3) : "";
    if (found && path[0] != '/') {
      // Where the board would open it: from the board's directory.
      fs::create_directories((board / path).parent_path());
      std::ofstream(board / path, std::ios::binary) << db;
    }
    RunOptions o;
    o.args = {"--board", board.string()};
    const RunResult r = RunZorbelin(scratch.Path(), o);
    const auto known = kRefusedByZorbelin.find(name);
    if (known != kRefusedByZorbelin.end()) {
      EXPECT_EQ(r.status, 18) << r.console;
      EXPECT_NE(r.console.find(known->second), std::string::npos) << r.console;
    } else if (found && path[0] == '/') {
      // Absolute: not made here, so the refusal names the board's path as missing.
      EXPECT_EQ(r.status, 18) << r.console;
      EXPECT_NE(r.console.find("names the database " + path + ", which is missing"),
                std::string::npos)
          << r.console;
    } else if (found) {
      // The console line shows the start of a long path.
      EXPECT_NE(r.console.find("ENiGMA 1/2 board: " + path.substr(0, 150)), std::string::npos)
          << r.console;
      // SQLite, the board's as zorbelin's, opens no database whose full path is 512 bytes or
      // more.
      if ((board / path).string().size() < 512) {
        EXPECT_EQ(r.status, 0) << r.console;
      } else {
        EXPECT_NE(r.console.find("Cannot open"), std::string::npos) << r.console;
      }
    } else {
      EXPECT_EQ(r.status, 18) << r.console;
      EXPECT_NE(r.console.find("ENiGMA 1/2 would not start with it"), std::string::npos)
          << r.console;
    }
    EXPECT_FALSE(!found && fs::exists(scratch.Path() / "ZORBELIN.WEK"));
  }
  EXPECT_GT(cases, 0);
}

}  // namespace
}  // namespace zorbelin
