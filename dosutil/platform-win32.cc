// The Windows host, through the ANSI entry points of the Win32 API. The console is standard
// error when it is redirected (a file, a pipe), else the process's console (CONOUT$), else
// standard error, as on POSIX; only a real console is cleared and gets the bell.
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "dosutil/console_bytes.h"
#include "dosutil/error_map-win32.h"
#include "dosutil/local_time.h"
#include "dosutil/platform.h"
#include "dosutil/text_output.h"

namespace zorbelin {

namespace {

volatile LONG g_breakRequested = 0;

// Runs on a thread of its own when Ctrl-C or Ctrl-Break is pressed: it only sets the flag.
BOOL WINAPI OnControl(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    InterlockedExchange(&g_breakRequested, 1);
    return TRUE;
  }
  return FALSE;
}

// DOS 5.0: at least 3.0, so the user database is opened shared, as on POSIX.
constexpr uint16_t kReportedDosVersion = 0x0500;
constexpr int kMaxHandles = 16;

DosError LastError() { return DosErrorFromWin32(GetLastError()); }

bool WriteAll(HANDLE h, const unsigned char* bytes, std::size_t count, DosError& error) {
  while (count > 0) {
    const DWORD chunk = count > 0x10000000 ? 0x10000000 : static_cast<DWORD>(count);
    DWORD written = 0;
    if (!WriteFile(h, bytes, chunk, &written, nullptr)) {
      error = LastError();
      return false;
    }
    if (written == 0) {
      error = kDiskFull;
      return false;
    }
    bytes += written;
    count -= written;
  }
  return true;
}

// Reads up to count bytes (at most 256 MiB in one call), at the position or at the offset in
// at; got is 0 at the end of the file.
DosError ReadSome(HANDLE h, OVERLAPPED* at, unsigned char* bytes, std::size_t count,
                  std::size_t& got) {
  DWORD n = 0;
  const DWORD want = count > 0x10000000 ? 0x10000000 : static_cast<DWORD>(count);
  if (!ReadFile(h, bytes, want, &n, at)) {
    // A pipe whose writer has gone (standard input from one) has ended.
    const DWORD err = GetLastError();
    if (err != ERROR_HANDLE_EOF && err != ERROR_BROKEN_PIPE) return LastError();
    n = 0;
  }
  got = n;
  return kNoError;
}

class Win32Platform final : public Platform {
 public:
  explicit Win32Platform(bool withConsole) {
    // A drive with no disk or a failing device is a plain failure, never a dialog box.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    for (HANDLE& h : handles) h = INVALID_HANDLE_VALUE;
    if (!withConsole) {
      consoleError = kInvalidHandle;
      return;
    }
    SetConsoleCtrlHandler(OnControl, TRUE);
    // A redirected standard error (a file, a pipe) is the log the sysop asked for, also
    // where a console is attached; otherwise the process's console, else no console at all.
    const HANDLE standardError = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    const bool redirected = standardError != INVALID_HANDLE_VALUE && standardError != nullptr &&
                            GetFileType(standardError) != FILE_TYPE_UNKNOWN &&
                            !GetConsoleMode(standardError, &mode);
    if (redirected) {
      console = standardError;
    } else {
      console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
      ownConsole = console != INVALID_HANDLE_VALUE;
      if (!ownConsole) console = standardError;
    }
    if (console == INVALID_HANDLE_VALUE || console == nullptr) consoleError = kInvalidHandle;
    CONSOLE_SCREEN_BUFFER_INFO info;
    realConsole = consoleError == kNoError && GetConsoleScreenBufferInfo(console, &info);
  }

  DosError ConsoleClear() override {
    if (consoleError != kNoError) return consoleError;
    if (!realConsole) return kNoError;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console, &info)) return LastError();
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD home{0, 0};
    DWORD done = 0;
    if (!FillConsoleOutputCharacterA(console, ' ', cells, home, &done) ||
        !FillConsoleOutputAttribute(console, info.wAttributes, cells, home, &done) ||
        !SetConsoleCursorPosition(console, home))
      return LastError();
    return kNoError;
  }

  DosError ConsoleWrite(const unsigned char* bytes, std::size_t count) override {
    if (consoleError != kNoError) return consoleError;
    const auto write = [this](const unsigned char* b, std::size_t n) {
      DosError error = kNoError;
      return WriteAll(console, b, n, error) ? kNoError : error;
    };
    if (realConsole) return write(bytes, count);
    return WriteWithoutBells(bytes, count, write);
  }

  void ConsoleClose() override {
    if (ownConsole) CloseHandle(console);
    ownConsole = false;
    consoleError = kInvalidHandle;
  }

  bool BreakRequested() override {
    return InterlockedCompareExchange(&g_breakRequested, 0, 0) != 0;
  }

  void StandardOutputWrite(const char* bytes, std::size_t count) override {
    DosError error = kNoError;
    (void)WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), reinterpret_cast<const unsigned char*>(bytes),
                   count, error);
  }

  // Through the C library's streams, in their text mode, as a Windows program's output is.
  bool StandardOutputWriteBytes(const char* bytes, std::size_t count) override {
    return std::fwrite(bytes, 1, count, stdout) == count && std::fflush(stdout) == 0;
  }
  bool StandardErrorWriteBytes(const char* bytes, std::size_t count) override {
    return std::fwrite(bytes, 1, count, stderr) == count && std::fflush(stderr) == 0;
  }

  DosError OpenRead(const char* name, uint8_t mode, FileHandle& handle) override {
    // Deny none shares reading and writing with every other program; compatibility mode's
    // closest equivalent lets others read.
    const DWORD share =
        mode == kOpenReadDenyNone ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
    const HANDLE h = CreateFileA(name, GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    // A pipe or a device (CON, COM1) put under the name after FileExists looked would make
    // the first read wait for its writer: what FileExists calls missing is never read.
    if (h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_DISK) {
      CloseHandle(h);
      return kFileNotFound;
    }
    if (DosError e = Adopt(h, handle)) return e;
    BY_HANDLE_FILE_INFORMATION info;
    if (neverCount < kMaxNeverReplaced && GetFileInformationByHandle(handles[handle], &info))
      never[neverCount++] = info;
    return kNoError;
  }

  // SQLite names the side files after the database's final path, links resolved; they are
  // refused by that name (case aside) and, where they exist, by their file index.
  void NeverReplaceSideFiles(const char* name) override {
    if (databaseCount == kMaxDatabases) return;
    if (!FinalName(name, databases[databaseCount])) return;
    ++databaseCount;
  }

  // A regular file is replaced by a new one written beside it (GetTempFileName's name) and
  // put in place with ReplaceFile, which carries the old file's attributes and ACLs over; it
  // is written in place instead when it is no disk file, has more than one link, or its
  // directory takes no new files (then its new length is reserved first). No directory is
  // flushed after the name changes: Windows documents no flush of a directory
  // (FlushFileBuffers is for files and whole volumes, and a volume's handle needs an
  // administrator); NTFS records the rename in its journal, and a new name is put in place
  // with MOVEFILE_WRITE_THROUGH.
  DosError CreateReplacement(const char* name, FileHandle& handle) override {
    if (std::strlen(name) >= kMaxPathLength) return kPathNotFound;
    char target[kMaxPathLength];
    std::strcpy(target, name);
    const DWORD attributes = ::GetFileAttributesA(name);
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return kAccessDenied;
    if (exists && !IsDiskFile(name)) return InPlace(name, false, handle);  // NUL, COM1, pipes
    // A bulletin that may not be written stays refused, as it was when written in place.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return kAccessDenied;
    bool linked = false;
    if (exists) {
      ResolveLinks(target);
      BY_HANDLE_FILE_INFORMATION info;
      if (!Identify(target, info)) return LastError();
      if (NeverReplaced(info) || SideFileIndex(info)) return kAccessDenied;
      linked = info.nNumberOfLinks > 1;
    }
    if (SideFileName(target)) return kAccessDenied;
    if (linked) return InPlace(target, true, handle);

    char dir[kMaxPathLength];
    std::strcpy(dir, target);
    char* slash = std::strrchr(dir, '\\');
    char* forward = std::strrchr(dir, '/');
    if (forward != nullptr && (slash == nullptr || forward > slash)) slash = forward;
    if (slash != nullptr) {
      slash[1] = '\0';
    } else {
      std::strcpy(dir, ".");
    }
    char temporary[MAX_PATH];
    if (GetTempFileNameA(dir, "zrb", 0, temporary) == 0) {
      const DWORD err = GetLastError();
      // A directory that takes no new files, holding a bulletin that may be written: the old
      // way, in place, still works there.
      if (err == ERROR_ACCESS_DENIED && exists) return InPlace(target, true, handle);
      return DosErrorFromWin32(err);
    }
    const DosError e = Adopt(CreateFileA(temporary, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                         TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                             handle);
    if (e != kNoError) {
      DeleteFileA(temporary);
      return e;
    }
    Pending& p = pending[handle];
    p = Pending{};
    p.replacement = true;
    p.exists = exists;
    // ReplaceFile wants full names.
    const DWORD t = GetFullPathNameA(target, sizeof p.target, p.target, nullptr);
    const DWORD n = GetFullPathNameA(temporary, sizeof p.temporary, p.temporary, nullptr);
    if (t == 0 || t >= sizeof p.target || n == 0 || n >= sizeof p.temporary) {
      std::strcpy(p.target, target);
      std::strcpy(p.temporary, temporary);
    }
    return kNoError;
  }

  // CreateReplacement's refusals, creating nothing: a directory, a read-only file, a file
  // never replaced, a database's side file, a missing directory on the path. Whether the directory
  // takes a new file is not asked (that would create one).
  DosError CheckReplacement(const char* name) override {
    if (std::strlen(name) >= kMaxPathLength) return kPathNotFound;
    const DWORD attributes = ::GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD err = GetLastError();
      if (err != ERROR_FILE_NOT_FOUND) return DosErrorFromWin32(err);
      // A new file is refused where it would be a database's side file, as creating it is.
      return SideFileName(name) ? kAccessDenied : kNoError;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return kAccessDenied;
    if (!IsDiskFile(name)) return kNoError;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return kAccessDenied;
    char target[kMaxPathLength];
    std::strcpy(target, name);
    ResolveLinks(target);
    BY_HANDLE_FILE_INFORMATION info;
    if (!Identify(target, info)) return LastError();
    if (NeverReplaced(info) || SideFileIndex(info) || SideFileName(target)) return kAccessDenied;
    return kNoError;
  }

  DosError Reserve(FileHandle handle, uint64_t size) override {
    const Pending& p = pending[handle];
    if (!p.inPlace || !p.disk) return kNoError;
    LARGE_INTEGER current;
    if (!GetFileSizeEx(handles[handle], &current)) return LastError();
    pending[handle].oldSize = current;
    if (static_cast<uint64_t>(current.QuadPart) >= size) return kNoError;
    // Growing the file takes its space before a byte of the old content changes.
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFilePointerEx(handles[handle], end, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(handles[handle])) {
      const DosError e = LastError();
      CutTo(handles[handle], current);
      return e;
    }
    const LARGE_INTEGER start{};
    return SetFilePointerEx(handles[handle], start, nullptr, FILE_BEGIN) ? kNoError : LastError();
  }

  DosError Commit(FileHandle handle, CommitStep& failed) override {
    Pending p = pending[handle];
    pending[handle] = Pending{};
    const HANDLE h = handles[handle];
    handles[handle] = INVALID_HANDLE_VALUE;
    const auto fail = [&](CommitStep step, DosError e) {
      failed = step;
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
      if (p.replacement) DeleteFileA(p.temporary);
      return e;
    };
    if (p.inPlace && p.disk && !SetEndOfFile(h)) return fail(CommitStep::kCut, LastError());
    if ((p.replacement || p.disk) && !FlushFileBuffers(h))
      return fail(CommitStep::kSync, LastError());
    if (!CloseHandle(h)) {
      failed = CommitStep::kClose;
      const DosError e = LastError();
      if (p.replacement) DeleteFileA(p.temporary);
      return e;
    }
    if (!p.replacement) return kNoError;
    const BOOL named = p.exists ? ReplaceFileA(p.target, p.temporary, nullptr,
                                               REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                                : MoveFileExA(p.temporary, p.target, MOVEFILE_WRITE_THROUGH);
    if (named) return kNoError;
    failed = CommitStep::kName;
    const DosError e = LastError();
    DeleteFileA(p.temporary);
    return e;
  }

  DosError Write(FileHandle handle, const unsigned char* bytes, std::size_t count) override {
    DosError error = kNoError;
    return WriteAll(handles[handle], bytes, count, error) ? kNoError : error;
  }

  DosError Close(FileHandle handle) override {
    const HANDLE h = handles[handle];
    handles[handle] = INVALID_HANDLE_VALUE;
    const Pending p = pending[handle];
    pending[handle] = Pending{};
    // Given up before its first byte was written, a file written in place gets its old length
    // back, so that the reservation leaves no trace.
    LARGE_INTEGER at{};
    const LARGE_INTEGER none{};
    if (p.inPlace && p.disk && SetFilePointerEx(h, none, &at, FILE_CURRENT) && at.QuadPart == 0)
      CutTo(h, p.oldSize);
    const DosError e = CloseHandle(h) ? kNoError : LastError();
    if (p.replacement) DeleteFileA(p.temporary);  // never committed: the old file stays
    return e;
  }

  DosError ReadAt(FileHandle handle, uint64_t offset, unsigned char* bytes, std::size_t count,
                  std::size_t& got) override {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return ReadSome(handles[handle], &at, bytes, count, got);
  }

  // The boards that lock on POSIX hosts rely on sharing modes here; a lock of ours would make
  // their writes fail while it is held.
  DosError LockShared(FileHandle /*handle*/) override { return kNoError; }
  DosError Unlock(FileHandle /*handle*/) override { return kNoError; }

  // Windows grants by ACL, not by an owner's privilege over a run: nothing to keep inside.
  DosError NamesOfFileTrusted(const char*, FileHandle, bool& trusted) override {
    trusted = true;
    return kNoError;
  }

  DosError QueryAttributes(const char* name, uint16_t& attributes) override {
    if (QueryFileAttributes(name, attributes)) return kNoError;
    return DosErrorFromWin32(::GetLastError());
  }

  bool QueryFileAttributes(const char* name, uint16_t& attributes) override {
    const DWORD a = ::GetFileAttributesA(name);
    if (a == INVALID_FILE_ATTRIBUTES) return false;
    attributes = static_cast<uint16_t>(a & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                            FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE));
    if (a & FILE_ATTRIBUTE_DIRECTORY) attributes |= kAttrDirectory;
    if (a & FILE_ATTRIBUTE_DEVICE) attributes |= kAttrDevice;
    return true;
  }

  uint16_t GetDosVersion() override { return kReportedDosVersion; }

  SystemDate GetSystemDate() override {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {static_cast<int16_t>(t.wYear), static_cast<int16_t>(t.wMonth),
            static_cast<int16_t>(t.wDay)};
  }

  bool LocalDateOfInstant(int64_t secondsSince1970, SystemDate& date) override {
    return HostLocalDate(secondsSince1970, date);
  }

  bool StandardOutputIsTerminal() override { return _isatty(_fileno(stdout)) != 0; }

  bool StandardOutputWriteText(const unsigned char* cp437, std::size_t count) override {
    return HostWriteCp437ToStandardOutput(cp437, count);
  }

  void Pause() override { Sleep(1); }

  // A console does not act on the C1 codes: its code page has characters there.
  Terminal ConsoleTerminal() override {
    return consoleError == kNoError && realConsole ? Terminal::kConsole : Terminal::kNone;
  }
  Terminal StandardOutputTerminal() override {
    return StandardOutputIsTerminal() ? Terminal::kConsole : Terminal::kNone;
  }

  DosError OpenReadStream(const char* name, FileHandle& handle) override {
    const HANDLE h = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return Adopt(h, handle);
  }

  DosError OpenStandardInput(FileHandle& handle) override {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == INVALID_HANDLE_VALUE || in == nullptr) return kInvalidHandle;
    HANDLE own = INVALID_HANDLE_VALUE;
    if (!DuplicateHandle(GetCurrentProcess(), in, GetCurrentProcess(), &own, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
      return LastError();
    return Adopt(own, handle);
  }

 private:
  // What the platform keeps of a handle being written: a replacement's new file and the name
  // it is to take, or a file written in place.
  struct Pending {
    bool replacement = false;
    bool exists = false;  // the name has a file that ReplaceFile replaces
    bool inPlace = false;
    bool disk = false;        // written in place on a disk: reserved, cut and made durable
    LARGE_INTEGER oldSize{};  // its length before the reservation
    char target[kMaxPathLength] = {};
    char temporary[MAX_PATH] = {};
  };
  static constexpr int kMaxNeverReplaced = 4;
  static constexpr int kMaxDatabases = 2;
  static constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

  // The final path of name (links resolved): the file's own where it exists, else its
  // directory's and its last part.
  static bool FinalName(const char* name, char (&out)[kMaxPathLength]) {
    HANDLE h = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const char* rest = nullptr;
    char dir[kMaxPathLength];
    if (h == INVALID_HANDLE_VALUE) {
      if (std::strlen(name) >= sizeof dir) return false;
      std::strcpy(dir, name);
      char* slash = std::strrchr(dir, '\\');
      char* forward = std::strrchr(dir, '/');
      if (forward != nullptr && (slash == nullptr || forward > slash)) slash = forward;
      rest = slash != nullptr ? name + (slash - dir) + 1 : name;
      if (slash != nullptr) {
        slash[1] = '\0';
      } else {
        std::strcpy(dir, ".");
      }
      h = CreateFileA(dir, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
      if (h == INVALID_HANDLE_VALUE) return false;
    }
    const DWORD n = GetFinalPathNameByHandleA(h, out, sizeof out, FILE_NAME_NORMALIZED);
    CloseHandle(h);
    if (n == 0 || n >= sizeof out) return false;
    if (rest == nullptr) return true;
    return std::snprintf(out + n, sizeof out - n, "\\%s", rest) < static_cast<int>(sizeof out - n);
  }

  bool SideFileName(const char* target) const {
    if (databaseCount == 0) return false;
    char final[kMaxPathLength];
    if (!FinalName(target, final)) return false;
    for (int i = 0; i < databaseCount; ++i) {
      for (const char* suffix : kSideSuffixes) {
        char side[kMaxPathLength + 16];
        std::snprintf(side, sizeof side, "%s%s", databases[i], suffix);
        if (_stricmp(side, final) == 0) return true;
      }
    }
    return false;
  }

  bool SideFileIndex(const BY_HANDLE_FILE_INFORMATION& info) const {
    for (int i = 0; i < databaseCount; ++i) {
      for (const char* suffix : kSideSuffixes) {
        char side[kMaxPathLength + 16];
        std::snprintf(side, sizeof side, "%s%s", databases[i], suffix);
        BY_HANDLE_FILE_INFORMATION s;
        if (Identify(side, s) && s.dwVolumeSerialNumber == info.dwVolumeSerialNumber &&
            s.nFileIndexHigh == info.nFileIndexHigh && s.nFileIndexLow == info.nFileIndexLow)
          return true;
      }
    }
    return false;
  }

  DosError InPlace(const char* name, bool disk, FileHandle& handle) {
    // The old content stays until it is overwritten: no truncation at the open.
    const DWORD how = disk ? OPEN_EXISTING : CREATE_ALWAYS;
    if (DosError e = Adopt(CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, how,
                                       FILE_ATTRIBUTE_NORMAL, nullptr),
                           handle))
      return e;
    pending[handle] = Pending{};
    pending[handle].inPlace = true;
    pending[handle].disk = disk;
    return kNoError;
  }

  static void CutTo(HANDLE h, LARGE_INTEGER length) {
    if (SetFilePointerEx(h, length, nullptr, FILE_BEGIN)) SetEndOfFile(h);
  }

  static bool Identify(const char* name, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE h = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    return ok;
  }

  // The same file as one the run reads: the same volume and file index (any of its names).
  bool NeverReplaced(const BY_HANDLE_FILE_INFORMATION& info) const {
    for (int i = 0; i < neverCount; ++i) {
      if (never[i].dwVolumeSerialNumber == info.dwVolumeSerialNumber &&
          never[i].nFileIndexHigh == info.nFileIndexHigh &&
          never[i].nFileIndexLow == info.nFileIndexLow)
        return true;
    }
    return false;
  }

  DosError Adopt(HANDLE h, FileHandle& handle) {
    if (h == INVALID_HANDLE_VALUE) return LastError();
    for (int i = 0; i < kMaxHandles; ++i) {
      if (handles[i] == INVALID_HANDLE_VALUE) {
        handles[i] = h;
        handle = i;
        return kNoError;
      }
    }
    CloseHandle(h);
    return kTooManyOpenFiles;
  }

  // Only files on a disk are replaced through a new file; devices and pipes are written to.
  static bool IsDiskFile(const char* name) {
    const HANDLE h = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return true;  // the create that follows reports the trouble
    const bool disk = GetFileType(h) == FILE_TYPE_DISK;
    CloseHandle(h);
    return disk;
  }

  // A symbolic link's target is replaced, not the link.
  static void ResolveLinks(char (&path)[kMaxPathLength]) {
    if ((::GetFileAttributesA(path) & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return;
    const HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    char final[kMaxPathLength];
    const DWORD n = GetFinalPathNameByHandleA(h, final, sizeof final, FILE_NAME_NORMALIZED);
    CloseHandle(h);
    if (n > 0 && n < sizeof final) std::strcpy(path, final);
  }

  HANDLE console = INVALID_HANDLE_VALUE;
  bool ownConsole = false;
  bool realConsole = false;
  DosError consoleError = kNoError;
  HANDLE handles[kMaxHandles];
  Pending pending[kMaxHandles];
  BY_HANDLE_FILE_INFORMATION never[kMaxNeverReplaced] = {};
  int neverCount = 0;
  char databases[kMaxDatabases][kMaxPathLength] = {};
  int databaseCount = 0;
};

}  // namespace

Platform& HostPlatform() {
  static Win32Platform platform(true);
  return platform;
}

Platform& HostFilePlatform() {
  static Win32Platform platform(false);
  return platform;
}

OutputRole& HostStandardStreams() {
  static Win32Platform streams(false);
  return streams;
}

}  // namespace zorbelin
