// An in-memory host for tests: files and directories in maps, a pinned date, the console and
// standard output captured, a log of every operation, and a fault plan that makes the Nth
// checked operation fail with a chosen code.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dosutil/platform.h"

namespace zorbelin::testing {

using Bytes = std::vector<unsigned char>;

inline Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline std::string ToString(const Bytes& b) { return std::string(b.begin(), b.end()); }

class MemoryPlatform : public Platform {
 public:
  // Files by name; a name holding '/' lives in the directory before the last '/'.
  std::map<std::string, Bytes> files;
  std::set<std::string> directories;
  std::set<std::string> devices;  // names that exist but are neither file nor directory
  // Names whose attribute query answers with a chosen word (looked at before the others).
  std::map<std::string, uint16_t> attributeWords;
  std::set<std::string> inPlace;  // files that the host would write in place
  SystemDate date{1990, 3, 7};
  // The run's time zone, pinned: minutes east of UTC, with no daylight saving.
  int utcOffsetMinutes = 0;
  bool standardOutputIsTerminal = false;
  uint16_t dosVersion = 0x0500;

  std::string console;  // every byte written to the console
  int consoleClears = 0;
  std::string standardOutput;
  bool consoleClosed = false;
  std::vector<std::string> log;  // "open NAME mode", "create NAME", "read N", ...

  // The fault plan: checked operation number failAt (counted from 1 over console writes,
  // opens, creates, reads, writes and closes) fails with failCode; with failAfterToo every
  // later one fails as well.
  int failAt = 0;
  DosError failCode = kGeneralFailure;
  bool failAfterToo = false;
  int operations = 0;

  // A break request arrives after this many console writes (0: never), or, with
  // breakOnFailure, while the failing operation of the fault plan is blocked.
  int breakAfterConsoleWrites = 0;
  bool breakOnFailure = false;
  // Called before every read of a file opened for reading, with the file's name.
  std::function<void(const std::string&)> beforeRead;
  // Largest read the host hands out at once (0: all that is asked).
  std::size_t maxReadChunk = 0;

  DosError ConsoleClear() override;
  DosError ConsoleWrite(const unsigned char* bytes, std::size_t count) override;
  void ConsoleClose() override { consoleClosed = true; }
  bool BreakRequested() override {
    return (breakAfterConsoleWrites > 0 && consoleWrites >= breakAfterConsoleWrites) ||
           (breakOnFailure && failed);
  }
  void StandardOutputWrite(const char* bytes, std::size_t count) override {
    standardOutput.append(bytes, count);
  }
  bool StandardOutputWriteBytes(const char* bytes, std::size_t count) override {
    standardOutput.append(bytes, count);
    return true;
  }
  bool StandardErrorWriteBytes(const char* bytes, std::size_t count) override {
    standardError.append(bytes, count);
    return true;
  }
  std::string standardError;
  DosError OpenRead(const char* name, uint8_t mode, FileHandle& handle) override;
  // A new file is NAME.new until it is committed; a device, or a name in inPlace, is written
  // in place. A file opened for reading is refused, as the host refuses it.
  // The side files of a database are refused by name (no links here).
  void NeverReplaceSideFiles(const char* name) override;
  DosError CreateReplacement(const char* name, FileHandle& handle) override;
  DosError Reserve(FileHandle handle, uint64_t size) override;
  DosError Commit(FileHandle handle, CommitStep& failed) override;
  void Pause() override { ++pauses; }
  int pauses = 0;
  DosError Write(FileHandle handle, const unsigned char* bytes, std::size_t count) override;
  DosError Close(FileHandle handle) override;
  DosError ReadAt(FileHandle handle, uint64_t offset, unsigned char* bytes, std::size_t count,
                  std::size_t& got) override;
  DosError LockShared(FileHandle handle) override;
  DosError Unlock(FileHandle handle) override;
  // Files another program holds an exclusive lock on: LockShared fails while it is here; this
  // many more attempts fail before the lock goes away (-1: never).
  std::map<std::string, int> exclusiveLocks;
  std::set<FileHandle> sharedLocks;
  // As a privileged run finds a file of an unprivileged user when false.
  DosError NamesOfFileTrusted(const char*, FileHandle, bool& trusted) override {
    trusted = namesTrusted;
    return kNoError;
  }
  bool namesTrusted = true;
  bool QueryFileAttributes(const char* name, uint16_t& attributes) override;
  uint16_t GetDosVersion() override { return dosVersion; }
  SystemDate GetSystemDate() override { return date; }
  bool LocalDateOfInstant(int64_t secondsSince1970, SystemDate& local) override;
  bool StandardOutputIsTerminal() override { return standardOutputIsTerminal; }
  // Text for standard output is kept as given, in code page 437.
  bool StandardOutputWriteText(const unsigned char* cp437, std::size_t count) override {
    standardOutputText.append(reinterpret_cast<const char*>(cp437), count);
    return true;
  }
  std::string standardOutputText;
  Terminal consoleTerminal = Terminal::kNone;
  Terminal ConsoleTerminal() override { return consoleTerminal; }
  Terminal StandardOutputTerminal() override {
    return standardOutputIsTerminal ? Terminal::kUtf8 : Terminal::kNone;
  }
  // As OpenRead: the files here are all regular files.
  DosError OpenReadStream(const char* name, FileHandle& handle) override {
    return OpenRead(name, kOpenReadCompatibility, handle);
  }

  [[nodiscard]] std::size_t OpenHandles() const { return open.size(); }
  [[nodiscard]] std::string File(const std::string& name) const {
    auto it = files.find(name);
    return it == files.end() ? std::string() : ToString(it->second);
  }

 private:
  struct OpenFile {
    std::string name;
    bool writing = false;
    std::string target;  // a replacement's name until it is committed (empty: none)
    bool inPlace = false;
  };
  DosError OpenForWriting(const std::string& name, FileHandle& handle);
  // True (and the code in e) when the plan makes this operation fail.
  bool Fails(DosError& e);
  DosError CheckName(const std::string& name) const;

  std::map<FileHandle, OpenFile> open;
  FileHandle next = 10;
  std::set<std::string> read;       // the names opened for reading
  std::set<std::string> databases;  // the databases whose side files are never replaced
  int consoleWrites = 0;
  bool failed = false;
};

}  // namespace zorbelin::testing
