/*
 * Reading pulls blocks by absolute offset into the caller's buffer; Peek refills it, Next steps
 * over what Peek found, and ReadLine builds lines from both. Once Peek has found the end of the
 * text, every later read reports the end until Open resets the state. Writing collects bytes in
 * the buffer, and Flush sends them either to the file being replaced or, after
 * ShowOnStandardOutput, through Show to standard output. The bytes still buffered reach the file
 * only through Flush, so it comes before Commit.
 */
#include "dosutil/text_file.h"

#include <cstring>

#include "dosutil/file_name.h"

namespace zorbelin {

namespace {
constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;
constexpr int kEndOfText = 26;
}  // namespace

TextFileReader::~TextFileReader() {
  if (handle != kNoFile) (void)platform.Close(handle);
}

DosError TextFileReader::Open(const char* name) {
  pos = filled = 0;
  offset = 0;
  ended = cut = false;
  return platform.OpenRead(name, kOpenReadCompatibility, handle);
}

DosError TextFileReader::Peek(int& c) {
  c = -1;
  if (ended) return kNoError;
  if (pos == filled) {
    pos = filled = 0;
    if (offset >= limit) {
      // One byte more tells a file that ends at the limit from one that goes on.
      unsigned char next = 0;
      std::size_t got = 0;
      if (DosError e = platform.ReadAt(handle, offset, &next, 1, got)) return e;
      ended = true;
      cut = got == 1 && next != kEndOfText;
      return kNoError;
    }
    // The last block shrinks to stay within the limit: with a limit of 10 and a buffer of 4, the
    // reads take 4, 4 and 2 bytes.
    const uint64_t room = limit - offset;
    const std::size_t count = room < size ? static_cast<std::size_t>(room) : size;
    if (DosError e = platform.ReadAt(handle, offset, buffer, count, filled)) return e;
    offset += filled;
    if (filled == 0) {
      ended = true;
      return kNoError;
    }
  }
  if (buffer[pos] == kEndOfText) {
    ended = true;  // never passed, however often the text is read on
    return kNoError;
  }
  c = buffer[pos];
  return kNoError;
}

DosError TextFileReader::Next(int& c) {
  if (DosError e = Peek(c)) return e;
  if (c >= 0) ++pos;
  return kNoError;
}

DosError TextFileReader::ReadLine(Text<kMaxTextLength>& line, int max, LineRead& read) {
  line = Text<kMaxTextLength>();
  read = LineRead();
  for (;;) {
    int c;
    if (DosError e = Next(c)) return e;
    if (c < 0) {
      read.cut = cut;
      return kNoError;
    }
    // Peek looks past the CR so that CR LF counts as one line end, even when the LF is in the next
    // block; any other byte stays for the next line.
    if (c == kCarriageReturn) {
      if (DosError e = Peek(c)) return e;
      if (c == kLineFeed) ++pos;
      return kNoError;
    }
    // A file written on Linux ends its lines with a lone LF; a LF inside a setting could
    // only break the bulletin's box.
    if (c == kLineFeed) return kNoError;
    ++read.length;
    // Moves only on characters a name keeps, so a dropped one in the middle still counts: if just
    // the last 2 of 10 are dropped, this stays at 8.
    if (!DroppedAtNameEnd(static_cast<unsigned char>(c))) read.nameLength = read.length;
    if (line.Length() < max) line.Append(static_cast<unsigned char>(c));
  }
}

DosError TextFileReader::Close() {
  const FileHandle h = handle;
  handle = kNoFile;
  return platform.Close(h);
}

TextFileWriter::~TextFileWriter() {
  if (handle != kNoFile) (void)platform.Close(handle);
}

DosError TextFileWriter::CreateReplacement(const char* name) {
  used = 0;
  return platform.CreateReplacement(name, handle);
}

DosError TextFileWriter::Reserve(uint64_t bytes) { return platform.Reserve(handle, bytes); }

DosError TextFileWriter::Commit(CommitStep& failed, bool nameLater) {
  // The handle is given up before the outcome is known, so the destructor cannot close it again
  // after a failure.
  const FileHandle h = handle;
  handle = kNoFile;
  return nameLater ? platform.CommitSyncingNameLater(h, failed) : platform.Commit(h, failed);
}

DosError TextFileWriter::Flush() {
  const std::size_t n = used;
  // Emptied before the write, so a failed block is not sent again.
  used = 0;
  if (showing) return Show(buffer, n);
  return n == 0 ? kNoError : platform.Write(handle, buffer, n);
}

void TextFileWriter::ShowOnStandardOutput(Terminal terminal) {
  used = 0;
  showing = true;
  shown = ShownBytes(terminal);
  showError = kNoError;
}

DosError TextFileWriter::Show(const unsigned char* bytes, std::size_t count) {
  // A block at a time through a buffer of the call: no allocation.
  constexpr std::size_t kBlock = 1024;
  unsigned char out[kBlock + 1];
  for (std::size_t at = 0; at < count && showError == kNoError; at += kBlock) {
    const std::size_t n = count - at < kBlock ? count - at : kBlock;
    const std::size_t written = shown.Next(bytes + at, n, out);
    if (written > 0) showError = output.StandardOutputShow(out, written);
  }
  return kNoError;
}

// Flush must run while showing is still set, and before Finish, which settles what the whole text
// owes.
DosError TextFileWriter::EndShown() {
  (void)Flush();
  unsigned char owed[2];
  const std::size_t n = shown.Finish(owed);
  if (n > 0 && showError == kNoError) showError = output.StandardOutputShow(owed, n);
  showing = false;
  return showError;
}

DosError TextFileWriter::Write(const unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    // A full buffer goes out only when more bytes follow: with a size of 4, writing 6 bytes sends
    // 4 and keeps 2. The size must not be 0, or the loop would never advance.
    if (used == size) {
      if (DosError e = Flush()) return e;
    }
    const std::size_t n = count < size - used ? count : size - used;
    std::memcpy(buffer + used, bytes, n);
    used += n;
    bytes += n;
    count -= n;
  }
  return kNoError;
}

}  // namespace zorbelin
