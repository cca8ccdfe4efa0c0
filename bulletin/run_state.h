// All of the run's state, in the pieces its steps take: each step is handed only those it
// needs. It exists at fixed size for the whole run, created before the first step; nothing is
// allocated or released while the run goes on. Every member starts as zeros, so that the
// program's one instance needs neither bytes in the file nor code to set it up.
#pragma once

#include "bulletin/name_lists.h"
#include "bulletin/run_settings.h"
#include "bulletin/run_source.h"
#include "bulletin/run_windows.h"

namespace zorbelin {

struct RunState {
  RunSettings settings;
  RunWindows windows;
  RunLists lists;
  RunSource source;
};

}  // namespace zorbelin
