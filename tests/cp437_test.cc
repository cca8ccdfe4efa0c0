// Our code page 437 table against the C library's iconv(3).
#include <gtest/gtest.h>
#include <iconv.h>

#include "tools/cp437_strings.h"

namespace zorbelin {
namespace {

// Checks the code page 437 table in both directions, with iconv as the independent reference. One
// helper does a whole conversion and reports failure through ok, so the tests can compare results
// for valid input and refusals for bad input.
std::string Iconv(const char* from, const char* to, const std::string& in, bool& ok) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string input = in;
  char* src = input.data();
  std::size_t srcLeft = input.size();
  // Four bytes per input byte plus four leaves room for the longest UTF-8 form, so iconv cannot
  // fail for lack of space.
  std::string out(in.size() * 4 + 4, '\0');
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  // iconv lowers dstLeft as it writes: a one-byte input gets 8 bytes, and if 2 are written, 6 are
  // left and the string is cut to 2.
  out.resize(out.size() - dstLeft);
  return out;
}

TEST(Cp437, EveryByteDecodesAsIconvDecodesIt) {
  // An int counter, because an unsigned char would wrap from 255 to 0 and the loop would not end.
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    bool ok = false;
    const std::string expected = Iconv("CP437", "UTF-8", byte, ok);
    ASSERT_TRUE(ok) << b;
    EXPECT_EQ(Utf8FromCp437(byte), expected) << "byte " << b;
    std::string back;
    std::size_t at = 0;
    ASSERT_TRUE(Cp437FromUtf8(expected, back, at)) << b;
    EXPECT_EQ(back, byte);
  }
}

TEST(Cp437, CharactersItLacksAreRejectedWhereTheyStand) {
  const struct {
    std::string utf8;
    // Byte offset of the rejected character's first byte, so "Euro " puts the sign at 5.
    std::size_t at;
  } cases[] = {
      {"S\xC3\xB8ren", 1},        // ø is code page 865's, not 437's
      {"Euro \xE2\x82\xAC", 5},   // €
      {"ab\xF0\x9F\x8E\x82", 2},  // an emoji
      {"\xC3", 0},                // cut short
      {"x\xC0\xAF", 1},           // overlong '/'
      {"\xED\xA0\x80", 0},        // a surrogate
      {"\x80", 0},                // a lone continuation byte
  };
  for (const auto& c : cases) {
    std::string out;
    // 99 is no case's offset, so a call that leaves it unset fails the check below.
    std::size_t at = 99;
    EXPECT_FALSE(Cp437FromUtf8(c.utf8, out, at)) << c.utf8;
    EXPECT_EQ(at, c.at) << c.utf8;
    bool ok = true;
    (void)Iconv("UTF-8", "CP437", c.utf8, ok);
    EXPECT_FALSE(ok) << "iconv agrees that " << c.utf8 << " has no code page 437 form";
  }
}

TEST(Cp437, NamesConvertLikeIconv) {
  // Some literals are split because a hex escape takes every hex digit after it: \x9F followed
  // directly by e would read as one escape.
  for (const std::string name : {"Zo\xC3\xAB Br\xC3\xB6nt\xC3\xAB",
                                 "Stra\xC3\x9F"
                                 "e",
                                 "\xC3\x85"
                                 "berg",
                                 "Pe\xC3\xB1"
                                 "a",
                                 "plain"}) {
    bool ok = false;
    const std::string expected = Iconv("UTF-8", "CP437", name, ok);
    ASSERT_TRUE(ok);
    std::string out;
    std::size_t at = 0;
    ASSERT_TRUE(Cp437FromUtf8(name, out, at));
    EXPECT_EQ(out, expected);
  }
}

}  // namespace
}  // namespace zorbelin
