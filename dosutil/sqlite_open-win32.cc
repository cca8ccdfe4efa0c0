#include "dosutil/sqlite_open.h"

namespace zorbelin {

// Windows has no FIFO that a name can stand for: the caller's look before each open suffices,
// and a file's length is what it holds.
bool SqliteRegularOpens::Install(sqlite3_vfs*) { return false; }

SqliteRegularOpens::~SqliteRegularOpens() = default;

int64_t SqliteRegularOpens::TakeBytesHeld() { return -1; }

}  // namespace zorbelin
