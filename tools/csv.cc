/*
 * Next walks the input one byte at a time and asks Fill for more whenever the current view is used
 * up, so a record, a doubled quote or a CR LF may straddle two blocks. Fill takes the bytes from
 * the host or from a C file; a reader made on a text has nothing beyond that text. A read failure
 * is remembered and ends every later call that needs new bytes. The free functions write single
 * fields and take the spreadsheet apostrophe off again.
 */
#include "tools/csv.h"

#include <cerrno>

namespace zorbelin {

bool CsvReader::Fill() {
  if (pos_ < text_.size()) return true;
  if (readFailed_) return false;
  std::size_t got = 0;
  if (host_ != nullptr) {
    hostError_ = host_->ReadAt(handle_, offset_, reinterpret_cast<unsigned char*>(block_.data()),
                               block_.size(), got);
    if (hostError_ != kNoError) {
      readFailed_ = true;
      return false;
    }
    offset_ += got;
    // A pipe's bytes kept for a second reading.
    errno = 0;
    if (file_ != nullptr && got > 0 && std::fwrite(block_.data(), 1, got, file_) != got) {
      readFailed_ = true;
      readErrno_ = errno;
      return false;
    }
  } else {
    if (file_ == nullptr) return false;
    errno = 0;
    got = std::fread(block_.data(), 1, block_.size(), file_);
    if (got == 0 && std::ferror(file_)) {
      readFailed_ = true;
      readErrno_ = errno;
      return false;
    }
  }
  text_ = std::string_view(block_.data(), got);
  pos_ = 0;
  return got > 0;
}

CsvReader::Result CsvReader::Next(std::vector<std::string>& fields, std::string& error) {
  fields.clear();
  error.clear();
  const auto ended = [&] { return readFailed_ ? Result::kReadError : Result::kEnd; };
  // Input that ends right after a line end gives kEnd here, not one more empty record.
  if (!Fill()) return ended();
  recordLine_ = line_;
  std::string field;
  std::size_t bytes = 0;
  bool quoted = false;
  for (;;) {
    if (!Fill()) {
      if (readFailed_) return Result::kReadError;
      if (quoted) {
        error = "a quoted field is never closed";
        return Result::kBadLine;
      }
      // The last record may lack its line end: a,b at the end of the input gives two fields.
      fields.push_back(field);
      return Result::kRecord;
    }
    if (++bytes > kMaxRecordBytes) {
      error = "a line of more than " + std::to_string(kMaxRecordBytes) + " bytes";
      return Result::kBadLine;
    }
    const char c = text_[pos_++];
    if (quoted) {
      if (c == '"') {
        // The byte after a quote decides: another quote is a literal one, so "a""b" gives a"b;
        // anything else, or the end of the input, closes the quoted part.
        if (Fill() && text_[pos_] == '"') {
          field += '"';
          ++pos_;
          ++bytes;
        } else {
          if (readFailed_) return Result::kReadError;
          quoted = false;
        }
      } else {
        if (c == '\n') ++line_;
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else if (c == '\n') {
      ++line_;
      fields.push_back(field);
      return Result::kRecord;
    } else if (c == '\r' && Fill() && text_[pos_] == '\n') {
      ++pos_;
      ++line_;
      fields.push_back(field);
      return Result::kRecord;
    } else {
      // A lone CR is data, but the look ahead for its LF may have failed to read.
      if (readFailed_) return Result::kReadError;
      field += c;
    }
  }
}

std::string CsvField(std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
  std::string out = "\"";
  for (const char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

namespace {

// Whether a spreadsheet would take a value for a formula had it no apostrophe of its own:
// apostrophes, then one of the characters that start a formula.
bool StartsLikeAFormula(std::string_view value) {
  const std::size_t first = value.find_first_not_of('\'');
  return first != std::string_view::npos &&
         std::string_view("=+-@\t\r").find(value[first]) != std::string_view::npos;
}

}  // namespace

std::string CsvTextField(std::string_view value) {
  if (!StartsLikeAFormula(value)) return CsvField(value);
  // An existing apostrophe gets another, '=1 becoming ''=1, so that TextOfCsvField, which drops
  // one, gives back '=1; 'tis passes both unchanged.
  return CsvField("'" + std::string(value));
}

std::string_view TextOfCsvField(std::string_view field) {
  if (field.empty() || field[0] != '\'' || !StartsLikeAFormula(field)) return field;
  return field.substr(1);
}

}  // namespace zorbelin
