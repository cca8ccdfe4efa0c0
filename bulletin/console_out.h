// Console output of the run. Every write is checked, and a pending break request is noticed
// here: the write then shows "^C" and a line end instead and the run ends.
#pragma once

#include <cstddef>

#include "stop/stop.h"
#include "textutil/counted_text.h"

namespace zorbelin {

class ConsoleRole;

[[nodiscard]] Stop ClearScreen(ConsoleRole& platform);
// The end of a run by a break request: "^C" and a line end shown (as far as the console takes
// them), then the break stop. Also for a blocked call that the break request interrupted.
[[nodiscard]] Stop BreakStop(ConsoleRole& platform);
[[nodiscard]] Stop Say(ConsoleRole& platform, const unsigned char* bytes, std::size_t count,
                       OpSite site);
// A name as the console shows it, for the messages that name a file: on a terminal each
// control character becomes '?' (ShowControlsAsMarks, for ConsoleRole::ConsoleTerminal), so that
// a name read from a file cannot drive the sysop's screen; a console that is a file, a pipe or
// the journal gets every byte as it stands.
[[nodiscard]] Text<kMaxTextLength> ConsoleName(ConsoleRole& platform, TextView name);

template <int N>
[[nodiscard]] Stop Say(ConsoleRole& platform, const Text<N>& text, OpSite site) {
  return Say(platform, text.Data(), static_cast<std::size_t>(text.Length()), site);
}

}  // namespace zorbelin
