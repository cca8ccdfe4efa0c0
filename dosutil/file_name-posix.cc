#include "dosutil/file_name.h"

namespace zorbelin {

// A POSIX host keeps every byte of a name; the blank is dropped as DOS dropped it, since the
// settings and batch files this program keeps were written for DOS.
bool DroppedAtNameEnd(unsigned char c) { return c == ' '; }

PathStyle HostPathStyle() { return PathStyle::kPosix; }

}  // namespace zorbelin
