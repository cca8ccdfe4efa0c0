// How a run ends early. The I/O failure stop: the first failed file or console operation ends
// the run on the spot, with no retry; the only file removed is the failed bulletin's new one,
// so that yesterday's bulletin stays. A break request from the keyboard ends the run too.
// Each step returns a Stop, which is empty while the run goes on.
#pragma once

#include <cstdint>

#include "dosutil/dos_error.h"
#include "stop/op_sites.h"

namespace zorbelin {

// What was being done to the file when its operation failed: the verb of the plain-words line.
enum class FileStep : uint8_t {
  kNone,
  kOpen,
  kRead,
  kCreate,
  kMakeRoom,  // space reserved for a bulletin written in place
  kWrite,
  kSave,  // made durable, or the name it took
  kClose,
  kPutInPlace,
  kUse,  // a file read whole that cannot serve (a settings line too long, a place refused)
  kLock,
  kUnlock,
};

// The names a stop gives for what is no file: the console (whose failure has no line, since
// the console is what failed) and standard output (--dry-run's bulletins).
inline constexpr char kConsoleName[] = "the console";
inline constexpr char kStandardOutputName[] = "standard output";

// A stop carries the file and the step it happened in, so that its message is made where it is
// reported: file points to a path that outlives the stop (the run's state, the source named on
// the command line, the board's finding), or to one of the names above; nullptr only in a stop
// made by hand. Small enough to come back in two registers.
struct [[nodiscard]] Stop {
  enum class Kind : uint8_t { kNone, kIoFailure, kBreak };
  constexpr Stop() = default;
  constexpr Stop(Kind k, DosError c, OpSite s, FileStep st = FileStep::kNone,
                 const char* f = nullptr)
      : kind(k), step(st), code(c), site(s), file(f) {}

  Kind kind = Kind::kNone;
  FileStep step = FileStep::kNone;
  DosError code = kNoError;
  OpSite site{};
  const char* file = nullptr;

  explicit constexpr operator bool() const { return kind != Kind::kNone; }
};
static_assert(sizeof(Stop) <= 16, "a stop comes back in two registers of a 64-bit host");

// The stop for an operation's outcome: none when it succeeded; else the failure at site, in
// step, of file (see Stop).
[[nodiscard]] constexpr Stop Checked(DosError code, OpSite site, FileStep step, const char* file) {
  if (code == kNoError) return {};
  return {Stop::Kind::kIoFailure, code, site, step, file};
}

inline constexpr Stop kBreakStop{Stop::Kind::kBreak, kNoError, {}};

inline constexpr int kBreakExitStatus = 255;

// "Runtime error NNN at SSSS:OOOO." and CR LF: the code in three decimal digits, the site in
// uppercase hexadecimal.
inline constexpr int kReportLength = 33;
struct FailureReport {
  char text[kReportLength + 1];
};
[[nodiscard]] FailureReport FormatFailureReport(DosError code, OpSite site);

}  // namespace zorbelin
