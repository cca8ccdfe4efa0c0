// Text files through a buffer given by the caller, as the settings file and the bulletins use
// them. Reading follows the line rule: a line ends at CR LF, at a lone CR and at a lone LF,
// and code 26 ends the readable text wherever it stands; a reader may be held to the first
// bytes of its file, so that a line of any length costs no more than they do. Writing is
// buffered; the buffer goes out when full and at Flush.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dosutil/dos_error.h"
#include "dosutil/platform.h"
#include "dosutil/shown_text.h"
#include "textutil/counted_text.h"

namespace zorbelin {

// What reading a line found beyond the characters it kept.
struct LineRead {
  uint32_t length = 0;      // the line's characters, kept or not
  uint32_t nameLength = 0;  // the same without the end that a file name drops (DroppedAtNameEnd)
  bool cut = false;         // the text went on past the reader's limit before the line ended
};

class TextFileReader {
 public:
  // No byte at or past readLimit is read: the text ends there, and a line it cuts says so.
  TextFileReader(FileRole& files, unsigned char* block, std::size_t capacity,
                 uint64_t readLimit = UINT64_MAX)
      : platform(files), buffer(block), size(capacity), limit(readLimit) {}
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;
  ~TextFileReader();

  [[nodiscard]] DosError Open(const char* name);
  // Reads the next line: at most max characters are stored, the rest of the line is skipped.
  // At or after the end of the text the line is empty, which is no error.
  [[nodiscard]] DosError ReadLine(Text<kMaxTextLength>& line, int max, LineRead& read);
  [[nodiscard]] DosError ReadLine(Text<kMaxTextLength>& line, int max) {
    LineRead read;
    return ReadLine(line, max, read);
  }
  [[nodiscard]] DosError Close();
  // The open file's handle (kNoFile when none is open).
  [[nodiscard]] FileHandle Handle() const { return handle; }

 private:
  // The next byte of the text, or -1 at its end; Peek leaves it to be read again.
  [[nodiscard]] DosError Next(int& c);
  [[nodiscard]] DosError Peek(int& c);

  FileRole& platform;
  unsigned char* buffer;
  std::size_t size;
  uint64_t limit;
  std::size_t pos = 0;
  std::size_t filled = 0;
  uint64_t offset = 0;  // of the first byte not yet read from the file
  bool ended = false;
  bool cut = false;  // ended at the limit, with more text behind it
  FileHandle handle = kNoFile;
};

class TextFileWriter {
 public:
  // The file through replacements; the shown text (ShowOnStandardOutput) through standardOutput.
  TextFileWriter(ReplacementRole& host, OutputRole& standardOutput, unsigned char* block,
                 std::size_t capacity)
      : platform(host), output(standardOutput), buffer(block), size(capacity) {}
  TextFileWriter(Platform& host, unsigned char* block, std::size_t capacity)
      : TextFileWriter(host, host, block, capacity) {}
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;
  // A writer abandoned while open closes its file without writing out the buffer, as the
  // operating system does for a program that stops.
  ~TextFileWriter();

  // Starts a new file that replaces name only when Commit succeeds; abandoned, it is removed.
  [[nodiscard]] DosError CreateReplacement(const char* name);
  // Reserves the file's final length before a file written in place is overwritten.
  [[nodiscard]] DosError Reserve(uint64_t size);
  [[nodiscard]] DosError Write(const unsigned char* bytes, std::size_t count);
  template <int N>
  [[nodiscard]] DosError Write(const Text<N>& text) {
    return Write(text.Data(), static_cast<std::size_t>(text.Length()));
  }
  // Writes out what the buffer holds.
  [[nodiscard]] DosError Flush();
  // Makes the file durable, closes it and gives it its name (without writing out the buffer:
  // Flush first); on failure failed names the step. With nameLater the name is made durable
  // with a later one's (ReplacementRole::CommitSyncingNameLater).
  [[nodiscard]] DosError Commit(CommitStep& failed, bool nameLater = false);

  // Instead of a file, what is written goes to standard output as zorbelin-users show shows
  // a file (ShownBytes, for terminal; OutputRole::StandardOutputShow): nothing is created. Writes
  // then never fail: the first failure of standard output is kept, what follows it dropped,
  // and EndShown gives it once the text is complete.
  void ShowOnStandardOutput(Terminal terminal);
  // Writes out the buffer and what the shown text still owes (its last line end); the first
  // failure of standard output, or kNoError.
  [[nodiscard]] DosError EndShown();

 private:
  [[nodiscard]] DosError Show(const unsigned char* bytes, std::size_t count);

  ReplacementRole& platform;
  OutputRole& output;
  unsigned char* buffer;
  std::size_t size;
  std::size_t used = 0;
  FileHandle handle = kNoFile;
  bool showing = false;
  ShownBytes shown{Terminal::kNone};
  DosError showError = kNoError;
};

}  // namespace zorbelin
