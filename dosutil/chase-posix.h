// Resolving a name to the file a replacement writes, the way systemd's chase() does with
// CHASE_SAFE: component by component from the current (or root) directory, links read and
// followed here rather than by the kernel, so that every step can be checked. Only the POSIX
// host includes it.
#pragma once

#include <limits.h>
#include <sys/stat.h>

namespace zorbelin::chase {

struct Chased {
  int dir = -1;  // the directory that holds the name, or is to hold it (O_PATH; caller closes)
  char base[NAME_MAX + 1] = {};
  bool exists = false;  // base names an existing entry, which st describes
  // The entry belongs to another user than its directory's unprivileged owner: replacing its
  // name is the directory owner's business, but writing into it is refused.
  bool foreign = false;
  struct stat st {};
  struct stat dirSt {};
  // A file opened by the kernel through a link of /proc (/dev/stdout and the like), which has
  // no name to replace: written in place. -1 otherwise, and then dir is open.
  int opened = -1;
};

// Follows name to its final target; 0, or the errno value of the refusal. A step from a
// directory or link owned by an unprivileged user other than the run's own to an entry owned
// by a different user is refused with EACCES (for the final entry of a directory, foreign is
// set instead), and so is a link the kernel's protected_symlinks rule would not follow.
// euid is the run's effective user id.
int Chase(const char* name, uid_t euid, Chased& out);

// Whether the kernel rule in /proc/sys/fs/<name> is on (at least level); unreadable counts
// as on.
bool KernelRule(const char* name, int level);

}  // namespace zorbelin::chase
