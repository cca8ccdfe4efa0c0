#include "bulletin/console_out.h"

#include "dosutil/platform.h"

namespace zorbelin {

namespace {

// The break shows on the screen; whether that last write works changes nothing.
Stop BreakIfRequested(Platform& platform) {
  if (!platform.BreakRequested()) return {};
  static constexpr unsigned char kCaret[] = {'^', 'C', '\r', '\n'};
  (void)platform.ConsoleWrite(kCaret, sizeof kCaret);
  return kBreakStop;
}

}  // namespace

Stop ClearScreen(Platform& platform) {
  if (Stop s = BreakIfRequested(platform)) return s;
  return Checked(platform.ConsoleClear(), site::kClearScreen);
}

Stop Say(Platform& platform, const unsigned char* bytes, std::size_t count, OpSite site) {
  if (Stop s = BreakIfRequested(platform)) return s;
  return Checked(platform.ConsoleWrite(bytes, count), site);
}

}  // namespace zorbelin
