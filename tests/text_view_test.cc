/*
 * Checks TextView as a non-owning window of at most 255 bytes over text stored elsewhere. The
 * tests build a view from a pointer and length, a Text or a C string, then compare its View() with
 * a standard string_view or string. Out-of-range lengths and cut positions are expected to clamp,
 * while an out-of-range index is expected to stop a build with asserts. The viewed storage has to
 * outlive each view.
 */
#include "textutil/text_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "death_tests.h"
#include "textutil/counted_text.h"

namespace zorbelin {
namespace {

// Passes on the pointer alone, so the caller supplies the length and keeps the characters alive.
const unsigned char* Bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

TEST(TextView, LengthsClampToZeroAnd255) {
  // 300 real bytes, so even the longest length tried stays inside the storage.
  const std::string chars(300, 'x');
  const struct {
    int length;
    int expected;
  } cases[] = {{-5, 0}, {-1, 0}, {0, 0}, {1, 1}, {254, 254}, {255, 255}, {256, 255}, {300, 255}};
  for (const auto& c : cases) {
    const TextView v(Bytes(chars), c.length);
    EXPECT_EQ(v.Length(), c.expected) << c.length;
    EXPECT_EQ(v.Empty(), c.expected == 0) << c.length;
  }
}

TEST(TextView, SeesEveryByteOfAnyTextIncludingNulAndHighCodes) {
  const unsigned char bytes[] = {0x00, 'A', 0xFF, 0x1A, 0x00, 0xC9};
  // Six bytes go into a maximum of four, so only the first four are expected to remain.
  const auto four = Text<4>::FromBytes(bytes, sizeof bytes);
  const auto wide = Text<255>::FromBytes(bytes, sizeof bytes);
  const TextView fromFour = four;
  const TextView fromWide = wide;
  // The explicit counts matter: the literal starts with a NUL, and without a count the reference
  // would be empty.
  EXPECT_EQ(fromFour.View(), std::string_view("\0A\xff\x1a", 4));
  EXPECT_EQ(fromWide.View(), std::string_view("\0A\xff\x1a\0\xc9", 6));
  EXPECT_EQ(fromWide.Data(), wide.Data());  // a view, not a copy
  for (int i = 0; i < 6; ++i) EXPECT_EQ(fromWide[i], bytes[i]);
}

TEST(TextView, LiteralsEndAtTheirNulOrAt255) {
  EXPECT_EQ(TextView("").Length(), 0);
  EXPECT_EQ(TextView("abc").View(), "abc");
  EXPECT_EQ(TextView("ab\0cd").View(), "ab");
  // The temporary string lives to the end of the full expression, so the pointer is still valid
  // during the comparison.
  EXPECT_EQ(TextView(std::string(400, 'q').c_str()).View(), std::string(255, 'q'));
  EXPECT_EQ(TextView(static_cast<const char*>(nullptr)).Length(), 0);
}

TEST(TextView, FirstFromAndFindAgreeWithTheStandardStringView) {
  // Every cut of the empty text, an all-blank text, one with NUL bytes and a full one.
  const std::string samples[] = {"", "     ", std::string("a\0b\0c", 5), "abcdef",
                                 std::string(255, 'z')};
  for (const std::string& s : samples) {
    const TextView v(Bytes(s), static_cast<int>(s.size()));
    const std::string_view reference(s);
    const int n = static_cast<int>(s.size());
    // Runs two past each end: with n = 5, k = 7 clamps to 5, so First gives the whole text and
    // From gives nothing.
    for (int k = -2; k <= n + 2; ++k) {
      const std::size_t clamped = static_cast<std::size_t>(std::clamp(k, 0, n));
      EXPECT_EQ(v.First(k).View(), reference.substr(0, clamped)) << n << " first " << k;
      EXPECT_EQ(v.From(k).View(), reference.substr(clamped)) << n << " from " << k;
    }
    // In "a\0b\0c" the NUL is found at 1, not taken as the end; 'q' is in no sample and must give
    // -1.
    for (unsigned char c : {'\0', 'b', 'z', ' ', 'q'}) {
      const std::size_t at = reference.find(static_cast<char>(c));
      EXPECT_EQ(v.Find(c), at == std::string_view::npos ? -1 : static_cast<int>(at))
          << n << " find " << int{c};
    }
  }
}

TEST(TextView, JoinTakesTextsOfAnyMaximumAndLiterals) {
  const Text<4> year = "1990";
  EXPECT_EQ(Join(Text<10>("07-04-"), year).View(), "07-04-1990");
  EXPECT_EQ(Join("OAK HILL", " USER").View(), "OAK HILL USER");
  // 200 + 100 exceeds 255, so all of the first text and 55 bytes of the second remain.
  EXPECT_EQ(Join(std::string(200, 'a').c_str(), std::string(100, 'b').c_str()).View(),
            std::string(200, 'a') + std::string(55, 'b'));
}

// The index checks are asserts, active in the debug (sanitizer) build only.
TEST(TextViewDeathTest, AnIndexOutsideTheTextIsCaught) {
#ifdef NDEBUG
  ZORBELIN_NO_ASSERTS_HERE();
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Text<8> t = "abc";
  const TextView v = t;
  // Index 3 equals the length, making it the first one outside.
  EXPECT_DEATH((void)v[3], "out of range");
  EXPECT_DEATH((void)v[-1], "out of range");
  EXPECT_DEATH((void)TextView()[0], "out of range");
#endif
}

}  // namespace
}  // namespace zorbelin
