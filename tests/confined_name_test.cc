// Which bulletin names stay inside the run's directory, as another user's settings must.
#include "bulletin/confined_name.h"

#include <gtest/gtest.h>

namespace zorbelin::testing {
namespace {

TEST(StaysInRunDirectory, RelativeNamesThatNeverClimbOut) {
  const struct {
    const char* name;
    bool stays;
  } cases[] = {
      {"ZORBELIN.WEK", true},
      {"", true},  // no name at all: the host's to refuse
      {"./text/W.WEK", true},
      {"text//W.WEK", true},
      {"text/../W.WEK", true},  // down and up again: still here
      {"a/b/../../W.WEK", true},
      {"...", true},  // a name of three dots is a name
      {"..W", true},
      {"text\\W.WEK", true},
      {"/etc/profile.d/zz.sh", false},
      {"/proc/self/root/etc/x", false},
      {"//x", false},
      {"\\BBS\\W.WEK", false},
      {"C:W.WEK", false},  // a drive's own current directory
      {"c:\\W.WEK", false},
      {"..", false},
      {"../W.WEK", false},
      {"text/../../W.WEK", false},
      {"./../W.WEK", false},
      {"text\\..\\..\\W.WEK", false},
      {"a/b/../../../W.WEK", false},
  };
  for (const auto& c : cases) EXPECT_EQ(StaysInRunDirectory(c.name), c.stays) << c.name;
}

}  // namespace
}  // namespace zorbelin::testing
