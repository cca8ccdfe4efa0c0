// zorbelin-users' listing: its notes against zorbelin's own birthday test, the records of a
// file cut to any length, a failing output; and the quoting of bad input in its messages.
#include "tools/user_listing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "bulletin/birthday_windows.h"
#include "dosutil/platform.h"
#include "tools/message_text.h"
#include "tools/user_file_tool.h"
#include "user_file_builder.h"

namespace zorbelin {
namespace {

namespace chr = std::chrono;

// What a note promises: listed on day/month (in every year, or in leap years only), or never.
struct Promise {
  bool never = false;
  unsigned day = 0, month = 0;
  bool leapOnly = false;
};

Promise Parse(const std::string& note) {
  static const std::regex listed(
      "birth date -?[0-9]+ is no valid day: zorbelin lists it on ([0-9]+) ([A-Za-z]+)"
      "(, in leap years only)?");
  static const char* months[] = {"January",   "February", "March",    "April",
                                 "May",       "June",     "July",     "August",
                                 "September", "October",  "November", "December"};
  Promise p;
  std::smatch m;
  if (std::regex_match(note, std::regex("birth date -?[0-9]+ is no valid day: zorbelin never "
                                        "lists it"))) {
    p.never = true;
  } else if (std::regex_match(note, m, listed)) {
    p.day = static_cast<unsigned>(std::stoul(m[1]));
    for (unsigned k = 0; k < 12; ++k)
      if (m[2] == months[k]) p.month = k + 1;
    p.leapOnly = m[3].matched;
  } else {
    ADD_FAILURE() << "a note of no known form: " << note;
  }
  return p;
}

chr::sys_days Civil(DayNumber dn) {
  const DMY d = DayNumberToDMY(dn);
  return chr::year_month_day{chr::year{d.year}, chr::month{static_cast<unsigned>(d.month)},
                             chr::day{static_cast<unsigned>(d.day)}};
}

// Every day of seven years (every weekday for 1 January, two leap years) as zorbelin's today:
// the user is in the month list exactly when the promised day lies in today's month of today's
// year, and in the week list exactly when it is one of the seven days of today's week, Sunday
// to Saturday, as the standard library's calendar counts them.
TEST(BirthDateNote, SaysWhatTheBirthdayTestDoes) {
  const DayNumber odd[] = {INT_MIN, INT_MIN + 1, -1000000,    -367,        -366,         -60,
                           -59,     -31,         -30,         -29,         -11,          -2,
                           876582,  876582 + 31, 876582 + 59, 876582 + 60, 876582 + 365, 1000000,
                           1234567, 2000000000,  INT_MAX};
  auto windows = std::make_unique<RunWindows>();
  auto lists = std::make_unique<RunLists>();
  for (const DayNumber b : odd) {
    const std::string note = BirthDateNote(b);
    const Promise p = Parse(note);
    UserRecord record;
    const unsigned char name[] = "X";
    SetUserFields(record, name, 1, b);
    int listed = 0;
    for (int y = 2023; y <= 2029; ++y) {
      const chr::sys_days first = chr::year{y} / 1 / 1, next = chr::year{y + 1} / 1 / 1;
      for (chr::sys_days today = first; today < next; today += chr::days{1}) {
        const chr::year_month_day t{today};
        lists->WeekCount = lists->MonthCount = 0;
        ComputeWindows(*windows, DMYtoDayNumber(static_cast<int16_t>(unsigned{t.day()}),
                                                static_cast<int16_t>(unsigned{t.month()}),
                                                static_cast<int16_t>(int{t.year()})));
        ASSERT_EQ(Civil(windows->WeekStart), today - (chr::weekday{today} - chr::Sunday));
        BirthdayTest(*windows, *lists, record);

        const auto isTheDay = [&](chr::year_month_day d) {
          return !p.never && unsigned{d.month()} == p.month && unsigned{d.day()} == p.day;
        };
        bool inWeek = false;
        const chr::sys_days sunday = today - (chr::weekday{today} - chr::Sunday);
        for (int k = 0; k < 7; ++k) inWeek |= isTheDay(chr::year_month_day{sunday + chr::days{k}});
        const bool dayExists =
            chr::year_month_day{t.year(), chr::month{p.month}, chr::day{p.day}}.ok();
        const bool inMonth = !p.never && unsigned{t.month()} == p.month && dayExists;
        ASSERT_EQ(lists->WeekCount == 1, inWeek)
            << b << " (" << note << ") on " << int{t.year()} << "-" << unsigned{t.month()} << "-"
            << unsigned{t.day()};
        ASSERT_EQ(lists->MonthCount == 1, inMonth)
            << b << " (" << note << ") on " << int{t.year()} << "-" << unsigned{t.month()} << "-"
            << unsigned{t.day()};
        listed += lists->MonthCount;
      }
    }
    // Only 29 February waits for a leap year; every listed day shows in one of these years.
    EXPECT_EQ(p.leapOnly, !p.never && p.month == 2 && p.day == 29) << note;
    EXPECT_EQ(listed > 0, !p.never) << note;
  }
}

TEST(BirthDateNote, NoneForValidDaysAndForNoDateOnFile) {
  for (const DayNumber b : {BadDate, kFirstValidDay, 135206, kLastValidDay})
    EXPECT_EQ(BirthDateNote(b), "") << b;
  EXPECT_EQ(DateText(BadDate), "");
  EXPECT_EQ(DateText(kLastValidDay + 1), "");
  EXPECT_EQ(DateText(-2), "");
  EXPECT_EQ(DateText(kLastValidDay), "3999-12-31");
}

// A user database cut to every length: each whole record is listed, a piece after them is
// noted as the partial record zorbelin stops at, and nothing else is.
TEST(ListUserFile, EveryLengthOfAFile) {
  const testing::Bytes whole =
      testing::UserFile({{"Ann", testing::Day(8, 3, 1970)}, {"Bob", BadDate}, {"Cy", 876582}});
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("list-cut-" + std::to_string(::getpid()));
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    {
      std::ofstream f(path, std::ios::binary | std::ios::trunc);
      f.write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(length));
    }
    std::string out;
    UserListing listing([&](std::string_view s) { return out.append(s), true; }, true,
                        Terminal::kNone, testing::Day(7, 3, 1990));
    std::ostringstream err;
    ASSERT_EQ(ListUserFile(HostFilePlatform(), path.string(), listing, err), kToolOk);
    EXPECT_EQ(err.str(), "");
    std::string expected = "record,name,birthdate,note,listed\n";
    const std::string lines[] = {
        "0,,,record 0 is no user: skipped,\n", "1,Ann,1970-03-08,,1990-03-08\n", "2,Bob,,,\n",
        "3,Cy,,birth date 876582 is no valid day: zorbelin lists it on 1 January,1990-01-01\n"};
    const std::size_t records = length / 258, rest = length % 258;
    for (std::size_t k = 0; k < records; ++k) expected += lines[k];
    if (rest != 0)
      expected += std::to_string(records) + ",,,partial record of " + std::to_string(rest) +
                  " bytes: zorbelin stops with error 100,\n";
    ASSERT_EQ(out, expected) << length;
  }
  std::filesystem::remove(path);
}

// A listing whose output fails stops at once and says so, naming standard output.
TEST(ListUserFile, StopsAtTheFirstFailedWrite) {
  const testing::Bytes file = testing::UserFile({{"Ann", 1}, {"Bob", 2}, {"Cy", 3}});
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("list-fail-" + std::to_string(::getpid()));
  {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  for (int failAt = 0; failAt < 5; ++failAt) {
    int lines = 0;
    UserListing listing(
        [&](std::string_view) {
          errno = ENOSPC;
          return lines++ < failAt;
        },
        false, Terminal::kNone, testing::Day(7, 3, 1990));
    std::ostringstream err;
    EXPECT_EQ(ListUserFile(HostFilePlatform(), path.string(), listing, err), kToolIoError);
    EXPECT_EQ(lines, failAt + 1) << "no line is tried after the failed one";
    EXPECT_EQ(err.str(), "zorbelin-users: cannot write standard output: No space left on device\n");
  }
  std::filesystem::remove(path);
}

TEST(MessageText, ControlCharactersAndBadBytesAreWrittenOut) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"plain text 1990-01-02", "plain text 1990-01-02"},
      {"a\rb\nc\td", "a\\rb\\nc\\td"},
      {std::string("\0\x01\x1b[2J\x7f", 7), "\\x00\\x01\\x1b[2J\\x7f"},
      {"back\\slash \"quote\"", "back\\\\slash \\\"quote\\\""},
      {"Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x8E\x82", "Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x8E\x82"},
      {"\xC2\x9B"
       "31m",
       "\\xc2\\x9b31m"},         // the C1 control CSI
      {"\xC2\xA0", "\xC2\xA0"},  // no-break space, the first after the C1 controls
      {"\xFF\xC3", "\\xff\\xc3"},
      {"\xC0\xAF", "\\xc0\\xaf"},           // overlong
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"\xE2\x82", "\\xe2\\x82"},           // cut short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Escaped(c.in), c.out) << c.in;
    EXPECT_EQ(Quoted(c.in), "\"" + c.out + "\"");
    for (const char ch : Escaped(c.in)) {
      EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) << c.in;
    }
  }
}

}  // namespace
}  // namespace zorbelin
