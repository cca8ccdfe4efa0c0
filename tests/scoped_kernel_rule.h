// A kernel rule of /proc/sys/fs set for a test, under the lock that tests setting it share.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace zorbelin::testing {

// A kernel rule at a level for the life of the object, where it can be set (as root); the
// rest of the suite holds either way, so tests running beside it are not disturbed. The rule
// is the whole machine's: tests that set it (ctest runs them side by side) take turns, by a
// lock of their own on a file named after it.
class ScopedKernelRule {
 public:
  ScopedKernelRule(const std::string& name, int level)
      : setting_("/proc/sys/fs/" + name),
        lock_(::open(("/tmp/zorbelin-tests-fs." + name + ".lock").c_str(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (lock_ >= 0) (void)flock(lock_, LOCK_EX);
    std::ifstream(setting_) >> old_;
    set_ = old_ == level || (std::ofstream(setting_) << level).flush();
    changed_ = set_ && old_ != level;
  }
  ~ScopedKernelRule() {
    if (changed_) std::ofstream(setting_) << old_;
    if (lock_ >= 0) ::close(lock_);
  }
  ScopedKernelRule(const ScopedKernelRule&) = delete;
  ScopedKernelRule& operator=(const ScopedKernelRule&) = delete;
  [[nodiscard]] bool Set() const { return set_; }

 private:
  std::string setting_;
  int lock_;
  int old_ = -1;
  bool set_ = false;
  bool changed_ = false;
};

}  // namespace zorbelin::testing
