// zorbelin-users show against iconv: a real bulletin and every byte of code page 437, on a
// terminal and redirected, in a UTF-8 locale, in one of plain bytes, and in the locales a bare
// system gives a terminal (none at all, one that is not installed).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "terminal_run.h"
#include "user_file_builder.h"

namespace zorbelin::testing {
namespace {

// iconv's reading of a code page 437 file as UTF-8 (the independent translation).
std::string Iconv(const std::filesystem::path& file) {
  const std::string command = "iconv -f CP437 -t UTF-8 '" + file.string() + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "<no iconv>";
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  return pclose(pipe) == 0 ? out : "<iconv failed>";
}

// Text with the system's line ends: CR LF becomes LF, and the last line gets one.
std::string WithLinuxLineEnds(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

class Show : public ::testing::Test {
 protected:
  // zorbelin-users show in the locale given, on a terminal (what reached it) or redirected
  // (standard output).
  // An empty locale runs show with no environment at all (env -i), as a bare login gives it.
  RunResult Run(std::vector<std::string> files, const std::string& locale, bool terminal,
                std::vector<std::string> environment = {}) {
    RunOptions o;
    o.program = ZORBELIN_USERS_BINARY;
    o.terminal = terminal;
    o.standardOutputToTerminal = terminal;
    o.environment = std::move(environment);
    if (locale.empty())
      o.wrapper = {"env", "-i"};
    else
      o.environment.push_back("LC_ALL=" + locale);
    o.args = {"show"};
    o.args.insert(o.args.end(), files.begin(), files.end());
    return RunZorbelin(dir.Path(), o);
  }
  static const std::string& Shown(const RunResult& r, bool terminal) {
    return terminal ? r.console : r.standardOutput;
  }
  ScratchDirectory dir;
};

// Both bulletins of a run on the sample board: the box's every line kind, names, and the
// credit line without a line end; shown one after the other.
TEST_F(Show, BulletinsAreIconvsTextWithLinuxLineEnds) {
  for (const char* f : {"ZORBELIN.DAT", "users.csv"})
    std::filesystem::copy_file(std::filesystem::path(SAMPLE_BOARD_DIR) / f, dir.Path() / f);
  RunOptions make;
  make.program = ZORBELIN_USERS_BINARY;
  make.terminal = false;
  make.args = {"make", "users.csv", "USERFILE.DAT"};
  ASSERT_EQ(RunZorbelin(dir.Path(), make).status, 0);
  RunOptions run;
  run.now = "2024-02-29 12:00:00";
  ASSERT_EQ(RunZorbelin(dir.Path(), run).status, 0);
  const std::string week = dir.Read("ZORBELIN.WEK"), month = dir.Read("ZORBELIN.MON");
  ASSERT_NE(week.find('\xBA'), std::string::npos);
  ASSERT_NE(month.find("\r\n"), std::string::npos);
  const std::string expected = WithLinuxLineEnds(Iconv(dir.Path() / "ZORBELIN.WEK")) +
                               WithLinuxLineEnds(Iconv(dir.Path() / "ZORBELIN.MON"));
  for (const bool terminal : {true, false}) {
    const RunResult r = Run({"ZORBELIN.WEK", "ZORBELIN.MON"}, "C.UTF-8", terminal);
    EXPECT_EQ(r.status, 0) << r.standardError;
    EXPECT_EQ(Shown(r, terminal), expected) << "terminal " << terminal;
    EXPECT_EQ(r.standardError, "");
    // A locale of no character set: a terminal gets UTF-8, a file or a pipe the bytes.
    const RunResult plain = Run({"ZORBELIN.WEK", "ZORBELIN.MON"}, "C", terminal);
    EXPECT_EQ(Shown(plain, terminal),
              terminal ? expected : WithLinuxLineEnds(week) + WithLinuxLineEnds(month));
  }
}

// Every byte, in order: CR (13) is followed by a byte other than LF, so it is no line end,
// and LF (10) alone is one. Off a terminal each control character comes through as iconv
// has it; on a terminal every one but the line end is a question mark.
TEST_F(Show, Every256BytesAgainstIconv) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  dir.Write("ALL.BIN", all);
  std::string masked = all;
  for (char& c : masked)
    if ((static_cast<unsigned char>(c) < 0x20 || c == 0x7F) && c != '\n') c = '?';
  dir.Write("MASKED.BIN", masked);
  const std::string redirected = Iconv(dir.Path() / "ALL.BIN") + "\n";
  ASSERT_GT(redirected.size(), 256u + 128u) << redirected;  // each upper byte two or three
  const std::string onTerminal = Iconv(dir.Path() / "MASKED.BIN") + "\n";

  const RunResult off = Run({"ALL.BIN"}, "C.UTF-8", false);
  EXPECT_EQ(off.status, 0);
  EXPECT_EQ(off.standardOutput, redirected);
  const RunResult on = Run({"ALL.BIN"}, "C.UTF-8", true);
  EXPECT_EQ(on.status, 0);
  EXPECT_EQ(on.console, onTerminal);
  EXPECT_EQ(Run({"ALL.BIN"}, "C", false).standardOutput, all + "\n");
  // A terminal whose locale names no character set, or one that is not installed, gets UTF-8:
  // the front door of a bare system, logged in without LANG.
  for (const char* locale : {"C", "POSIX", "", "xx_YY.UTF-8", "de_DE.ISO-8859-1"}) {
    const RunResult r = Run({"ALL.BIN"}, locale, true);
    EXPECT_EQ(r.status, 0) << locale << ": " << r.standardError;
    EXPECT_EQ(r.console, onTerminal) << "locale " << locale;
  }
}

// In a locale of an 8-bit character set the bytes go out as they are, and on a terminal the
// bytes 0x80 to 0x9F too are shown as ?, since there they are the C1 controls (0x9B is CSI).
TEST_F(Show, AnEightBitLocaleGetsBytesAndATerminalNoC1Controls) {
  const std::filesystem::path locales = dir.Path() / "locales";
  std::filesystem::create_directory(locales);
  const std::string made =
      "localedef -i en_US -f ISO-8859-1 '" + (locales / "en_US.ISO-8859-1").string() + "' 2>&1";
  RunCommand(made);
  if (!std::filesystem::exists(locales / "en_US.ISO-8859-1" / "LC_CTYPE"))
    GTEST_SKIP() << "localedef could not make an ISO-8859-1 locale (the locales package "
                    "holds its sources)";
  // The C library's loader keeps a copy of LOCPATH that it never frees: no leak of the program.
  const std::vector<std::string> environment = {"LOCPATH=" + locales.string(),
                                                "ASAN_OPTIONS=detect_leaks=0"};
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  dir.Write("ALL.BIN", all);
  std::string masked = all;
  for (char& c : masked) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F)) && c != '\n') c = '?';
  }
  EXPECT_EQ(Run({"ALL.BIN"}, "en_US.ISO-8859-1", false, environment).standardOutput, all + "\n");
  EXPECT_EQ(Run({"ALL.BIN"}, "en_US.ISO-8859-1", true, environment).console, masked + "\n");
}

// Like cat: a file that cannot be read is named with the reason, the others are shown all
// the same, and the status says that one failed.
TEST_F(Show, AFileThatCannotBeReadIsNamedAndTheOthersAreShown) {
  dir.Write("A.TXT", "first\r\n");
  dir.Write("B.TXT", "second\r\n");
  std::filesystem::create_directory(dir.Path() / "DIR");
  const RunResult r = Run({"A.TXT", "MISSING", "DIR", "B.TXT"}, "C.UTF-8", false);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.standardOutput, "first\nsecond\n");
  EXPECT_EQ(r.standardError,
            "zorbelin-users: Cannot open MISSING: file not found.\n"
            "zorbelin-users: Cannot open DIR: a directory stands there, no file (file not "
            "found).\n");
}

TEST_F(Show, FailuresOfTheCommandItself) {
  dir.Write("A.TXT", "first\r\n");
  RunOptions full;
  full.program = "/bin/sh";
  full.terminal = false;
  full.args = {"-c", std::string("exec \"$0\" show A.TXT >/dev/full"), ZORBELIN_USERS_BINARY};
  const RunResult r = RunZorbelin(dir.Path(), full);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.standardError,
            "zorbelin-users: cannot write standard output: No space left on device\n");

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--csv", "A.TXT"}, {"--force", "A.TXT"}}) {
    const RunResult bad = Run(args, "C.UTF-8", false);
    EXPECT_EQ(bad.status, 64);
    EXPECT_EQ(bad.standardOutput, "");
    EXPECT_TRUE(bad.standardError.ends_with("\nTry 'zorbelin-users --help'.\n"))
        << bad.standardError;
  }
}

// On Linux "/?" is a path: a file named "?" in the root directory, which show and list try to
// read, as any other name; zorbelin, which takes no path there, refuses it.
TEST_F(Show, SlashQuestionMarkIsAPathOnLinux) {
  const RunResult r = Run({"/?"}, "C.UTF-8", false);
  EXPECT_EQ(r.status, std::filesystem::exists("/?") ? 0 : 3);
  EXPECT_EQ(r.standardOutput.find("usage:"), std::string::npos);
  RunOptions o;
  o.terminal = false;
  o.args = {"/?"};
  const RunResult z = RunZorbelin(dir.Path(), o);
  EXPECT_EQ(z.status, 64);
  EXPECT_EQ(z.standardOutput, "");
  EXPECT_EQ(z.standardError, "zorbelin: unexpected argument /?\nTry 'zorbelin --help'.\n");
}

}  // namespace
}  // namespace zorbelin::testing
