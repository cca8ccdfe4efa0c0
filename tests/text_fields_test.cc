/*
 * Checks padding, centering and trimming of length-counted byte texts against tables of expected
 * results. T and S convert between std::string and LongText, so that cases can be written and
 * compared as ordinary strings, NUL bytes included. The blank-filling forms are checked against
 * the same rows as the forms that take a fill character.
 */
#include "textutil/text_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace zorbelin {
namespace {

std::string S(const LongText& t) { return std::string(t.View()); }
LongText T(const std::string& s) {
  return LongText::FromBytes(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

TEST(PadRight, FillsToTheWidthAndNeverShortens) {
  // Texts as long as the width or longer must come back whole: 20 characters stay 20 at width 17.
  // 254 to 255 reaches the largest width a uint8_t holds.
  struct Case {
    std::string text;
    char fill;
    int width;
    std::string expected;
  } cases[] = {
      {"", ' ', 17, std::string(17, ' ')},
      {"", '*', 0, ""},
      {"abc", '.', 5, "abc.."},
      {std::string(20, 'x'), ' ', 17, std::string(20, 'x')},
      {std::string(17, 'x'), ' ', 17, std::string(17, 'x')},
      {std::string(254, 'x'), '#', 255, std::string(254, 'x') + "#"},
      {std::string(1, '\0'), '\0', 3, std::string(3, '\0')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S(PadRightWith(T(c.text), static_cast<unsigned char>(c.fill),
                             static_cast<uint8_t>(c.width))),
              c.expected)
        << c.text.size() << " to " << c.width;
    // PadRight takes no fill, so only rows filled with blanks apply to it.
    if (c.fill == ' ') {
      EXPECT_EQ(S(PadRight(T(c.text), static_cast<uint8_t>(c.width))), c.expected);
    }
  }
}

TEST(PadRight, EveryWidthGivesMaxOfLengthAndWidth) {
  // Covers lengths below, at and above the width: length 2 at width 8 gives 8, length 5 at width 3
  // stays 5.
  for (int length = 0; length <= 5; ++length)
    for (int width = 0; width <= 8; ++width)
      EXPECT_EQ(PadRight(T(std::string(static_cast<std::size_t>(length), 'a')),
                         static_cast<uint8_t>(width))
                    .Length(),
                std::max(length, width));
}

TEST(Center, PutsTheOddRemainderOnTheRight) {
  // The left side gets half the spare width, rounded down: 26 characters in 75 leave 49, so 24 go
  // left and 25 right; "a" in 2 gets 0 and 1.
  struct Case {
    std::string text;
    char fill;
    int width;
    std::string expected;
  } cases[] = {
      {" USER BIRTHDAYS THIS WEEK", ' ', 75,
       std::string(25, ' ') + " USER BIRTHDAYS THIS WEEK" + std::string(25, ' ')},
      {" USER BIRTHDAYS THIS MONTH", ' ', 75,
       std::string(24, ' ') + " USER BIRTHDAYS THIS MONTH" + std::string(25, ' ')},
      {"", '-', 4, "----"},
      {"ab", '-', 7, "--ab---"},
      {"abc", ' ', 0, "abc"},
      {"abcdef", '-', 4, "abcdef"},
      {"ab", '-', 2, "ab"},
      {"a", '-', 2, "a-"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        S(CenterWith(T(c.text), static_cast<unsigned char>(c.fill), static_cast<uint8_t>(c.width))),
        c.expected)
        << '"' << c.text << "\" in " << c.width;
    if (c.fill == ' ') {
      EXPECT_EQ(S(Center(T(c.text), static_cast<uint8_t>(c.width))), c.expected);
    }
  }
}

TEST(Trim, RemovesCodesUpTo32AtBothEndsOnly) {
  // Bytes must compare as unsigned: 0xff read as a signed char would be -1 and be trimmed as a
  // code below 32. The explicit length 5 keeps the leading NUL in the text.
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"", ""},
      {" \t\r\n\x01\x1f ", ""},
      {std::string("\0 Bob", 5), "Bob"},
      {"  Bob Lee  ", "Bob Lee"},
      {"a \t b", "a \t b"},
      {"\xff", "\xff"},
      {" \x7f ", "\x7f"},
      {"\x80 x \xfe", "\x80 x \xfe"},
      {"!", "!"},
  };
  for (const Case& c : cases) EXPECT_EQ(S(Trim(T(c.text))), c.expected);
}

TEST(TextFields, TakeTextsOfEveryMaximumWhole) {
  // 248 blanks and a name fill a 255-character text; the name lies past every shorter maximum.
  const std::string padded = std::string(248, ' ') + "Ann Lee";
  const TextView wide(reinterpret_cast<const unsigned char*>(padded.data()),
                      static_cast<int>(padded.size()));
  EXPECT_EQ(S(Trim(wide)), "Ann Lee");
  // Width 3 is below the length of 255, so nothing is cut; at width 255 Center has nothing to add.
  EXPECT_EQ(S(PadRight(wide, 3)), padded);
  EXPECT_EQ(S(Center(wide, 255)), padded);
  // Short maxima, literals and embedded NUL bytes.
  EXPECT_EQ(S(PadRight(Text<4>("ab"), 6)), "ab    ");
  EXPECT_EQ(S(Trim(Text<4>(" ab "))), "ab");
  EXPECT_EQ(S(Center("ab", 6)), "  ab  ");
  // Two spare places put one NUL on each side; the counted strings keep comparison from stopping
  // at the first.
  EXPECT_EQ(S(CenterWith(T(std::string("a\0b", 3)), '\0', 5)), std::string("\0a\0b\0", 5));
  // An empty text grows to the largest width, all of it fill.
  EXPECT_EQ(S(PadRightWith("", 'x', 255)), std::string(255, 'x'));
}

}  // namespace
}  // namespace zorbelin
