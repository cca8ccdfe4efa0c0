/*
 * Checks how Text<N> keeps to its maximum of N characters: longer values are cut when stored,
 * appended or joined, and slices past the end shrink to what is there. Most results are read back
 * through View(). The index checks at the end run only where asserts are compiled in.
 */
#include "textutil/counted_text.h"

#include <gtest/gtest.h>

#include <string>

#include "death_tests.h"

namespace zorbelin {
namespace {

TEST(CountedText, StoringALongerValueKeepsTheFirstCharacters) {
  EXPECT_EQ(Text<4>("ZORBELIN").View(), "ZORB");
  // All 30 characters fit in the Text<32>, so the cut to 24, ending at 'x', happens in the
  // conversion between maxima.
  EXPECT_EQ(Text<24>(Text<32>("Abcdefghijklmnopqrstuvwxyz0123")).View(),
            "Abcdefghijklmnopqrstuvwx");
  Text<3> t = "ab";
  t.Append('c');
  // The text is already full, so 'd' is dropped.
  t.Append('d');
  EXPECT_EQ(t.View(), "abc");
  EXPECT_TRUE(t.Full());
}

// 200 + 100 would be 300, so all of a and the first 55 characters of b remain.
TEST(CountedText, JoiningStopsAt255Characters) {
  const Text<255> a(std::string(200, 'a').c_str());
  const Text<255> b(std::string(100, 'b').c_str());
  const Text<255> joined = Join(a, b);
  EXPECT_EQ(joined.Length(), 255);
  EXPECT_EQ(joined.View(), std::string(200, 'a') + std::string(55, 'b'));
}

TEST(CountedText, BytesAreKeptAsTheyAreIncludingNulAndHighCodes) {
  const unsigned char bytes[] = {0x00, 'A', 0xFF, 0x1A, 0xC9};
  // The size is passed because the leading 0x00 would end a C string at once.
  const auto t = Text<10>::FromBytes(bytes, sizeof bytes);
  ASSERT_EQ(t.Length(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(t[i], bytes[i]);
  EXPECT_EQ(t.Find(0xFF), 2);
}

TEST(CountedText, FirstFromAndTruncateClampOnLengths) {
  const Text<10> t = "abcdef";
  EXPECT_EQ(t.First(0).View(), "");
  EXPECT_EQ(t.First(3).View(), "abc");
  EXPECT_EQ(t.First(99).View(), "abcdef");
  EXPECT_EQ(t.From(4).View(), "ef");
  EXPECT_EQ(t.From(6).View(), "");
  EXPECT_EQ(t.From(60).View(), "");
}

TEST(CountedText, ComparesByContentAcrossMaxima) {
  EXPECT_TRUE(Text<4>("ab") == Text<200>("ab"));
  // A shared beginning is not enough; the lengths must match too.
  EXPECT_FALSE(Text<4>("ab") == Text<200>("abc"));
}

// A position at or past the length is a fault even inside the storage; the asserts that catch
// it are active in the debug (sanitizer) build only.
TEST(CountedTextDeathTest, ReadingOrSettingOutsideTheTextIsCaught) {
#ifdef NDEBUG
  ZORBELIN_NO_ASSERTS_HERE();
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Text<8> t = "abc";
  // With length 3 and maximum 8: the first position past the text, the last within the maximum,
  // the first beyond it, and one before the start.
  const struct { int index; } cases[] = {{3}, {7}, {8}, {-1}};
  for (const auto& c : cases) {
    // The statement dies in a child process, so t is still "abc" after the loop.
    EXPECT_DEATH((void)t[c.index], "out of range") << c.index;
    EXPECT_DEATH(t.Set(c.index, 'x'), "out of range") << c.index;
  }
  t.Set(2, 'x');  // the last position is fine
  EXPECT_EQ(t.View(), "abx");
#endif
}

}  // namespace
}  // namespace zorbelin
