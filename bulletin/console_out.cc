#include "bulletin/console_out.h"

#include "dosutil/console_bytes.h"
#include "dosutil/console_role.h"

namespace zorbelin {

namespace {

Stop BreakIfRequested(ConsoleRole& platform) {
  return platform.BreakRequested() ? BreakStop(platform) : Stop{};
}

// A console call that a break request interrupted ends the run as a break.
Stop ConsoleChecked(ConsoleRole& platform, DosError e, OpSite site) {
  if (e != kNoError && platform.BreakRequested()) return BreakStop(platform);
  return Checked(e, site, FileStep::kWrite, kConsoleName);
}

}  // namespace

Stop BreakStop(ConsoleRole& platform) {
  // The break shows on the screen; whether that last write works changes nothing.
  static constexpr unsigned char kCaret[] = {'^', 'C', '\r', '\n'};
  (void)platform.ConsoleWrite(kCaret, sizeof kCaret);
  return kBreakStop;
}

Text<kMaxTextLength> ConsoleName(ConsoleRole& platform, TextView name) {
  unsigned char bytes[kMaxTextLength];
  const auto count = static_cast<std::size_t>(name.Length());
  for (std::size_t i = 0; i < count; ++i) bytes[i] = name[static_cast<int>(i)];
  return Text<kMaxTextLength>::FromBytes(
      bytes, ShowControlsAsMarks(bytes, count, platform.ConsoleTerminal()));
}

Stop ClearScreen(ConsoleRole& platform) {
  if (Stop s = BreakIfRequested(platform)) return s;
  return ConsoleChecked(platform, platform.ConsoleClear(), site::kClearScreen);
}

Stop Say(ConsoleRole& platform, const unsigned char* bytes, std::size_t count, OpSite site) {
  if (Stop s = BreakIfRequested(platform)) return s;
  return ConsoleChecked(platform, platform.ConsoleWrite(bytes, count), site);
}

}  // namespace zorbelin
