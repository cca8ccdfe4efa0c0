#include "dosutil/chase-posix.h"

#include <linux/magic.h>

#include <cerrno>
#include <cstring>

#include "dosutil/platform.h"
#include "dosutil/syscalls-posix.h"

namespace zorbelin::chase {

namespace {

constexpr int kMaxLinks = 40;

// A step from a to b is unsafe when a belongs to an unprivileged user other than the run's
// own and b to someone else: that user could otherwise steer the run to a file not theirs.
bool Unsafe(const struct stat& a, const struct stat& b, uid_t euid) {
  return a.st_uid != 0 && a.st_uid != euid && a.st_uid != b.st_uid;
}

// The kernel follows a link in a sticky world-writable directory only for the link's owner
// or when the link and the directory have the same owner.
bool RefusedByProtectedSymlinks(const struct stat& dir, const struct stat& link, uid_t euid) {
  if ((dir.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return false;
  if (link.st_uid == euid || link.st_uid == dir.st_uid) return false;
  return KernelRule("protected_symlinks", 1);
}

class Walk {
 public:
  ~Walk() {
    if (dir_ >= 0) (void)sys::Close(dir_);
  }
  int Start(bool root) {
    const int fd = sys::Openat(AT_FDCWD, root ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    return Enter(fd);
  }
  // Makes fd (a directory, or -1 with errno set) the current directory.
  int Enter(int fd) {
    if (fd < 0) return errno;
    if (dir_ >= 0) (void)sys::Close(dir_);
    dir_ = fd;
    return sys::Fstat(dir_, &dirSt_) == 0 ? 0 : errno;
  }
  [[nodiscard]] int Dir() const { return dir_; }
  [[nodiscard]] const struct stat& DirSt() const { return dirSt_; }
  int Release() {
    const int fd = dir_;
    dir_ = -1;
    return fd;
  }

 private:
  int dir_ = -1;
  struct stat dirSt_ {};
};

}  // namespace

bool KernelRule(const char* name, int level) {
  char path[64] = "/proc/sys/fs/";
  std::strncat(path, name, sizeof path - std::strlen(path) - 1);
  const int fd = sys::Open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  char text[8] = {};
  const ssize_t n = sys::Read(fd, text, sizeof text - 1);
  (void)sys::Close(fd);
  return n <= 0 || text[0] - '0' >= level;
}

int Chase(const char* name, uid_t euid, Chased& out) {
  out = Chased{};
  char todo[kMaxPathLength];
  const std::size_t length = std::strlen(name);
  if (length == 0) return ENOENT;
  if (length >= sizeof todo) return ENAMETOOLONG;
  std::memcpy(todo, name, length + 1);

  Walk walk;
  if (int e = walk.Start(todo[0] == '/')) return e;
  struct stat previous = walk.DirSt();  // the directory or link the next step starts from
  std::size_t pos = 0;
  int links = 0;
  for (;;) {
    while (todo[pos] == '/') ++pos;
    if (todo[pos] == '\0') return EISDIR;  // the name ends in a directory
    std::size_t end = pos;
    while (todo[end] != '\0' && todo[end] != '/') ++end;
    if (end - pos > NAME_MAX) return ENAMETOOLONG;
    char part[NAME_MAX + 1];
    std::memcpy(part, todo + pos, end - pos);
    part[end - pos] = '\0';
    const bool slashAfter = todo[end] == '/';
    pos = end;
    while (todo[pos] == '/') ++pos;
    const bool last = todo[pos] == '\0';

    if (std::strcmp(part, ".") == 0) {
      if (last) return EISDIR;
      continue;
    }
    struct stat st;
    if (std::strcmp(part, "..") == 0) {
      if (int e = walk.Enter(sys::Openat(walk.Dir(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC)))
        return e;
      if (Unsafe(previous, walk.DirSt(), euid)) return EACCES;
      if (last) return EISDIR;
      previous = walk.DirSt();
      continue;
    }
    if (sys::Fstatat(walk.Dir(), part, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      const int e = errno;
      if (e != ENOENT || !last || slashAfter) return e;
      out.dirSt = walk.DirSt();
      out.dir = walk.Release();  // a new file: its directory is where the walk stands
      std::memcpy(out.base, part, sizeof part);
      return 0;
    }
    const bool afterLink = S_ISLNK(previous.st_mode);
    const bool unsafe = Unsafe(previous, st, euid);
    const bool finalFile = last && !slashAfter && !S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode);
    if (unsafe && (afterLink || !finalFile)) return EACCES;

    if (S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) return ELOOP;
      if (RefusedByProtectedSymlinks(walk.DirSt(), st, euid)) return EACCES;
      struct statfs fs;
      if (sys::Fstatfs(walk.Dir(), &fs) != 0) return errno;
      if (fs.f_type == PROC_SUPER_MAGIC) {
        // /proc's links name open files and processes, not paths: the kernel follows them.
        if (last) {
          const int fd =
              sys::Openat(walk.Dir(), part, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
          if (fd < 0) return errno;
          out.opened = fd;
          return 0;
        }
        if (int e = walk.Enter(sys::Openat(walk.Dir(), part, O_PATH | O_DIRECTORY | O_CLOEXEC)))
          return e;
        if (Unsafe(st, walk.DirSt(), euid)) return EACCES;
        previous = walk.DirSt();
        continue;
      }
      char target[kMaxPathLength];
      const ssize_t n = sys::Readlinkat(walk.Dir(), part, target, sizeof target - 1);
      if (n < 0) return errno;
      if (n == 0) return ENOENT;
      const std::size_t t = static_cast<std::size_t>(n);
      const std::size_t rest = std::strlen(todo + pos);
      if (t + 1 + rest >= sizeof todo) return ENAMETOOLONG;
      // What is left becomes the link's text followed by the rest of the name.
      std::memmove(todo + t + 1, todo + pos, rest + 1);
      std::memcpy(todo, target, t);
      todo[t] = last && !slashAfter ? '\0' : '/';
      pos = 0;
      if (target[0] == '/') {
        if (int e = walk.Start(true)) return e;
        if (Unsafe(st, walk.DirSt(), euid)) return EACCES;
      }
      previous = st;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      if (last) return EISDIR;
      if (int e = walk.Enter(
              sys::Openat(walk.Dir(), part, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)))
        return e;
      // Changed since it was looked at: refuse rather than trust what was checked.
      if (walk.DirSt().st_ino != st.st_ino || walk.DirSt().st_dev != st.st_dev) return EACCES;
      previous = st;
      continue;
    }
    if (!last || slashAfter) return ENOTDIR;
    out.exists = true;
    out.foreign = unsafe;
    out.st = st;
    out.dirSt = walk.DirSt();
    std::memcpy(out.base, part, sizeof part);
    out.dir = walk.Release();
    return 0;
  }
}

}  // namespace zorbelin::chase
