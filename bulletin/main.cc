// zorbelin: writes this week's and this month's birthday bulletins for the board whose
// directory it is started in. It takes no arguments and reads no environment.
#include "bulletin/program_run.h"
#include "dosutil/platform.h"

namespace {
// The run's state, at fixed size for the whole run.
zorbelin::RunState g_state;
}  // namespace

int main() {
  zorbelin::Platform& platform = zorbelin::HostPlatform();  // makes the console ready
  const zorbelin::Stop stop = zorbelin::RunProgram(platform, g_state);
  return zorbelin::FinishRun(platform, stop);
}
