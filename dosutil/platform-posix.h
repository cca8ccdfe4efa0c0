// The POSIX host as a class of its own, so that a test can run the whole program in process
// against the real system with a host made for each run: what a host keeps (the files it read,
// which are never replaced, and its replacements in progress) is its own, and goes with it.
// main() uses only HostPlatform(), which holds one made with the default options: the console
// is standard error, so that a run redirected to a log (a file, a pipe, the journal) records
// what happened there, and only when standard error is closed the controlling terminal; never
// standard output. A console that is no terminal is not cleared and gets no bell.
#pragma once

#include <unistd.h>

#include <ctime>

#include "dosutil/platform.h"
#include "dosutil/replace-posix.h"

namespace zorbelin {

struct PosixHostOptions {
  // Duplicated as the console: standard error.
  int standardError = STDERR_FILENO;
  // The console when standard error is closed; nullptr tries none.
  const char* terminal = "/dev/tty";
  // Where the failure report goes.
  int standardOutput = STDOUT_FILENO;
  // The moment taken instead of the clock's, unless it is -1.
  std::time_t pinnedNow = -1;
  // False: files only, for the tools; no console is taken over and no signal handled.
  bool console = true;
};

class PosixPlatform final : public Platform {
 public:
  // Installs the break handler and ignores the signals that would end a run without a
  // report, opens the console, and puts /dev/null on closed standard descriptors. A break
  // request seen by an earlier host is forgotten.
  explicit PosixPlatform(const PosixHostOptions& options = {});
  // Closes the console if FinishRun has not; a replacement not committed is abandoned (its new
  // file removed, the old one kept).
  ~PosixPlatform() override;
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  DosError ConsoleClear() override;
  DosError ConsoleWrite(const unsigned char* bytes, std::size_t count) override;
  void ConsoleClose() override;
  bool BreakRequested() override;
  void StandardOutputWrite(const char* bytes, std::size_t count) override;
  DosError OpenRead(const char* name, uint8_t mode, FileHandle& handle) override;
  void NeverReplaceSideFiles(const char* name) override;
  DosError CreateReplacement(const char* name, FileHandle& handle) override;
  DosError Reserve(FileHandle handle, uint64_t size) override;
  DosError Commit(FileHandle handle, CommitStep& failed) override;
  void Pause() override;
  DosError ReadAt(FileHandle handle, uint64_t offset, unsigned char* bytes, std::size_t count,
                  std::size_t& got) override;
  DosError LockShared(FileHandle handle) override;
  DosError Unlock(FileHandle handle) override;
  DosError Write(FileHandle handle, const unsigned char* bytes, std::size_t count) override;
  DosError Close(FileHandle handle) override;
  DosError NamesOfFileTrusted(FileHandle handle, bool& trusted) override;
  bool QueryFileAttributes(const char* name, uint16_t& attributes) override;
  uint16_t GetDosVersion() override;
  SystemDate GetSystemDate() override;
  bool LocalDateOfInstant(int64_t secondsSince1970, SystemDate& date) override;
  bool StandardOutputIsTerminal() override;
  bool StandardOutputWriteText(const unsigned char* cp437, std::size_t count) override;
  Terminal ConsoleTerminal() override;
  Terminal StandardOutputTerminal() override;
  DosError OpenReadStream(const char* name, FileHandle& handle) override;

 private:
  void OpenConsole();

  PosixHostOptions options_;
  replace::Replacer replacer_;
  int consoleFd_ = -1;
  bool consoleIsTerminal_ = false;
  DosError consoleError_ = kNoError;
};

}  // namespace zorbelin
