// Synchronet's main.ini as the board's xpdev reader takes it, and [dir] data made a directory as
// the board's prep_dir makes it, on POSIX and on Windows: each rule written by hand from the
// board's source. The board's own answers on generated files are in board_config_table_test.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "boards/synchronet/synchronet_ini.h"
#include "boards/synchronet/synchronet_prep_dir.h"

namespace zorbelin {
namespace {

struct Lookup {
  IniLookup found;
  std::string value;
};

Lookup Data(const std::string& text, const char* section = "dir", const char* key = "data",
            IniRead read = IniRead::kString) {
  char value[kSynchronetIniValueBytes];
  const IniLookup found =
      FindSynchronetIniValue(text.data(), text.size(), section, key, read, value);
  return {found, found == IniLookup::kValue ? value : ""};
}

TEST(SynchronetIni, ReadsAsTheBoardsReader) {
  const IniLookup kDefault = IniLookup::kDefault, kValue = IniLookup::kValue;
  const std::string longLine = "; " + std::string(2046, 'x');  // 2048 bytes: a piece of its own
  const struct {
    const char* what;
    std::string text;
    IniLookup found;
    std::string value;
  } cases[] = {
      {"stock", "qwk_id=X\n[dir]\n\tdata=../data/\n\texec=../exec/\n", kValue, "../data/"},
      {"an indented key after another", "[dir]\n\texec = ../exec/\n\tdata = ../dat2/\n", kValue,
       "../dat2/"},
      {"case of section and key", "[DIR]\nData = ../dat2/\n", kValue, "../dat2/"},
      {"a comment after the value is kept", "[dir]\ndata = ../dat2/ ; note\n", kValue,
       "../dat2/ ; note"},
      {"the first section of a name", "[dir]\nexec=x\n[dir]\ndata=../dat2/\n", kDefault, ""},
      {"the first key of a name", "[dir]\ndata=a\ndata=b\n", kValue, "a"},
      {"a section name trimmed", "[ dir ]\ndata=../dat2/\n", kValue, "../dat2/"},
      {"a section line indented", "\t[dir]\ndata=../dat2/\n", kValue, "../dat2/"},
      {"the name up to the last ]", "[dir] x]\ndata=a\n[dir]]\ndata=b\n", kDefault, ""},
      {"text after ] is no part of the name", "[dir] ; dirs\ndata=a\n", kValue, "a"},
      {"a literal unquoted and unescaped", "[dir]\ndata: \"..\\\\dat2\\\\\"\n", kValue,
       "..\\dat2\\"},
      {"a literal keeps its blanks at the end", "[dir]\ndata: ../dat2/  \n", kValue, "../dat2/  "},
      {"a literal's key unescaped", "[dir]\nd\\x61ta: a\n", kValue, "a"},
      {"escapes: hex, decimal, named", "[dir]\ndata: \\x41\\066\\t\\q\n", kValue, "AB\tq"},
      {"a literal up to the last quote", "[dir]\ndata: \"a\"b\"\n", kValue, "a\"b"},
      {"the earlier of = and :", "[dir]\ndata = c:x\nexec: d=y\n", kValue, "c:x"},
      {"an empty literal is a value", "[dir]\ndata: \"\"\n", kValue, ""},
      {"a lone quote is blank", "[dir]\ndata: \"\n", kDefault, ""},
      {"an empty value is the default", "[dir]\ndata =\n", kDefault, ""},
      {"blanks only are the default", "[dir]\ndata =  \t \n", kDefault, ""},
      {"an escaped NUL makes an empty value", "[dir]\ndata: \\0x\n", kValue, ""},
      {"0xFF ends a value",
       "[dir]\ndata = ab\xFF"
       "cd\n",
       kValue, "ab"},
      {"0xFF is a blank", "[dir]\ndata = \xFF../dat2/\xFF\n", kValue, "../dat2/"},
      {"a comment line", "[dir]\n ; data=x\ndata=y\n", kValue, "y"},
      {"# is no comment", "[dir]\n#data=x\ndata=y\n", kValue, "y"},
      {"!eof ends the file", "[dir]\n!EOF  \ndata=x\n", kDefault, ""},
      {"!eof only at the line's start", "[dir]\nexec=e\n !eof\ndata=x\n", kDefault, ""},
      {"!eof in the lines before any section", "q=1\n!eof\n[dir]\ndata=x\n", kDefault, ""},
      {"a [ line without ] ends the section", "[dir]\n[oops\ndata=x\n", kDefault, ""},
      {"another section ends it", "[dir]\n[node]\ndata=x\n", kDefault, ""},
      {"no such section", "[dirs]\ndata=x\n", kDefault, ""},
      {"CR LF", "[dir]\r\ndata = ../dat2/\r\n", kValue, "../dat2/"},
      {"no line end at the end", "[dir]\ndata=x", kValue, "x"},
      {"a NUL cuts its line", std::string("[dir]\nda\0ta=x\ndata=y\n", 20), kValue, "y"},
      {"a long line goes on as a line of its own", "[dir]\n" + longLine + "data=x\n", kValue, "x"},
      {"a line of 2048 bytes and its line end", "[dir]\n" + longLine + "\ndata=x\n", kValue, "x"},
      {"a long value kept whole", "[dir]\ndata=" + std::string(300, 'd') + "\n", kValue,
       std::string(300, 'd')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Lookup l = Data(c.text);
    EXPECT_EQ(l.found, c.found);
    EXPECT_EQ(l.value, c.value);
  }
}

TEST(SynchronetIni, TheLinesBeforeTheFirstSection) {
  EXPECT_EQ(Data("qwk_id=X\n[dir]\n", nullptr, "qwk_id").value, "X");
  EXPECT_EQ(Data("\n\n  QWK_ID : \"Y\"\n", nullptr, "qwk_id").value, "Y");
  EXPECT_EQ(Data("[dir]\nqwk_id=X\n", nullptr, "qwk_id").found, IniLookup::kDefault);
  EXPECT_EQ(Data("a=1\n[x\nqwk_id=X\n", nullptr, "qwk_id").found, IniLookup::kDefault);
  // The root's lines are no section's: a section of the name comes only after them.
  EXPECT_EQ(Data("data=x\n[dir]\ndata=y\n").value, "y");
}

// iniGetInteger's way: a ":" line as a "=" line, no 0xFF cut; true, yes and on are 1.
TEST(SynchronetIni, NumbersAsTheBoardReadsThem) {
  EXPECT_EQ(Data("date_fmt : \"1\"\n", nullptr, "date_fmt", IniRead::kNumber).value, "\"1\"");
  EXPECT_EQ(Data("n=1\xFF"
                 "2\n",
                 nullptr, "n", IniRead::kNumber)
                .value,
            "1\xFF"
            "2");
  const struct {
    const char* text;
    bool isSigned;
    long number;
  } cases[] = {
      {"1", true, 1},           {"0x20000", false, 0x20000}, {"017", true, 15}, {"-1", true, -1},
      {"True", true, 1},        {"yes;x", true, 1},          {"ON ", true, 1},  {"onward", true, 0},
      {"truely", true, 0},      {"12abc", true, 12},         {"x", true, 0},    {"", true, 0},
      {"4294967297", false, 1},  // strtoul's value as the board's 32-bit unsigned keeps it
  };
  for (const auto& c : cases)
    EXPECT_EQ(SynchronetIniNumber(c.text, c.isSigned), c.number) << c.text;
}

// c_unescape_str takes a "\" at a string's end past its NUL: a value ends there; a key goes on
// into the value, which it takes in (shifted by the NUL it ate); with both, the board reads on
// into what its buffer held before.
TEST(SynchronetIni, ALoneBackslashAtALiteralsEnd) {
  EXPECT_EQ(Data("[dir]\ndata: ..\\dat2\\\n").value, "..dat2");
  EXPECT_EQ(Data("[dir]\ndata: \"..\\dat2\\\"\n").value, "..dat2");
  // The key "data\" eats the ":"'s NUL and takes "../dat2/" in a byte early: it is "data", and
  // the value (from where it started) what is left there.
  EXPECT_EQ(Data("[dir]\ndata\\:../dat2/\ndata=y\n").value, "./dat2/");
  EXPECT_EQ(Data("[dir]\ndata\\ : x\n").value, "x");  // a blank before ":" ends the spill
  EXPECT_EQ(Data("[dir]\nexec\\:x\\\ndata=y\n").found, IniLookup::kUnforeseen);
  // Not in a "key = value" line.
  EXPECT_EQ(Data("[dir]\ndata = ..\\dat2\\\n").value, "..\\dat2\\");
}

TEST(SynchronetPrepDir, MakesTheDirectoryAsTheBoardDoes) {
  const PathStyle kPosix = PathStyle::kPosix, kWindows = PathStyle::kWindows;
  const PrepDir kDirectory = PrepDir::kDirectory;
  const std::string long99 = "/" + std::string(97, 'd') + "/";  // 99 bytes, "/." makes 100
  const struct {
    PathStyle style;
    const char* control;
    std::string value;
    PrepDir result;
    const char* want;
  } cases[] = {
      {kPosix, "/sbbs/ctrl", "../data/", kDirectory, "/sbbs/data/"},
      {kPosix, "/sbbs/ctrl/", "..\\data\\", kDirectory, "/sbbs/data/"},
      {kPosix, "/sbbs/ctrl", "../data", kDirectory, "/sbbs/data/"},
      {kPosix, "/sbbs/ctrl", "./../data/./", kDirectory, "/sbbs/data/"},
      {kPosix, "/sbbs/ctrl", "../x/../y//data/", kDirectory, "/sbbs/y/data/"},
      {kPosix, "/sbbs/ctrl", "data/", kDirectory, "/sbbs/ctrl/data/"},
      {kPosix, "/sbbs/ctrl", "../../../../x/", kDirectory, "/x/"},  // .. at the root stays
      {kPosix, "/sbbs/ctrl", "/srv/sbbs/../data/", kDirectory, "/srv/data/"},
      {kPosix, "/sbbs/ctrl", "\\srv\\data", kDirectory, "/srv/data/"},
      {kPosix, "/sbbs/ctrl", "../dat2:", kDirectory, "/sbbs/dat2:./"},  // no separator after :
      {kPosix, "/sbbs/ctrl", "../dat2/  ", kDirectory, "/sbbs/dat2/  /"},
      {kPosix, "/sbbs/ctrl", "../...", kDirectory, "/sbbs/.../"},
      {kPosix, "ctrl", "../data/", kDirectory, "data/"},  // relative to DIR
      {kPosix, "ctrl", "../../shared/", kDirectory, "../shared/"},
      {kPosix, "", "../data/", kDirectory, "../data/"},
      {kPosix, "ctrl", "..", kDirectory, ""},
      {kPosix, "/sbbs/ctrl", "", PrepDir::kWorkingDir, ""},
      {kPosix, "/sbbs/ctrl", "/", PrepDir::kWorkingDir, ""},  // the root comes out empty
      {kPosix, "/sbbs/ctrl", "../../", PrepDir::kWorkingDir, ""},
      {kPosix, "/sbbs/ctrl", "1:dat2", PrepDir::kWorkingDir, ""},  // as it stands, relative
      {kPosix, "/sbbs/ctrl", "~:dat2", PrepDir::kHomeDir, ""},
      {kPosix, "/sbbs/ctrl", "C:\\sbbs\\data\\", PrepDir::kWindowsPath, ""},
      {kPosix, "/sbbs/ctrl", "\\\\server\\share", PrepDir::kWindowsPath, ""},
      {kPosix, "/sbbs/ctrl", std::string(100, 'd'), PrepDir::kCut, ""},  // the path it makes
      {kPosix, "/sbbs/ctrl", std::string(101, 'd'), PrepDir::kCut, ""},
      {kPosix, "/s", long99, kDirectory, long99.c_str()},
      {kPosix, "/s", long99 + "d", PrepDir::kCut, ""},  // "/." after it makes 102
      // "/s/" in front: 101 bytes with the ".", of which the board keeps the 100 that matter.
      {kPosix, "/s", std::string(96, 'd') + "/", kDirectory, nullptr},
      {kPosix, "/s", std::string(97, 'd') + "/", PrepDir::kCut, ""},  // the directory: 101
      {kWindows, "C:\\sbbs\\ctrl", "..\\data\\", kDirectory, "C:\\sbbs\\data\\"},
      {kWindows, "C:\\sbbs/ctrl", "../data/", kDirectory, "C:\\sbbs\\data\\"},
      {kWindows, "C:\\sbbs\\ctrl", "c:\\mine\\data", kDirectory, "c:\\mine\\data\\"},
      {kWindows, "C:\\sbbs\\ctrl", "D:/Data/", kDirectory, "D:\\Data\\"},
      {kWindows, "C:\\sbbs\\ctrl", "\\data\\", PrepDir::kDriveRelative, ""},  // which drive?
      {kWindows, "C:\\sbbs\\ctrl", "..\\..\\..\\", kDirectory, "C:\\"},
      {kWindows, "ctrl", "..\\data\\", kDirectory, "data/"},  // relative: as the others
      {kWindows, "sbbs\\ctrl", "sub\\..\\data", kDirectory, "sbbs/ctrl/data/"},
      {kWindows, "C:\\sbbs\\ctrl", "D:data", PrepDir::kDriveRelative, ""},
      {kWindows, "C:\\sbbs\\ctrl", "C:", PrepDir::kDriveRelative, ""},
      {kWindows, "C:\\sbbs\\ctrl", "1:\\data", PrepDir::kDriveRelative, ""},
      {kWindows, "C:\\sbbs\\ctrl", "\\\\server\\share\\data", PrepDir::kNetwork, ""},
      {kWindows, "C:\\sbbs\\ctrl", "..\\data.\\", PrepDir::kTrimmedName, ""},
      {kWindows, "C:\\sbbs\\ctrl", "..\\data \\", PrepDir::kTrimmedName, ""},
      {kWindows, "C:\\sbbs\\ctrl", "", PrepDir::kWorkingDir, ""},
      {kWindows, "C:\\s", "C:\\" + std::string(96, 'd') + "\\", kDirectory, nullptr},
      {kWindows, "C:\\s", "C:\\" + std::string(97, 'd') + "\\", PrepDir::kCut, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.style == kPosix ? "POSIX " : "Windows ") + c.control + " + " +
                 c.value);
    char out[kMaxPathLength];
    EXPECT_EQ(SynchronetPrepDir(c.control, c.value.c_str(), c.style, kSynchronetDirBytes, out),
              c.result);
    if (c.result == kDirectory && c.want != nullptr) {
      EXPECT_STREQ(out, c.want);
    }
  }
}

// The board's own prep_dir on Windows (fixtures/synchronet-config/README): every directory this
// program makes is the board's, and every value it refuses is one the board would cut or take
// with the shapes refused here.
TEST(SynchronetPrepDir, OnWindowsAsTheBoardsWindowsBuild) {
  std::ifstream in(std::string(FIXTURES_DIR) + "/synchronet-config/windows-answers.txt");
  int rows = 0, same = 0;
  for (std::string line; std::getline(in, line); ++rows) {
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string value = line.substr(0, tab), board = line.substr(tab + 1);
    SCOPED_TRACE(value + " -> " + board);
    char out[kMaxPathLength];
    const PrepDir r = SynchronetPrepDir("C:\\sbbs\\ctrl", value.c_str(), PathStyle::kWindows,
                                        kSynchronetDirBytes, out);
    if (board == "cut") {
      EXPECT_EQ(r, PrepDir::kCut);
    } else if (r == PrepDir::kDirectory) {
      EXPECT_EQ(out, board);
      ++same;
    } else {
      EXPECT_TRUE(r == PrepDir::kDriveRelative || r == PrepDir::kNetwork ||
                  r == PrepDir::kTrimmedName)
          << static_cast<int>(r);
    }
  }
  EXPECT_GT(rows, 60);
  EXPECT_GT(same, 35);
}

}  // namespace
}  // namespace zorbelin
