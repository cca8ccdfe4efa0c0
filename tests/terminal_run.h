// Runs the real zorbelin binary the way a sysop's event does, for end-to-end tests: in a
// directory of its own, today's date pinned by libfaketime, and a pseudo-terminal in raw mode
// as its controlling terminal and its standard error (the console), with standard output (and
// standard error, where it is no terminal) captured separately.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scratch_directory.h"

namespace zorbelin::testing {

struct RunOptions {
  std::string program = ZORBELIN_BINARY;
  // Local date and time the program sees (TZ=UTC0).
  std::string now = "1990-03-07 12:00:00";
  // Pin the date with libfaketime. Off where the test needs the process's descriptors exactly
  // as it starts them: libfaketime opens files of its own before main.
  bool pinDate = true;
  // Give the program a controlling terminal; without one it is a new session with none.
  bool terminal = true;
  // Standard output goes to the terminal too (with terminal), and so into the console text.
  bool standardOutputToTerminal = false;
  // Start with terminal output stopped (XOFF, taken in before the program starts); whileRunning
  // may resume it with ResumeOutput.
  bool outputStopped = false;
  bool closeStandardError = false;
  // With terminal, standard error is the terminal too (as for a sysop at the keyboard) unless
  // this is false: then it is a pipe, captured as standardError.
  bool standardErrorToTerminal = true;
  // When set, standard error is this file instead, opened for appending (created if missing).
  std::string standardErrorFile{};
  // Close the terminal's other end once the program is blocked writing to it (with
  // outputStopped): the terminal goes away under the program.
  bool hangUpWhenBlocked = false;
  std::vector<std::string> args{};
  // Put in front of the program (strace, prlimit, setpriv ...).
  std::vector<std::string> wrapper{};
  // Extra environment, NAME=VALUE.
  std::vector<std::string> environment{};
  std::function<void(pid_t pid, int terminal)> whileRunning{};
};

struct RunResult {
  int status = -1;  // exit status, or -1 when the program died of a signal
  int signal = 0;
  std::string console;
  std::string standardOutput;
  std::string standardError;
};

RunResult RunZorbelin(const std::filesystem::path& directory, const RunOptions& options = {});

struct CommandResult {
  int status = -1;  // as pclose gives it: 0 for exit status 0
  std::string output;
};
// Runs a shell command line and gives its standard output.
CommandResult RunCommand(const std::string& command);

// Resumes output stopped with outputStopped.
void ResumeOutput(int terminal);
// Waits until pid is blocked inside a write system call; false after half a minute.
bool WaitUntilBlockedInWrite(pid_t pid);
// Whether pid is inside a write system call now.
bool InWrite(pid_t pid);
// A copy of program, under its own name, in a directory that every user can reach: for runs
// as another user, whom the directories above the build tree (a clone in root's home, a 0700
// parent) may keep out. Made once per program and process.
std::string ForAnyUser(const std::string& program);
// The process id of pid or its first descendant whose command is comm (the program under a
// wrapper), waited for up to half a minute; empty when there is none.
std::string WaitForDescendant(pid_t pid, const std::string& comm);

// Empty when a run may have the mount namespace of WithoutProc (root's, or another user's inside
// a user namespace of its own), otherwise "cannot make a mount namespace: " and what unshare
// said.
std::string WhyNoNamespaceWithoutProc();
// A wrapper that runs the program in a mount namespace of its own where /proc is an empty file
// system, as in a chroot or a container without it; before is a shell command line run there
// first ("" for none), then the program, under the given wrapper words if any.
std::vector<std::string> WithoutProc(const std::string& before = "",
                                     const std::string& underWrapper = "");

}  // namespace zorbelin::testing
