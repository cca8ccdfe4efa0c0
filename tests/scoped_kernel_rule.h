// A kernel rule of /proc/sys/fs set for a test, under the lock that tests setting it share.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace zorbelin::testing {

// A kernel rule at a level for the life of the object, where it can be set (as root); the
// rest of the suite holds either way, so tests running beside it are not disturbed. The rule
// is the whole machine's: tests that set it (ctest runs them side by side) take turns, by a
// lock of their own on a file named after it. The level found is written in that file before
// the rule changes and cleared once the rule is back, so a test that dies on the way leaves
// the record, and whoever takes the lock next puts the rule back from it before anything else.
class ScopedKernelRule {
 public:
  ScopedKernelRule(const std::string& name, int level)
      : setting("/proc/sys/fs/" + name), lock(OpenLock(name)) {
    if (lock >= 0) (void)flock(lock, LOCK_EX);
    if (const int was = Recorded(); was >= 0 && Write(was)) (void)Record(-1);
    std::ifstream(setting) >> old;
    if (old == level) {
      set = true;
    } else if (old >= 0 && Record(old)) {
      set = changed = Write(level);
      if (!changed) (void)Record(-1);
    }
  }
  ~ScopedKernelRule() {
    if (changed && Write(old)) (void)Record(-1);
    if (lock >= 0) ::close(lock);
  }
  ScopedKernelRule(const ScopedKernelRule&) = delete;
  ScopedKernelRule& operator=(const ScopedKernelRule&) = delete;
  [[nodiscard]] bool Set() const { return set; }

 private:
  // The lock file, or -1 when it is not a file of the run's own user (a record in anyone
  // else's file would set the machine's rule): then the rule is left as found.
  static int OpenLock(const std::string& name) {
    const std::string path = "/tmp/zorbelin-tests-fs." + name + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) {
      ::close(fd);
      return -1;
    }
    return fd;
  }
  // The level recorded before a change that was never undone, or -1.
  [[nodiscard]] int Recorded() const {
    char text[8] = {};
    if (lock < 0 || ::pread(lock, text, sizeof text - 1, 0) <= 0) return -1;
    int level = -1;
    char end = 0;
    return std::sscanf(text, "%d%c", &level, &end) == 2 && end == '\n' && level >= 0 && level <= 2
               ? level
               : -1;
  }
  // Records a level (-1: clears the record), durably, before the rule is changed.
  [[nodiscard]] bool Record(int level) const {
    if (lock < 0 || ::ftruncate(lock, 0) != 0) return false;
    const std::string text = level < 0 ? "" : std::to_string(level) + "\n";
    return ::pwrite(lock, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
           ::fsync(lock) == 0;
  }
  [[nodiscard]] bool Write(int level) const {
    return static_cast<bool>((std::ofstream(setting) << level).flush());
  }

  std::string setting;
  int lock;
  int old = -1;
  bool set = false;
  bool changed = false;
};

}  // namespace zorbelin::testing
