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
  return KernelRuleOn("protected_symlinks", 1);
}

// Whether no user but root can choose what the entry named in dir is: a directory of root's
// that nobody else may write, or a sticky one of root's (/tmp) where the entry is root's too,
// so that only root may rename or remove it. A group of root's counts as another user's: its
// members are not root.
bool RootsAloneStep(const struct stat& dir, const struct stat& entry) {
  if (dir.st_uid != 0) return false;
  if ((dir.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
  return (dir.st_mode & S_ISVTX) != 0 && entry.st_uid == 0;
}

// One component of the name still to walk, as ReadComponent cut it off.
struct Component {
  char name[NAME_MAX + 1];
  bool slashAfter;  // a slash follows it: it must be a directory
  bool last;        // nothing but slashes follows it
  [[nodiscard]] bool FinalName() const { return last && !slashAfter; }
};

// The state of one walk: the directory it stands in (O_PATH), what the next step starts
// from, and the rest of the name, into which the links' texts are spliced.
class Walk {
 public:
  Walk(uid_t userId, Use purpose) : euid(userId), use(purpose) {}
  ~Walk() {
    if (dir >= 0) (void)sys::Close(dir);
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  int Run(const char* name, Chased& out);
  // Whether a user other than root may have chosen a step of the walk (see RootsAloneStep).
  [[nodiscard]] bool OthersChose() const { return othersChose; }

 private:
  int Steps(Chased& out);
  // The walk's own refusal, told apart from what the system says (Chased::refused).
  int Refuse() {
    refused = true;
    return EACCES;
  }
  void Step(const struct stat& parent, const struct stat& entry) {
    if (!RootsAloneStep(parent, entry)) othersChose = true;
  }
  int Start(bool root) {
    if (int e = Enter(sys::Openat(AT_FDCWD, root ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC)))
      return e;
    previous = dirSt;
    return 0;
  }
  // Makes fd (a directory, or -1 with errno set) the current directory.
  int Enter(int fd) {
    if (fd < 0) return errno;
    if (dir >= 0) (void)sys::Close(dir);
    dir = fd;
    return sys::Fstat(dir, &dirSt) == 0 ? 0 : errno;
  }
  int ReadComponent(Component& c);
  int EnterParent(const Component& c);
  int EnterDirectory(const Component& c, const struct stat& st);
  int FollowLink(const Component& c, const struct stat& st, Chased& out);
  int FollowProcLink(const Component& c, const struct stat& st, Chased& out);
  // A read follows root's own link in another user's directory: only root can have made it.
  // With a second name it may be a hard link that user made to it (fs.protected_hardlinks off,
  // or unreadable), and is not followed whatever the rule says.
  [[nodiscard]] bool RootsLinkRead(const struct stat& st) const {
    return use != Use::kWrite && use != Use::kWriteCheck && S_ISLNK(st.st_mode) && st.st_uid == 0 &&
           st.st_nlink == 1;
  }
  // A directory walk ends where a file's would find a directory at its end (EISDIR): in it.
  int Ended(int e, Chased& out) {
    if (e != EISDIR || use != Use::kDirectory) return e;
    out.exists = true;
    out.st = dirSt;
    out.dir = dir;
    dir = -1;
    return 0;
  }
  void Found(const Component& c, Chased& out) {
    out.dirSt = dirSt;
    std::memcpy(out.base, c.name, sizeof c.name);
    out.dir = dir;
    dir = -1;
  }

  const uid_t euid;
  const Use use;
  int dir = -1;
  struct stat dirSt {};
  struct stat previous {};  // the directory or link the next step starts from
  char todo[kMaxPathLength] = {};
  std::size_t pos = 0;
  int links = 0;
  bool refused = false;
  bool othersChose = false;
};

// Cuts the next component off the name; EISDIR when the name ends in a directory.
int Walk::ReadComponent(Component& c) {
  while (todo[pos] == '/') ++pos;
  if (todo[pos] == '\0') return EISDIR;
  std::size_t end = pos;
  while (todo[end] != '\0' && todo[end] != '/') ++end;
  if (end - pos > NAME_MAX) return ENAMETOOLONG;
  std::memcpy(c.name, todo + pos, end - pos);
  c.name[end - pos] = '\0';
  c.slashAfter = todo[end] == '/';
  pos = end;
  while (todo[pos] == '/') ++pos;
  c.last = todo[pos] == '\0';
  return 0;
}

int Walk::EnterParent(const Component& c) {
  const struct stat child = dirSt;
  if (int e = Enter(sys::Openat(dir, "..", O_PATH | O_DIRECTORY | O_CLOEXEC))) return e;
  Step(dirSt, child);
  if (Unsafe(previous, dirSt, euid)) return Refuse();
  if (c.last) return EISDIR;
  previous = dirSt;
  return 0;
}

int Walk::EnterDirectory(const Component& c, const struct stat& st) {
  if (c.last && use != Use::kDirectory) return EISDIR;
  if (int e = Enter(sys::Openat(dir, c.name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)))
    return e;
  // Changed since it was looked at: refuse rather than trust what was checked.
  if (dirSt.st_ino != st.st_ino || dirSt.st_dev != st.st_dev) return Refuse();
  previous = st;
  return c.last ? EISDIR : 0;
}

// /proc's links name open files and processes, not paths: the kernel follows them.
int Walk::FollowProcLink(const Component& c, const struct stat& st, Chased& out) {
  othersChose = true;  // what the kernel makes of it is not the walk's to tell
  if (c.last && use == Use::kQuery) {
    if (sys::Fstatat(dir, c.name, &out.st, 0) != 0) return errno;
    out.exists = true;
    Found(c, out);
    return 0;
  }
  if (c.last && use != Use::kDirectory) {
    const int access = use == Use::kRead         ? O_RDONLY | O_NONBLOCK | O_NOCTTY
                       : use == Use::kWriteCheck ? O_PATH
                                                 : O_WRONLY | O_NONBLOCK | O_NOCTTY;
    const int fd = sys::Openat(dir, c.name, access | O_CLOEXEC);
    if (fd < 0) return errno;
    out.opened = fd;
    return 0;
  }
  if (int e = Enter(sys::Openat(dir, c.name, O_PATH | O_DIRECTORY | O_CLOEXEC))) return e;
  if (Unsafe(st, dirSt, euid)) return Refuse();
  previous = dirSt;
  return c.last ? EISDIR : 0;
}

// What is left of the name becomes the link's text followed by the rest.
int Walk::FollowLink(const Component& c, const struct stat& st, Chased& out) {
  if (++links > kMaxLinks) return ELOOP;
  if (RefusedByProtectedSymlinks(dirSt, st, euid)) return Refuse();
  struct statfs fs;
  if (sys::Fstatfs(dir, &fs) != 0) return errno;
  if (fs.f_type == PROC_SUPER_MAGIC) return FollowProcLink(c, st, out);
  char target[kMaxPathLength];
  const ssize_t n = sys::Readlinkat(dir, c.name, target, sizeof target - 1);
  if (n < 0) return errno;
  if (n == 0) return ENOENT;
  const std::size_t t = static_cast<std::size_t>(n);
  const std::size_t rest = std::strlen(todo + pos);
  if (t + 1 + rest >= sizeof todo) return ENAMETOOLONG;
  std::memmove(todo + t + 1, todo + pos, rest + 1);
  std::memcpy(todo, target, t);
  todo[t] = c.FinalName() ? '\0' : '/';
  pos = 0;
  if (target[0] == '/') {
    if (int e = Enter(sys::Openat(AT_FDCWD, "/", O_PATH | O_DIRECTORY | O_CLOEXEC))) return e;
    if (Unsafe(st, dirSt, euid)) return Refuse();
  }
  previous = st;
  return 0;
}

int Walk::Run(const char* name, Chased& out) {
  const std::size_t length = std::strlen(name);
  if (length == 0) return ENOENT;
  if (length >= sizeof todo) return ENAMETOOLONG;
  std::memcpy(todo, name, length + 1);
  if (int e = Start(todo[0] == '/')) return e;
  const int e = Steps(out);
  out.refused = refused;
  // A directory walk hands on where it stood when it stopped short (Chased::dir).
  if (e != 0 && use == Use::kDirectory && out.dir < 0 && dir >= 0) {
    out.dir = dir;
    dir = -1;
  }
  // A query of a name that ends in a directory ("/", "a/.", "..") gives that directory.
  if (e == EISDIR && use == Use::kQuery && out.dir < 0 && dir >= 0) {
    out.exists = true;
    out.st = dirSt;
    Found(Component{}, out);
    return 0;
  }
  return e;
}

int Walk::Steps(Chased& out) {
  for (;;) {
    Component c;
    if (int e = ReadComponent(c)) return Ended(e, out);
    if (std::strcmp(c.name, ".") == 0) {
      if (c.last) return Ended(EISDIR, out);
      continue;
    }
    if (std::strcmp(c.name, "..") == 0) {
      if (int e = EnterParent(c)) return Ended(e, out);
      continue;
    }
    struct stat st;
    if (sys::Fstatat(dir, c.name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      const int e = errno;
      if (e != ENOENT || !c.FinalName()) return e;
      Found(c, out);  // a new file: its directory is where the walk stands
      return 0;
    }
    Step(dirSt, st);
    const bool unsafe = Unsafe(previous, st, euid);
    const bool finalFile = c.FinalName() && !S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode);
    if (unsafe && (S_ISLNK(previous.st_mode) || !(finalFile || RootsLinkRead(st)))) return Refuse();
    if (S_ISLNK(st.st_mode)) {
      if (int e = FollowLink(c, st, out)) return Ended(e, out);
      if (out.opened >= 0 || out.dir >= 0) return 0;
      continue;
    }
    if (S_ISDIR(st.st_mode) && c.last && use == Use::kQuery) {
      out.exists = true;
      out.st = st;
      Found(c, out);
      return 0;
    }
    if (S_ISDIR(st.st_mode)) {
      if (int e = EnterDirectory(c, st)) return Ended(e, out);
      continue;
    }
    if (!c.FinalName() || use == Use::kDirectory) return ENOTDIR;
    out.exists = true;
    out.foreign = unsafe;
    out.st = st;
    Found(c, out);
    return 0;
  }
}

}  // namespace

namespace {

// The level of the kernel rule in /proc/sys/fs/<name>, or -1 when it cannot be read.
int KernelRuleLevel(const char* name) {
  char path[64] = "/proc/sys/fs/";
  std::strncat(path, name, sizeof path - std::strlen(path) - 1);
  const int fd = sys::Open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[8] = {};
  const ssize_t n = sys::Read(fd, text, sizeof text - 1);
  (void)sys::Close(fd);
  return n > 0 && text[0] >= '0' && text[0] <= '9' ? text[0] - '0' : -1;
}

// Whether every directory above the current one sits in one of root's that nobody else may
// change: the current directory is then the one root's command line chose.
bool AncestorsRootsAlone() {
  int dir = sys::Openat(AT_FDCWD, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  struct stat child;
  if (dir < 0 || sys::Fstat(dir, &child) != 0) {
    if (dir >= 0) (void)sys::Close(dir);
    return false;
  }
  bool alone = false;
  for (std::size_t depth = 0; depth < kMaxPathLength / 2; ++depth) {
    const int parent = sys::Openat(dir, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    (void)sys::Close(dir);
    dir = parent;
    struct stat up;
    if (dir < 0 || sys::Fstat(dir, &up) != 0) break;
    if (up.st_dev == child.st_dev && up.st_ino == child.st_ino) {
      alone = true;  // the root, its own parent
      break;
    }
    if (!RootsAloneStep(up, child)) break;
    child = up;
  }
  if (dir >= 0) (void)sys::Close(dir);
  return alone;
}

}  // namespace

bool KernelRuleOn(const char* name, int level) {
  const int found = KernelRuleLevel(name);
  return found < 0 || found >= level;
}

bool HardLinksProtected() { return KernelRuleLevel("protected_hardlinks") >= 1; }

int Chase(const char* name, uid_t euid, Use use, Chased& out) {
  out = Chased{};
  Walk walk(euid, use);
  return walk.Run(name, out);
}

int OpenChasedDirectory(const char* name, uid_t euid, int& fd, struct stat& st, bool& refused) {
  Chased c;
  const int e = Chase(name, euid, Use::kDirectory, c);
  refused = c.refused;
  fd = c.dir;
  if (e != 0) return e;
  if (!c.exists) return ENOENT;  // a last name that is not there: fd is where it would be
  st = c.st;
  return 0;
}

bool WithinDirectory(int inner, const struct stat& outer, bool& within) {
  within = false;
  struct stat at;
  if (sys::Fstat(inner, &at) != 0) return false;
  int fd = -1;  // the directory climbed to; inner stays the caller's
  bool ok = true;
  // Each step goes one directory up; a path is never deeper than half its longest text.
  for (std::size_t step = 0; step < kMaxPathLength / 2; ++step) {
    if (at.st_dev == outer.st_dev && at.st_ino == outer.st_ino) {
      within = true;
      break;
    }
    const int up = sys::Openat(fd >= 0 ? fd : inner, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat parent;
    if (up < 0 || sys::Fstat(up, &parent) != 0) {
      const int e = errno;
      if (up >= 0) (void)sys::Close(up);
      errno = e;
      ok = false;
      break;
    }
    if (fd >= 0) (void)sys::Close(fd);
    fd = up;
    // The root is its own parent.
    if (parent.st_dev == at.st_dev && parent.st_ino == at.st_ino) break;
    at = parent;
  }
  if (fd >= 0) {
    const int e = errno;
    (void)sys::Close(fd);
    errno = e;
  }
  return ok;
}

int StatChased(const char* name, uid_t euid, struct stat& st, bool& refused) {
  Chased c;
  int e = Chase(name, euid, Use::kQuery, c);
  refused = c.refused;
  if (e == 0 && !c.exists) e = ENOENT;
  if (e == 0) st = c.st;
  if (c.dir >= 0) (void)sys::Close(c.dir);
  return e;
}

bool ChosenByRootAlone(const char* name, const struct stat& file) {
  if (file.st_uid != 0 || !S_ISREG(file.st_mode) || (file.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return false;
  Chased c;
  Walk walk(0, Use::kRead);
  const int e = walk.Run(name, c);
  if (c.opened >= 0) (void)sys::Close(c.opened);
  if (c.dir >= 0) (void)sys::Close(c.dir);
  if (e != 0 || !c.exists || walk.OthersChose()) return false;
  if (c.st.st_dev != file.st_dev || c.st.st_ino != file.st_ino) return false;
  return name[0] == '/' || AncestorsRootsAlone();
}

int OpenChased(const char* name, uid_t euid, int flags, int& fd, struct stat& st) {
  Chased c;
  if (int e = Chase(name, euid, Use::kRead, c)) return e;
  if (c.opened >= 0) {
    fd = c.opened;
    if (sys::Fstat(fd, &st) == 0) return 0;
    const int e = errno;
    (void)sys::Close(fd);
    return e;
  }
  // Another user's file in a directory of an unprivileged user is read only where that user
  // cannot have linked it there: a file of one link. With more, the kernel's rule would tell
  // (fs.protected_hardlinks on: only a file that user may read could have been linked), but
  // it may be off or unreadable, and the file is refused whatever it says.
  const auto planted = [&c](const struct stat& file) { return c.foreign && file.st_nlink > 1; };
  int e = 0;
  if (!c.exists) {
    e = ENOENT;
  } else if (planted(c.st)) {
    e = EACCES;
  } else {
    fd = sys::Openat(c.dir, c.base, flags | O_NOFOLLOW);
    if (fd < 0) {
      e = errno;
    } else if (sys::Fstat(fd, &st) != 0) {
      e = errno;
    } else if ((st.st_dev != c.st.st_dev || st.st_ino != c.st.st_ino) && S_ISREG(st.st_mode) &&
               (st.st_uid != c.st.st_uid || planted(st))) {
      // Put there since it was looked at, and not as the walk allowed (what is no regular
      // file is the caller's to refuse, unread).
      e = EACCES;
    }
    if (e != 0 && fd >= 0) (void)sys::Close(fd);
  }
  (void)sys::Close(c.dir);
  return e;
}

}  // namespace zorbelin::chase
