// The replacement of a file on the POSIX host (the Platform's CreateReplacement, Reserve,
// Commit, and Close before a commit). Only the POSIX host includes it.
//
// A regular file is replaced by a new one written beside it: unnamed (O_TMPFILE) where the
// file system offers it, else under the temporary name ".NAME.XXXXXX" (the base name cut to
// fit the name limit). The new file gets the old one's owner, group, mode, ACLs and extended
// attributes, is made durable, and takes the name in one rename. The file is written in place
// instead when it is a device, a FIFO or a /proc link, when it has more than one link, when
// its directory refuses new files, or when its owner, group, mode or attributes cannot be
// carried over; a regular file written in place first gets the space of its new length, and
// is cut to that length and made durable at the commit (given up before its first byte, it
// gets its old length back).
#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "dosutil/dos_error.h"
#include "dosutil/platform.h"

namespace zorbelin::replace {

// The regular file st describes (a device and an inode, so every name of it) is never
// replaced: a replacement aimed at it is refused with access denied.
void NeverReplace(const struct stat& st);

// Starts the replacement of name; fd is the descriptor to write to.
[[nodiscard]] DosError Create(const char* name, int& fd);
// Whether fd is a replacement that has not been committed or abandoned.
[[nodiscard]] bool Owns(int fd);
// Reserves size bytes for a file written in place; nothing to do for a new file.
[[nodiscard]] DosError Reserve(int fd, uint64_t size);
// Makes the replacement durable, closes it and gives it the name; on failure the step.
[[nodiscard]] DosError Commit(int fd, CommitStep& failed);
// Closes a replacement that will not be committed; a new file is removed.
[[nodiscard]] DosError Abandon(int fd);

}  // namespace zorbelin::replace
