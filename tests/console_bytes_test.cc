// What each kind of terminal is shown of a name from a file: the control characters that act
// on it become one '?' each, everything else stays, and a file or a pipe gets every byte.
#include "dosutil/console_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace zorbelin {
namespace {

std::string Shown(std::string text, Terminal terminal) {
  text.resize(
      ShowControlsAsMarks(reinterpret_cast<unsigned char*>(text.data()), text.size(), terminal));
  return text;
}

TEST(ShowControlsAsMarks, EachTerminalLosesTheControlsThatActOnIt) {
  const struct {
    std::string text, utf8, eightBit, console;
  } cases[] = {
      {"", "", "", ""},
      {"ZORBELIN.WEK", "ZORBELIN.WEK", "ZORBELIN.WEK", "ZORBELIN.WEK"},
      {std::string("\0\x01\x07\x1b\x1f\x7f", 6), "??????", "??????", "??????"},
      {" ~", " ~", " ~", " ~"},  // the printable edges
      // Code page 437 letters (0x80 to 0x9F): bytes a UTF-8 terminal does not act on alone.
      {"M\x81LLER \x9B"
       "2J",
       "M\x81LLER \x9B"
       "2J",
       "M?LLER ?2J",
       "M\x81LLER \x9B"
       "2J"},
      // UTF-8's C1 controls, two bytes that are one character: CSI, OSC, and the edges.
      {"\xC2\x9B"
       "2J\xC2\x9D"
       "0;x",
       "?2J?0;x", "\xC2?2J\xC2?0;x",
       "\xC2\x9B"
       "2J\xC2\x9D"
       "0;x"},
      {"\xC2\x80\xC2\x9F\xC2\xA0\xC2\x7F", "??\xC2\xA0\xC2?", "\xC2?\xC2?\xC2\xA0\xC2?",
       "\xC2\x80\xC2\x9F\xC2\xA0\xC2?"},
      {"\xC2", "\xC2", "\xC2", "\xC2"},  // a lead byte at the end
      {"\xA0\xFF", "\xA0\xFF", "\xA0\xFF", "\xA0\xFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Shown(c.text, Terminal::kNone), c.text);
    EXPECT_EQ(Shown(c.text, Terminal::kUtf8), c.utf8) << c.text;
    EXPECT_EQ(Shown(c.text, Terminal::kEightBit), c.eightBit) << c.text;
    EXPECT_EQ(Shown(c.text, Terminal::kConsole), c.console) << c.text;
  }
}

}  // namespace
}  // namespace zorbelin
