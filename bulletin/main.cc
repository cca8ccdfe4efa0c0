// zorbelin: writes this week's and this month's birthday bulletins for the board whose
// directory it is started in. Without arguments it reads USERFILE.DAT there; the command
// line may name another user database (bulletin/command_line.h). Of the environment only TZ
// counts, through the C library's local time: it decides today's date; and on Linux, for the
// console's lines, what systemd sets (JOURNAL_STREAM, INVOCATION_ID: dosutil/platform-posix.h).
#include <cstring>

#include "bulletin/command_line.h"
#include "bulletin/program_run.h"
#include "bulletin/version.h"
#include "dosutil/platform.h"

namespace {

// The run's state, at fixed size for the whole run, and the command line, whose database and
// board go straight into the state: zeros until the run fills them, so that neither takes
// bytes in the file or code to set up, nor is copied whole.
constinit zorbelin::RunState g_state;
constinit zorbelin::CommandLine g_line;

// EX_USAGE of sysexits.h: no runtime error of a run has this code, and systemd shows it as
// "64/USAGE".
constexpr int kUsageExitStatus = 64;

// What zorbelin answers before a run starts goes through the host's standard streams, taken
// only then. Standard output: false when the text cannot all be written.
bool Print(const char* text) {
  return zorbelin::HostStandardStreams().StandardOutputWriteBytes(text, std::strlen(text));
}

// Standard error, for the answer to a wrong command line; its failure changes nothing of the
// status, which says what was wrong.
void Complain(const char* text) {
  (void)zorbelin::HostStandardStreams().StandardErrorWriteBytes(text, std::strlen(text));
}

}  // namespace

int main(int argc, char** argv) {
  // The command line is judged before anything is touched: no console, no file.
  zorbelin::ParseCommandLine(argc, argv, g_line, g_state.source.database);
  const zorbelin::CommandLine& line = g_line;
  using Action = zorbelin::CommandLine::Action;
  switch (line.action) {
    case Action::kHelp:
      return Print(zorbelin::UsageText()) ? 0 : 1;
    case Action::kVersion:
      return Print("zorbelin ") && Print(zorbelin::kVersion) && Print("\n") &&
                     Print(zorbelin::kVersionNotice)
                 ? 0
                 : 1;
    case Action::kUsageError:
      // As GNU tools answer one: the mistake, then where the usage is; not the whole usage,
      // which would fill the log of a nightly job.
      Complain("zorbelin: ");
      Complain(line.error);
      Complain("\nTry 'zorbelin --help'.\n");
      return kUsageExitStatus;
    case Action::kRun:
      break;
  }
  g_state.source.givenDate = line.date;
  g_state.source.dryRun = line.dryRun;

  zorbelin::Platform& platform = zorbelin::HostPlatform();  // makes the console ready
  // The bulletins shown on standard output: what that needs is read now, not during the run.
  if (g_state.source.dryRun) platform.PrepareStandardOutputText();
  const zorbelin::Stop stop = zorbelin::RunProgram(platform, g_state);
  return zorbelin::FinishRun(platform, g_state.settings, g_state.source, stop);
}
