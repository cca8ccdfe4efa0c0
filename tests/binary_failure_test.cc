// The I/O failure stop of the real binary: exit status, the one report line on standard
// output, and nothing lost or changed that should not be.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "terminal_run.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

// The exit status is the error code that the report gives in three digits, 5 as 005. Segment 0004
// in the report stands for the month bulletin, 0005 for the week bulletin.
struct FailureCase {
  const char* what;
  std::string settings;  // the bulletin names come from here
  int status;
  std::string report;
  bool monthWritten;  // the month bulletin was complete before the week bulletin failed
};

// GoogleTest finds this overload through the argument's namespace and so shows a failing case by
// its text.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

class FailureStop : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureStop, ReportsTheCodeAndKeepsTheBoardsFiles) {
  const FailureCase& c = GetParam();
  ScratchDirectory dir;
  const std::string users = ToString(UserFile({{"Ann", Day(8, 3, 1970)}}));
  dir.Write("USERFILE.DAT", users);
  dir.Write("ZORBELIN.DAT", c.settings);
  std::filesystem::create_directory(dir.Path() / "ADIR");
  const RunResult r = RunZorbelin(dir.Path());
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.standardOutput, c.report);
  EXPECT_EQ(r.standardError, "");
  EXPECT_EQ(dir.Read("USERFILE.DAT"), users);
  EXPECT_EQ(dir.Read("ZORBELIN.DAT"), c.settings);
  // The week bulletin comes last, so its success message cannot appear in a run where either
  // bulletin fails.
  EXPECT_EQ(r.console.find("This week's"), std::string::npos);
  EXPECT_EQ(r.console.find("This month's") != std::string::npos, c.monthWritten);
  if (c.monthWritten) {
    // Five lines of 79 bytes stand before the credit: top border, title, divider, the one row with
    // Ann, bottom border.
    EXPECT_EQ(dir.Read("OK.MON").size(), 79u * 5 + box::kCredit.size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bulletins, FailureStop,
    ::testing::Values(FailureCase{"month name is a directory", "\r\nOK.WEK\r\nADIR\r\n", 5,
                                  "Runtime error 005 at 0004:0010.\r\n", false},
                      FailureCase{"week name is a directory", "\r\nADIR\r\nOK.MON\r\n", 5,
                                  "Runtime error 005 at 0005:0010.\r\n", true},
                      FailureCase{"month path through a missing directory",
                                  "\r\nOK.WEK\r\nNODIR/X.MON\r\n", 3,
                                  "Runtime error 003 at 0004:0010.\r\n", false},
                      FailureCase{"path through a file", "\r\nOK.WEK\r\nUSERFILE.DAT/X.MON\r\n", 3,
                                  "Runtime error 003 at 0004:0010.\r\n", false},
                      FailureCase{"month on a full disk", "\r\nOK.WEK\r\n/dev/full\r\n", 101,
                                  "Runtime error 101 at 0004:0078.\r\n", false},
                      FailureCase{"week on a full disk", "\r\n/dev/full\r\nOK.MON\r\n", 101,
                                  "Runtime error 101 at 0005:0078.\r\n", true}),
    [](const ::testing::TestParamInfo<FailureCase>& param) {
      // A test name may hold only letters, digits and underscores.
      std::string name = param.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(FailureStopConsole, NoConsoleAtAllIsTheStopWithAnInvalidHandle) {
  ScratchDirectory dir;
  dir.Write("USERFILE.DAT", ToString(UserFile({})));
  // Clearing the screen is the first console operation, so with neither a terminal nor standard
  // error it fails with code 6 at 0001:0010; the report still reaches standard output.
  const RunResult r =
      RunZorbelin(dir.Path(), {.pinDate = false, .terminal = false, .closeStandardError = true});
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.standardOutput, "Runtime error 006 at 0001:0010.\r\n");
  EXPECT_FALSE(dir.Exists("ZORBELIN.MON"));
}

// What zorbelin answers before a run starts (help, version, a wrong command line) keeps its
// status when its stream cannot take it: 1 for help and version that cannot all be written,
// 64 for a wrong command line however standard error fares. Nothing is read or written.
TEST(EarlyAnswers, KeepTheirStatusWhenTheirStreamFails) {
  const struct {
    std::vector<std::string> args;
    const char* redirect;
    int status;
  } cases[] = {
      {{"--help"}, ">/dev/full", 1}, {{"--version"}, ">/dev/full", 1},
      {{"--help"}, ">&-", 1},        {{"--version"}, ">&-", 1},
      {{"--help"}, "2>&-", 0},       {{"--bogus"}, "2>/dev/full", 64},
      {{"--bogus"}, "2>&-", 64},     {{"a", "b", "c", "d", "e"}, "2>/dev/full", 64},
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    RunOptions o;
    o.pinDate = false;
    o.terminal = false;
    o.args = c.args;
    o.wrapper = {"sh", "-c", std::string("exec \"$0\" \"$@\" ") + c.redirect};
    const RunResult r = RunZorbelin(dir.Path(), o);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.redirect;
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << c.args[0] << " " << c.redirect;
  }
}

}  // namespace
}  // namespace zorbelin::testing
