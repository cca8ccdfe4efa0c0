// What a reader of a board's user database takes of the host: its files, and the clock, which
// dates the instants a database stores (ENiGMA½'s timestamps, in the run's local time) and
// tells the DOS version whose sharing mode USERFILE.DAT is opened with.
#pragma once

#include "dosutil/clock_role.h"
#include "dosutil/file_role.h"

namespace zorbelin {

class ReadingRole : public FileRole, public ClockRole {};

}  // namespace zorbelin
