// The whole run, from the cleared screen to the second bulletin, and how it ends.
#pragma once

#include "bulletin/run_state.h"
#include "stop/stop.h"

namespace zorbelin {

class Platform;

// Runs every step, each on the pieces of the state it needs; the Stop is empty after an orderly
// end.
[[nodiscard]] Stop RunProgram(Platform& platform, RunState& state);

// After an I/O failure stop shows what failed in plain words on the console (FailureLine),
// then closes the console, writes the failure report to standard output when there is one,
// and gives the exit status: 0, the error code, or 255 after a break request.
[[nodiscard]] int FinishRun(Platform& platform, const RunSettings& settings,
                            const RunSource& source, const Stop& stop);

}  // namespace zorbelin
