// The one interface to the host: console, standard output, files, file attributes, the system
// date and the DOS version. Only main() creates the real implementation (HostPlatform());
// tests run the whole program against an in-memory one. Every operation that can fail returns
// a DosError (kNoError on success), already mapped from the host's own error numbers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dosutil/dos_error.h"

namespace zorbelin {

struct SystemDate {
  int16_t year = 0;
  int16_t month = 0;
  int16_t day = 0;
};

using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

// DOS attribute bits; kAttrDevice marks a host entry that is neither file nor directory.
inline constexpr uint16_t kAttrReadOnly = 0x01;
inline constexpr uint16_t kAttrVolumeLabel = 0x08;
inline constexpr uint16_t kAttrDirectory = 0x10;
inline constexpr uint16_t kAttrArchive = 0x20;
inline constexpr uint16_t kAttrDevice = 0x40;

// DOS open-mode bytes for reading: shared (deny none) on DOS 3.0 and later, else compatibility.
inline constexpr uint8_t kOpenReadDenyNone = 0x40;
inline constexpr uint8_t kOpenReadCompatibility = 0x00;

class Platform {
 public:
  virtual ~Platform() = default;

  // Console: the operator's screen. Bytes go out unchanged; code 7 rings the bell.
  virtual DosError ConsoleClear() = 0;
  virtual DosError ConsoleWrite(const unsigned char* bytes, std::size_t count) = 0;
  virtual void ConsoleClose() = 0;
  // True once a break request (Ctrl-C) has arrived; the flag stays set.
  virtual bool BreakRequested() = 0;

  // Standard output, which carries only the report of the I/O failure stop.
  virtual void StandardOutputWrite(const char* bytes, std::size_t count) = 0;

  // Opens an existing file for reading only; never creates it. mode is a DOS open-mode byte.
  virtual DosError OpenRead(const char* name, uint8_t mode, FileHandle& handle) = 0;
  // Creates a file for writing, or empties an existing one.
  virtual DosError Create(const char* name, FileHandle& handle) = 0;
  // Reads up to count bytes; got is 0 only at the end of the file.
  virtual DosError Read(FileHandle handle, unsigned char* bytes, std::size_t count,
                        std::size_t& got) = 0;
  // Writes all count bytes; storing fewer is kDiskFull.
  virtual DosError Write(FileHandle handle, const unsigned char* bytes, std::size_t count) = 0;
  virtual DosError Close(FileHandle handle) = 0;

  // The attribute word of a name, false when the name cannot be found or queried.
  virtual bool GetFileAttributes(const char* name, uint16_t& attributes) = 0;
  // Major version in the high byte, minor in the low byte.
  virtual uint16_t GetDosVersion() = 0;
  // The local date.
  virtual SystemDate GetSystemDate() = 0;
};

// The real host's implementation (POSIX or Windows, chosen by the build).
Platform& HostPlatform();

}  // namespace zorbelin
