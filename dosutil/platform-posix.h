// The POSIX host as a class of its own, so that a test can run the whole program in process
// against the real system with a host made for each run: what a host keeps (the files it read,
// which are never replaced, and its replacements in progress) is its own, and goes with it.
// main() uses only HostPlatform(), which holds one made with the default options: the console
// is standard error, so that a run redirected to a log (a file, a pipe, the journal) records
// what happened there, and only when standard error is closed the controlling terminal; never
// standard output. A console that is no terminal is not cleared and gets no bell, and its lines
// end in LF alone, as a log's do (CR LF stays byte for byte on a terminal); where it is the
// journal's stream (JOURNAL_STREAM) each line starts with the journal's priority, <3> (error)
// for the failure line and <6> (info) for every other, and so does the failure report.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "dosutil/platform.h"
#include "dosutil/replace-posix.h"
#include "dosutil/syscalls-posix.h"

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
  // Without a console: a file over its size limit is a write error (SIGXFSZ ignored), as the
  // tools need; false leaves the process as it was (HostStandardStreams).
  bool fileSizeLimitIsError = true;
  // The journal's stream as systemd names it, "DEVICE:INODE" in decimal, or nullptr.
  const char* journalStream = sys::Getenv("JOURNAL_STREAM");
  // A unit of systemd's (which sets INVOCATION_ID for each).
  bool serviceUnit = sys::Getenv("INVOCATION_ID") != nullptr;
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
  DosError ConsoleWriteError(const unsigned char* bytes, std::size_t count) override;
  void ConsoleClose() override;
  bool BreakRequested() override;
  void StandardOutputWrite(const char* bytes, std::size_t count) override;
  bool StandardOutputWriteBytes(const char* bytes, std::size_t count) override;
  bool StandardErrorWriteBytes(const char* bytes, std::size_t count) override;
  DosError OpenRead(const char* name, uint8_t mode, FileHandle& handle) override;
  void NeverReplaceSideFiles(const char* name) override;
  DosError CreateReplacement(const char* name, FileHandle& handle) override;
  DosError Reserve(FileHandle handle, uint64_t size) override;
  DosError Commit(FileHandle handle, CommitStep& failed) override;
  DosError CommitSyncingNameLater(FileHandle handle, CommitStep& failed) override;
  DosError SyncDeferredNames() override;
  void Pause() override;
  DosError ReadAt(FileHandle handle, uint64_t offset, unsigned char* bytes, std::size_t count,
                  std::size_t& got) override;
  DosError LockShared(FileHandle handle) override;
  DosError Unlock(FileHandle handle) override;
  DosError Write(FileHandle handle, const unsigned char* bytes, std::size_t count) override;
  DosError Close(FileHandle handle) override;
  DosError NamesOfFileTrusted(const char* name, FileHandle handle, bool& trusted) override;
  DosError PlaceOfDirectory(const char* dir, const char* path, Place& place) override;
  bool QueryFileAttributes(const char* name, uint16_t& attributes) override;
  DosError QueryAttributes(const char* name, uint16_t& attributes) override;
  uint16_t GetDosVersion() override;
  SystemDate GetSystemDate() override;
  bool LocalDateOfInstant(int64_t secondsSince1970, SystemDate& date) override;
  bool StandardOutputIsTerminal() override;
  bool StandardOutputWriteText(const unsigned char* cp437, std::size_t count) override;
  DosError StandardOutputShow(const unsigned char* cp437, std::size_t count) override;
  void PrepareStandardOutputText() override;
  DosError CheckReplacement(const char* name) override;
  Terminal ConsoleTerminal() override;
  Terminal StandardOutputTerminal() override;
  DosError OpenReadStream(const char* name, FileHandle& handle) override;
  DosError OpenStandardInput(FileHandle& handle) override;
  bool RunAsServiceUnit() override;

 private:
  void OpenConsole();
  // Whether fd is the journal's stream that options.journalStream names.
  bool IsJournalStream(int fd);
  // Writes console text as a log's lines: no bell, LF for CR LF, and the journal's priority
  // (prefix) at the start of each line where the console is the journal.
  DosError WriteLogLines(const unsigned char* bytes, std::size_t count, const char* prefix);

  PosixHostOptions options;
  replace::Replacer replacer;
  int consoleFd = -1;
  bool consoleIsTerminal = false;
  bool consoleIsJournal = false;
  // Of the log's lines: the next byte starts a line; a CR was held back to see whether LF
  // follows.
  bool atLineStart = true;
  bool heldReturn = false;
  DosError consoleError = kNoError;
};

}  // namespace zorbelin
