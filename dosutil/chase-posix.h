// Resolving a name to the file a replacement writes or a read opens, the way systemd's chase()
// does with CHASE_SAFE: component by component from the current (or root) directory, links
// read and followed here rather than by the kernel, so that every step can be checked. Only
// the POSIX host includes it.
#pragma once

#include <limits.h>
#include <sys/stat.h>

namespace zorbelin::chase {

// What the chased name is for: how a link of /proc at its end is opened (a query only asks its
// status, and gives that of a directory the name ends in too); kDirectory walks to a directory
// as a read does and stops in it.
// kWriteCheck walks as kWrite does, but a /proc link at the end is opened O_PATH: what a write
// would open there (a FIFO, a device) is looked at, not opened.
enum class Use : unsigned char { kRead, kWrite, kQuery, kDirectory, kWriteCheck };

struct Chased {
  int dir = -1;  // the directory that holds the name, or is to hold it (O_PATH; caller closes)
  char base[NAME_MAX + 1] = {};
  bool exists = false;  // base names an existing entry, which st describes
  // The entry belongs to another user than its directory's unprivileged owner: replacing its
  // name is the directory owner's business, but writing into it is refused.
  bool foreign = false;
  // The walk refused a step by its own rules (EACCES), rather than the system.
  bool refused = false;
  struct stat st {};
  struct stat dirSt {};
  // A file opened by the kernel through a link of /proc (/dev/stdout and the like), which has
  // no name to replace: written in place, or read (opened non-blocking, for the use named).
  // -1 otherwise, and then dir is open.
  int opened = -1;
};

// Follows name to its final target; 0, or the errno value of the refusal. A step from a
// directory or link owned by an unprivileged user other than the run's own to an entry owned
// by a different user is refused with EACCES (for the final entry of a directory, foreign is
// set instead; for a read, root's own link of one name there is followed too), and so is a
// link the kernel's protected_symlinks rule would not follow.
// euid is the run's effective user id.
int Chase(const char* name, uid_t euid, Use use, Chased& out);

// Opens the file that name leads to, walked as Chase does, with open flags flags (O_NOFOLLOW
// added) and its status in st; 0, or the errno value of the refusal. A link of an
// unprivileged user to another owner's object is refused before anything is opened, and so
// is another user's file in an unprivileged user's directory that may be a hard link planted
// there (more than one link, whatever fs.protected_hardlinks says). Nothing of the file is
// read.
int OpenChased(const char* name, uid_t euid, int flags, int& fd, struct stat& st);

// Walks name as a read does to the directory it leads to, and opens that (O_PATH) with its
// status in st; 0, or the errno value of the failure (ENOTDIR where it leads to no directory),
// with refused set when the walk refused a step itself. On a failure fd is the directory the
// walk stood in when it stopped short (O_PATH, or -1), which tells where the way broke off
// without a look behind it. The caller closes fd.
int OpenChasedDirectory(const char* name, uid_t euid, int& fd, struct stat& st, bool& refused);

// Whether the directory inner is outer or lies below it, found by climbing from inner through
// ".." to the root (both O_PATH descriptors); false, with errno set, when a step fails.
bool WithinDirectory(int inner, const struct stat& outer, bool& within);

// The status of the file or directory that name leads to, walked as a read's is, nothing
// opened; 0, or the errno value of the failure, with refused set when the walk refused a step
// itself (what lies behind that step is then never asked).
int StatChased(const char* name, uid_t euid, struct stat& st, bool& refused);

// For a run as root: whether no user but root may have chosen that the regular file file
// (opened through name) is what name leads to, or what it holds: it is root's and only root
// may write it, and so is every directory on name's way and above the current directory (a
// sticky one of root's, such as /tmp, where the entry on the way is root's); a link under
// /proc on the way counts as another's choice.
bool ChosenByRootAlone(const char* name, const struct stat& file);

// Whether the kernel rule in /proc/sys/fs/<name> is on (at least level). A rule that cannot
// be read (no /proc) counts as on: for the rules under which the run refuses what the kernel
// would (protected_symlinks, protected_regular, protected_fifos).
bool KernelRuleOn(const char* name, int level);
// Whether fs.protected_hardlinks is on, so that only a file its maker owns or may read and
// write can have been hard linked; unreadable counts as off, where anyone may link any file.
bool HardLinksProtected();

}  // namespace zorbelin::chase
