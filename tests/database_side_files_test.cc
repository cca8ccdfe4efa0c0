// An ENiGMA½ database's side files (its -wal, -shm and -journal) are the database: no
// bulletin may take their place, whether they exist or not, under any name that leads to
// them, and they are named as SQLite names them, after the file the database's path leads to
// through its links. The real binary on a copy of the board's own database.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "terminal_run.h"

namespace zorbelin::testing {
namespace {

namespace fs = std::filesystem;

const std::string kMonthRefused = "Runtime error 005 at 0004:0010.\r\n";

// What a file is now: a link's text, or the length and a hash of its bytes, or "(none)". The
// shared memory only exists or not: each reader (Zorbelin too) takes its read marks there.
std::string State(const fs::path& p) {
  if (!fs::exists(fs::symlink_status(p))) return "(none)";
  if (fs::is_symlink(fs::symlink_status(p))) return "link to " + fs::read_symlink(p).string();
  if (p.string().ends_with("-shm")) return "there";
  std::ifstream in(p, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  return std::to_string(bytes.size()) + " bytes, hash " +
         std::to_string(std::hash<std::string>{}(bytes));
}

bool IsBulletin(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {}).ends_with(")  ");
}

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    names.insert(e.path().lexically_relative(dir).string());
  return names;
}

// The board itself, with the database open and a change of its own in the WAL, so that the
// -wal and -shm exist while the run reads.
class RunningBoard {
 public:
  void Start(const fs::path& database) {
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE user SET user_name = user_name", nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  ~RunningBoard() { sqlite3_close(db); }

 private:
  sqlite3* db = nullptr;
};

struct SideFileCase {
  const char* what;
  bool running;          // the board has the database open (its -wal and -shm exist)
  std::string database;  // as given to --users enigma:
  std::string month;     // the month bulletin's name
  std::function<void(const fs::path& dir)> setup;  // after db/user.sqlite3 is in place
  int status;
  std::vector<std::string> kept;  // files that must stay as they were ("(none)" included)
};

void PrintTo(const SideFileCase& c, std::ostream* os) { *os << c.what; }

class SideFiles : public ::testing::TestWithParam<SideFileCase> {};

TEST_P(SideFiles, AreNeverABulletin) {
  const SideFileCase& c = GetParam();
  ScratchDirectory dir;
  fs::create_directory(dir.Path() / "db");
  fs::copy_file(FIXTURES_DIR "/enigma/user.sqlite3", dir.Path() / "db/user.sqlite3");
  RunningBoard board;
  if (c.running) board.Start(dir.Path() / "db/user.sqlite3");
  if (c.setup) c.setup(dir.Path());
  dir.Write("ZORBELIN.DAT", "\r\nW.WEK\r\n" + c.month + "\r\n");
  std::vector<std::string> kept = c.kept;
  for (const char* side : {"db/user.sqlite3-wal", "db/user.sqlite3-shm", "db/user.sqlite3-journal"})
    kept.push_back(side);
  std::vector<std::string> before;
  for (const std::string& name : kept) before.push_back(State(dir.Path() / name));
  const std::set<std::string> listed = Listing(dir.Path());

  RunOptions o;
  o.args = {"--users", "enigma:" + c.database};
  const RunResult r = RunZorbelin(dir.Path(), o);
  EXPECT_EQ(r.status, c.status) << r.standardOutput << r.standardError;
  for (std::size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(State(dir.Path() / kept[i]), before[i]) << kept[i];
  if (c.status != 0) {
    EXPECT_EQ(r.standardOutput, kMonthRefused);
    EXPECT_EQ(Listing(dir.Path()), listed) << "nothing left behind, nothing added";
  } else {
    EXPECT_TRUE(IsBulletin(dir.Path() / c.month)) << "today's month bulletin";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Enigma, SideFiles,
    ::testing::Values(
        // Whether they exist or not.
        SideFileCase{"the WAL of a closed database, not there",
                     false,
                     "db/user.sqlite3",
                     "db/user.sqlite3-wal",
                     {},
                     5,
                     {}},
        SideFileCase{"the shared memory, not there",
                     false,
                     "db/user.sqlite3",
                     "db/user.sqlite3-shm",
                     {},
                     5,
                     {}},
        SideFileCase{"the rollback journal, not there",
                     false,
                     "db/user.sqlite3",
                     "db/./user.sqlite3-journal",
                     {},
                     5,
                     {}},
        SideFileCase{"the WAL of the running board",
                     true,
                     "db/user.sqlite3",
                     "db/user.sqlite3-wal",
                     {},
                     5,
                     {}},
        SideFileCase{"the shared memory of the running board",
                     true,
                     "db/user.sqlite3",
                     "db/user.sqlite3-shm",
                     {},
                     5,
                     {}},
        // Under another name.
        SideFileCase{
            "a symbolic link to the WAL",
            true,
            "db/user.sqlite3",
            "WAL.LNK",
            [](const fs::path& d) { fs::create_symlink("db/user.sqlite3-wal", d / "WAL.LNK"); },
            5,
            {"WAL.LNK"}},
        SideFileCase{"a hard link to the WAL",
                     true,
                     "db/user.sqlite3",
                     "WAL.HRD",
                     [](const fs::path& d) {
                       fs::create_hard_link(d / "db/user.sqlite3-wal", d / "WAL.HRD");
                     },
                     5,
                     {"WAL.HRD"}},
        SideFileCase{
            "a symbolic link to where the WAL would be",
            false,
            "db/user.sqlite3",
            "WAL.LNK",
            [](const fs::path& d) { fs::create_symlink("db/user.sqlite3-wal", d / "WAL.LNK"); },
            5,
            {"WAL.LNK"}},
        // A database named through a link: its side files are beside the link's target.
        SideFileCase{
            "the WAL beside the target of the database's link",
            false,
            "board.sqlite3",
            "db/user.sqlite3-wal",
            [](const fs::path& d) { fs::create_symlink("db/user.sqlite3", d / "board.sqlite3"); },
            5,
            {"board.sqlite3"}},
        SideFileCase{"the WAL beside the target of a directory link on the way",
                     true,
                     "board/user.sqlite3",
                     "db/user.sqlite3-wal",
                     [](const fs::path& d) { fs::create_directory_symlink("db", d / "board"); },
                     5,
                     {"board"}},
        SideFileCase{
            "a name beside the database's link is no side file of it",
            false,
            "board.sqlite3",
            "board.sqlite3-wal",
            [](const fs::path& d) { fs::create_symlink("db/user.sqlite3", d / "board.sqlite3"); },
            0,
            {"board.sqlite3"}}),
    [](const ::testing::TestParamInfo<SideFileCase>& p) {
      std::string name = p.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
}  // namespace zorbelin::testing
