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
  if (handle_ != kNoFile) (void)platform_.Close(handle_);
}

DosError TextFileReader::Open(const char* name) {
  pos_ = filled_ = 0;
  offset_ = 0;
  ended_ = cut_ = false;
  return platform_.OpenRead(name, kOpenReadCompatibility, handle_);
}

DosError TextFileReader::Peek(int& c) {
  c = -1;
  if (ended_) return kNoError;
  if (pos_ == filled_) {
    pos_ = filled_ = 0;
    if (offset_ >= limit_) {
      // One byte more tells a file that ends at the limit from one that goes on.
      unsigned char next = 0;
      std::size_t got = 0;
      if (DosError e = platform_.ReadAt(handle_, offset_, &next, 1, got)) return e;
      ended_ = true;
      cut_ = got == 1 && next != kEndOfText;
      return kNoError;
    }
    const uint64_t room = limit_ - offset_;
    const std::size_t count = room < size_ ? static_cast<std::size_t>(room) : size_;
    if (DosError e = platform_.ReadAt(handle_, offset_, buffer_, count, filled_)) return e;
    offset_ += filled_;
    if (filled_ == 0) {
      ended_ = true;
      return kNoError;
    }
  }
  if (buffer_[pos_] == kEndOfText) {
    ended_ = true;  // never passed, however often the text is read on
    return kNoError;
  }
  c = buffer_[pos_];
  return kNoError;
}

DosError TextFileReader::Next(int& c) {
  if (DosError e = Peek(c)) return e;
  if (c >= 0) ++pos_;
  return kNoError;
}

DosError TextFileReader::ReadLine(Text<kMaxTextLength>& line, int max, LineRead& read) {
  line = Text<kMaxTextLength>();
  read = LineRead();
  for (;;) {
    int c;
    if (DosError e = Next(c)) return e;
    if (c < 0) {
      read.cut = cut_;
      return kNoError;
    }
    if (c == kCarriageReturn) {
      if (DosError e = Peek(c)) return e;
      if (c == kLineFeed) ++pos_;
      return kNoError;
    }
    // A file written on Linux ends its lines with a lone LF; a LF inside a setting could
    // only break the bulletin's box.
    if (c == kLineFeed) return kNoError;
    ++read.length;
    if (!DroppedAtNameEnd(static_cast<unsigned char>(c))) read.nameLength = read.length;
    if (line.Length() < max) line.Append(static_cast<unsigned char>(c));
  }
}

DosError TextFileReader::Close() {
  const FileHandle h = handle_;
  handle_ = kNoFile;
  return platform_.Close(h);
}

TextFileWriter::~TextFileWriter() {
  if (handle_ != kNoFile) (void)platform_.Close(handle_);
}

DosError TextFileWriter::CreateReplacement(const char* name) {
  used_ = 0;
  return platform_.CreateReplacement(name, handle_);
}

DosError TextFileWriter::Reserve(uint64_t size) { return platform_.Reserve(handle_, size); }

DosError TextFileWriter::Commit(CommitStep& failed, bool nameLater) {
  const FileHandle h = handle_;
  handle_ = kNoFile;
  return nameLater ? platform_.CommitSyncingNameLater(h, failed) : platform_.Commit(h, failed);
}

DosError TextFileWriter::Flush() {
  const std::size_t n = used_;
  used_ = 0;
  if (showing_) return Show(buffer_, n);
  return n == 0 ? kNoError : platform_.Write(handle_, buffer_, n);
}

void TextFileWriter::ShowOnStandardOutput(Terminal terminal) {
  used_ = 0;
  showing_ = true;
  shown_ = ShownBytes(terminal);
  showError_ = kNoError;
}

DosError TextFileWriter::Show(const unsigned char* bytes, std::size_t count) {
  // A block at a time through a buffer of the call: no allocation.
  constexpr std::size_t kBlock = 1024;
  unsigned char out[kBlock + 1];
  for (std::size_t at = 0; at < count && showError_ == kNoError; at += kBlock) {
    const std::size_t n = count - at < kBlock ? count - at : kBlock;
    const std::size_t shown = shown_.Next(bytes + at, n, out);
    if (shown > 0) showError_ = output_.StandardOutputShow(out, shown);
  }
  return kNoError;
}

DosError TextFileWriter::EndShown() {
  (void)Flush();
  unsigned char owed[2];
  const std::size_t n = shown_.Finish(owed);
  if (n > 0 && showError_ == kNoError) showError_ = output_.StandardOutputShow(owed, n);
  showing_ = false;
  return showError_;
}

DosError TextFileWriter::Write(const unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    if (used_ == size_) {
      if (DosError e = Flush()) return e;
    }
    const std::size_t n = count < size_ - used_ ? count : size_ - used_;
    std::memcpy(buffer_ + used_, bytes, n);
    used_ += n;
    bytes += n;
    count -= n;
  }
  return kNoError;
}

}  // namespace zorbelin
