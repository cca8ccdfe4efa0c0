/*
 * Checks the conversion between dates and text laid out by a picture, where runs of d, m and y
 * mark the fields and other characters stand for themselves. One direction writes a day number, or
 * a day, month and year, into the picture; the other reads the fields out of a text and makes a
 * day number of them. Fields the picture lacks come from shared defaults, which the fixture sets
 * before each test. The remaining tests call the functions for single fields and characters
 * directly.
 */
#include "calendar/date_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "calendar/today.h"

namespace zorbelin {
namespace {

// Days are counted from 01-01-1600 as 0: 176 years with 43 leap days make 64283, and July 4th is
// 185 days into 1776.
constexpr DayNumber kJuly4th1776 = 64468;

// The examples write a blank as a middle dot; here it is '.'-free '_' for readability.
std::string Blanks(std::string s) {
  for (char& c : s)
    if (c == '_') c = ' ';
  return s;
}

std::string S(const Picture& p) { return std::string(p.View()); }

class DatePicture : public ::testing::Test {
 protected:
  // Without fixed values, the expected dates for pictures that lack a month or year would depend
  // on what the globals held before.
  void SetUp() override {
    DefaultYear = 2026;
    DefaultMonth = 12;
  }
};

TEST_F(DatePicture, FormatsADayNumber) {
  // Only one run is filled for each letter, so the second "mm" in "mm/mm" stays. In "Today
  // mm-dd-yyyy" the d and y of "Today" are those runs: they take 4 and the last digit of 1776, and
  // the later "dd-yyyy" is left alone. Lower case pads with zeros and upper case with blanks, and
  // a picture is cut at 20 characters.
  const struct {
    const char* picture;
    DayNumber dn;
    const char* expected;
  } cases[] = {
      {"mm-dd-yyyy", kJuly4th1776, "07-04-1776"},
      {"yyyy", kJuly4th1776, "1776"},
      {"MM/DD/YY", kJuly4th1776, "_7/_4/76"},
      {"Mm/Dd/YYYY", kJuly4th1776, "_7/_4/1776"},
      {"dd.mm.yy", kJuly4th1776, "04.07.76"},
      {"YY/yyyy", kJuly4th1776, "YY/1776"},
      {"mm/mm", kJuly4th1776, "07/mm"},
      {"mm-dd-yyyy-extra-long-picture", kJuly4th1776, "07-04-1776-extra-lon"},
      {"", kJuly4th1776, ""},
      {"Today mm-dd-yyyy", kJuly4th1776, "To4a6 07-dd-yyyy"},
      {"mm-dd-yyyy", BadDate, "__-__-____"},
      {"yyyy", BadDate, "____"},
      {"MM/DD/YY", BadDate, "__/__/__"},
      {"Today mm", BadDate, "To_a_ __"},
      {"mm-dd-yyyy", 0, "01-01-1600"},
      {"mm-dd-yyyy", 876581, "12-31-3999"},
      {"mm-dd-yyyy", -2, "01--1-1600"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(S(DayNumberToText(c.picture, c.dn)), Blanks(c.expected)) << c.picture << ' ' << c.dn;
}

TEST_F(DatePicture, FormatsValuesWithoutTestingThem) {
  // Numbers are set to the right and lose their front when the run is too short: -15 in "dd" is
  // "15". The first letter of the run chooses the padding, so "dD" gives "03" and "Dd" a blank and
  // 3. Zeros go before the sign, as in "0-32768".
  const struct {
    const char* picture;
    int day, month, year;
    const char* expected;
  } cases[] = {
      {"mm-dd-yyyy", 4, 7, 76, "07-04-1976"},
      {"mm-dd-yyyy", 31, 2, 2023, "02-31-2023"},
      {"dd", 0, 1, 2000, "00"},
      {"DDDD", -5, 1, 2000, "__-5"},
      {"dd", -15, 1, 2000, "15"},
      {"ddd", -15, 1, 2000, "-15"},
      {"yy", 1, 1, 1990, "90"},
      {"dD", 3, 1, 2000, "03"},
      {"Dd", 3, 1, 2000, "_3"},
      {"d/m", 9, 9, 2000, "9/9"},
      {"ddddd", 1, 1, -32768, "00001"},
      {"yyyyyyy", 1, 1, -32768, "0-32768"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(S(DMYToText(c.picture, static_cast<int16_t>(c.day), static_cast<int16_t>(c.month),
                          static_cast<int16_t>(c.year))),
              Blanks(c.expected))
        << c.picture;
}

TEST_F(DatePicture, ParsesTextsToDayNumbers) {
  // A text whose length differs from the picture's is not read at all, so "7-4-1776" gives the
  // defaults: day 1, month 12, year 2026. Separators are not compared. A blank field is an error
  // and not a default, years run from 1600 to 3999, and a year such as 76 means 1976. A leading $
  // marks hexadecimal: $6F0 is 1776. With "YY/yyyy" reading takes the first run, 90, although
  // writing would fill the lower-case one.
  const DayNumber firstOfDefaultMonth = DMYtoDayNumber(1, 12, 2026);
  const struct {
    const char* picture;
    const char* text;
    DayNumber expected;
  } cases[] = {
      {"mm-dd-yyyy", "07-04-1776", kJuly4th1776},
      {"mm-dd-yyyy", "_7-_4-1776", kJuly4th1776},
      {"mm-dd-yyyy", "+7-04-1776", kJuly4th1776},
      {"mm-dd-yyyy", "07/04/1776", kJuly4th1776},
      {"mm-dd-yyyy", "07-04-0076", DMYtoDayNumber(4, 7, 1976)},
      {"mm-dd-yyyy", "7-4-1776", firstOfDefaultMonth},
      {"mm-dd-yyyy", "1x-01-1990", BadDate},
      {"mm-dd-yyyy", "-1-01-1990", BadDate},
      {"mm-dd-yyyy", "07-04-1599", BadDate},
      {"mm-dd-yyyy", "07-04-4000", BadDate},
      {"mm-dd-yyyy", "02-29-1999", BadDate},
      {"mm-dd-yyyy", "__-__-1990", BadDate},
      {"mm-dd-yyyy", "__-__-____", BadDate},
      {"mm-dd-yyyy", "+_-04-1776", BadDate},
      {"mm/dd/yy", "07/04/76", DMYtoDayNumber(4, 7, 1976)},
      {"yyyy", "1990", DMYtoDayNumber(1, 12, 1990)},
      {"mm-dd-yyyy", "$7-04-1776", kJuly4th1776},
      {"mm-dd-yyyy", "$a-04-1776", DMYtoDayNumber(4, 10, 1776)},
      {"mm-dd-yyyy", "$--04-1776", BadDate},
      {"mm-dd-yyyy", "07-04-$6F0", DMYtoDayNumber(4, 7, 1776)},
      {"yyyyyyyyyyy", "00000001990", DMYtoDayNumber(1, 12, 1990)},
      // 65536 + 1990: only the low 16 bits count.
      {"yyyyyyyyyyy", "00000067526", DMYtoDayNumber(1, 12, 1990)},
      {"yyyyyyyyyyy", "02147420102", DMYtoDayNumber(1, 12, 1990)},  // 0x7FFF07C6
      {"yyyyyyyyyyy", "02147485638", BadDate},  // 0x800007C6: beyond the signed range
      {"yyyyyyyyy", "$100007C6", DMYtoDayNumber(1, 12, 1990)},
      {"yyyyyyyyyy", "$1000007C6", BadDate},
      {"YY/yyyy", "90/2000", DMYtoDayNumber(1, 12, 1990)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextToDayNumber(c.picture, Blanks(c.text).c_str()), c.expected)
        << c.picture << " " << c.text;
}

TEST_F(DatePicture, TextToDMYDeliversTheFieldsAsRead) {
  DMY d;
  EXPECT_TRUE(TextToDMY("mm/dd/yy", "07/04/76", d));
  // The year stays 76 here; the step to 1976 belongs to the conversion into a day number.
  EXPECT_EQ(d, (DMY{4, 7, 76}));
  EXPECT_TRUE(TextToDMY("", "", d));
  EXPECT_EQ(d, (DMY{1, 12, 2026}));
  EXPECT_FALSE(TextToDMY("mm-dd-yyyy", "xx-04-1776", d));
  // The unreadable month is delivered as -1, and the day after it is still read.
  EXPECT_EQ(d.month, -1);
  EXPECT_EQ(d.day, 4);
}

TEST_F(DatePicture, ReadDateFieldLocatesTheFirstLetterOfEitherCase) {
  // The last two arguments are the value for an unreadable field and the value for a missing one;
  // -7 and 5 differ from the numbers in the texts, so each outcome can be told apart.
  EXPECT_EQ(ReadDateField("YY/yyyy", "90/2000", 'y', -1, 0), 90);
  EXPECT_EQ(ReadDateField("mm", "12", 'd', -7, 5), 5);   // no field: default
  EXPECT_EQ(ReadDateField("dd", "123", 'd', -7, 5), 5);  // length differs: default
  EXPECT_EQ(ReadDateField("dd", "  ", 'd', -7, 5), -7);  // nothing collected: error
  EXPECT_EQ(ReadDateField("dd", "- ", 'd', -7, 5), -7);  // a sign alone
  EXPECT_EQ(ReadDateField("ddd", "-12", 'd', -7, 5), -12);
  // A blank between digits is skipped and does not end the number.
  EXPECT_EQ(ReadDateField("ddd", "1 2", 'd', -7, 5), 12);
}

TEST_F(DatePicture, ReplacePictureCharMatchesEitherCase) {
  Picture p = "mM/dd/Mx";
  ReplacePictureChar(p, 'm', '#');
  EXPECT_EQ(S(p), "##/dd/#x");
  ReplacePictureChar(p, 'q', '!');
  EXPECT_EQ(S(p), "##/dd/#x");
  ReplacePictureChar(p, '/', '-');
  EXPECT_EQ(S(p), "##-dd-#x");
}

// Nothing changes unless the picture holds the character itself or its upper-case form; then
// every position of either case is replaced.
TEST_F(DatePicture, ReplacePictureCharNeedsTheCharacterOrItsUpperCaseForm) {
  // The upper-case form of 'D' is 'D' itself, so "d" gives it nothing to find and stays, while in
  // "dD" the D is found and both are replaced. An underscore is a real one in this table, since
  // Blanks is not applied.
  const struct {
    const char* picture;
    char ch;
    char replacement;
    const char* expected;
  } cases[] = {
      {"d", 'D', '#', "d"},     {"dd-mm", 'D', '#', "dd-mm"}, {"yyyy", 'Y', '_', "yyyy"},
      {"dD", 'D', '#', "##"},   {"Yyyy", 'Y', '_', "____"},   {"D", 'd', '#', "#"},
      {"d", 'd', '#', "#"},     {"MM/dd", 'm', '#', "##/dd"}, {"mM/dd/Mx", 'm', '#', "##/dd/#x"},
      {"", 'd', '#', ""},       {"abc", 'q', '!', "abc"},     {"ab/c/", '/', '-', "ab-c-"},
      {"1a1", '1', '2', "2a2"},
  };
  for (const auto& c : cases) {
    Picture p = c.picture;
    ReplacePictureChar(p, static_cast<unsigned char>(c.ch),
                       static_cast<unsigned char>(c.replacement));
    EXPECT_EQ(S(p), c.expected) << '"' << c.picture << "\" with " << c.ch;
  }
  // Codes from 128 on have no case here: each stands only for itself.
  Picture high = "\x84\x8e";
  // 0x84 and 0x8E are the small and capital a with diaeresis in code page 437, yet only the code
  // asked for is replaced.
  ReplacePictureChar(high, 0x8E, '#');
  EXPECT_EQ(S(high), "\x84#");
}

// In "YYyy" the search finds the lower-case y at index 2 and widens the run to the left over the
// capitals, giving four places for 1990. 123 in two places keeps its last digits, and a picture
// without the letter is left unchanged.
TEST_F(DatePicture, WriteDateFieldPrefersLowerCaseRunAndExtendsBothWays) {
  Picture p = "YYyy";
  WriteDateField(p, 'y', 1990);
  EXPECT_EQ(S(p), "1990");
  Picture q = "MM-xx";
  WriteDateField(q, 'm', 123);
  EXPECT_EQ(S(q), "23-xx");
  Picture r = "abc";
  WriteDateField(r, 'd', 5);
  EXPECT_EQ(S(r), "abc");
}

}  // namespace
}  // namespace zorbelin
