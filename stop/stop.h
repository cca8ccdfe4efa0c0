// How a run ends early. The I/O failure stop: the first failed file or console operation ends
// the run on the spot, with no retry; the only file removed is the failed bulletin's new one,
// so that yesterday's bulletin stays. A break request from the keyboard ends the run too.
// Each step returns a Stop, which is empty while the run goes on.
#pragma once

#include <cstdint>

#include "dosutil/dos_error.h"
#include "stop/op_sites.h"

namespace zorbelin {

struct [[nodiscard]] Stop {
  enum class Kind : uint8_t { kNone, kIoFailure, kBreak };
  Kind kind = Kind::kNone;
  DosError code = kNoError;
  OpSite site{};

  explicit constexpr operator bool() const { return kind != Kind::kNone; }
};

// The stop for an operation's outcome: none when it succeeded.
[[nodiscard]] constexpr Stop Checked(DosError code, OpSite site) {
  if (code == kNoError) return {};
  return {Stop::Kind::kIoFailure, code, site};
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
