// What zorbelin-users show makes of a file's bytes: line ends, and control characters on a
// terminal and off it, however the file is cut into pieces.
#include "tools/file_show.h"

#include <gtest/gtest.h>

#include <string>

namespace zorbelin::testing {
namespace {

std::string Shown(const std::string& file, Terminal terminal, std::size_t piece) {
  ShownText shown(terminal);
  std::string out;
  for (std::size_t at = 0; at < file.size(); at += piece) out += shown.Next(file.substr(at, piece));
  return out + shown.Finish();
}

TEST(ShownText, LineEndsAndControlCharacters) {
  const struct {
    std::string file, onTerminal, elsewhere;
  } cases[] = {
      {"", "", ""},
      {"a\r\nb\r\n", "a\nb\n", "a\nb\n"},
      {"a\nb\n", "a\nb\n", "a\nb\n"},
      {"credit, no line end", "credit, no line end\n", "credit, no line end\n"},
      {"\r\n\r\n", "\n\n", "\n\n"},
      {"a\rb\r", "a?b?\n", "a\rb\r\n"},  // a lone CR is no line end
      {"a\r\r\nb", "a?\nb\n", "a\r\nb\n"},
      {"\n\r", "\n?\n", "\n\r\n"},
      {std::string("\0\x07\t\x1a\x1b[2J\x7f", 9), "?????[2J?\n",
       std::string("\0\x07\t\x1a\x1b[2J\x7f\n", 10)},
      {"\xC9\xCD\xBB\r\n\xBA \xB3\xBA\r\n\xFF", "\xC9\xCD\xBB\n\xBA \xB3\xBA\n\xFF\n",
       "\xC9\xCD\xBB\n\xBA \xB3\xBA\n\xFF\n"},
  };
  for (const auto& c : cases) {
    for (std::size_t piece = 1; piece <= c.file.size() + 1; ++piece) {
      EXPECT_EQ(Shown(c.file, Terminal::kUtf8, piece), c.onTerminal)
          << c.file << " in pieces of " << piece;
      EXPECT_EQ(Shown(c.file, Terminal::kNone, piece), c.elsewhere)
          << c.file << " in pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace zorbelin::testing
