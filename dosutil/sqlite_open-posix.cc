#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dosutil/chase-posix.h"
#include "dosutil/sqlite_open.h"
#include "dosutil/syscalls-posix.h"

namespace zorbelin {

namespace {

// The open SQLite's unix layer calls is a plain function: what it hands on lives here, for the
// one installation at a time.
int64_t g_lastBytesHeld = -1;

// The shape of the unix layer's "open": open(2) with the mode as an int.
int OpenRegularFile(const char* path, int flags, int mode) {
  g_lastBytesHeld = -1;
  int fd = -1;
  struct stat st {};
  int err = 0;
  if ((flags & O_CREAT) != 0) {
    // Only SQLite's own temporary files are created (the reader's layer never creates one
    // beside the database): a new file in the temporary directory, opened as SQLite asks.
    fd = sys::Open(path, flags | O_NONBLOCK | O_NOCTTY, static_cast<mode_t>(mode));
    if (fd < 0) return -1;
    if (sys::Fstat(fd, &st) != 0) err = errno;
  } else if (const int refused =
                 chase::OpenChased(path, sys::Geteuid(), flags | O_NONBLOCK | O_NOCTTY, fd, st)) {
    // The database and its side files may be the board user's: the name is walked as every
    // read's is (chase-posix.h), so that a link of that user never leads a privileged run to
    // another owner's file.
    errno = refused;
    return -1;
  }
  if (err == 0 && !S_ISREG(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
  } else if (err == 0 && (flags & O_NONBLOCK) == 0) {
    const int now = sys::Fcntl(fd, F_GETFL);
    if (now < 0 || sys::Fcntl(fd, F_SETFL, now & ~O_NONBLOCK) != 0) err = errno;
  }
  if (err != 0) {
    sys::Close(fd);
    errno = err;
    return -1;
  }
  g_lastBytesHeld = std::min<int64_t>(int64_t{st.st_blocks} * 512, st.st_size);
  return fd;
}

}  // namespace

bool SqliteRegularOpens::Install(sqlite3_vfs* realVfs) {
  if (real != nullptr || realVfs == nullptr || realVfs->iVersion < 3 ||
      realVfs->xSetSystemCall == nullptr || realVfs->xGetSystemCall == nullptr)
    return false;
  sqlite3_syscall_ptr realOpen = realVfs->xGetSystemCall(realVfs, "open");
  if (realOpen == nullptr ||
      realVfs->xSetSystemCall(realVfs, "open",
                              reinterpret_cast<sqlite3_syscall_ptr>(OpenRegularFile)) != SQLITE_OK)
    return false;
  real = realVfs;
  previous = realOpen;
  return true;
}

SqliteRegularOpens::~SqliteRegularOpens() {
  if (real != nullptr) real->xSetSystemCall(real, "open", previous);
  g_lastBytesHeld = -1;
}

int64_t SqliteRegularOpens::TakeBytesHeld() {
  const int64_t held = g_lastBytesHeld;
  g_lastBytesHeld = -1;
  return held;
}

}  // namespace zorbelin
